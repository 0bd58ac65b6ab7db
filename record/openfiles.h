// Start-up opening: each program opens all its files shared before its first
// screen, creating the files it may create and rebuilding damaged keys, and
// stops with a message naming the file and the error when it cannot.
//
// The record store knows nothing of screens: the messages go through the
// small StartupDisplay interface, which the program wires to its screen (row
// 25, the stop message) and tests implement to record what was shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record/engine.h"

namespace brax {

class StartupDisplay {
 public:
  virtual ~StartupDisplay() = default;
  // Shows `text` centred on row 25 (an empty text blanks the row), in
  // reverse video (black on white) or normal (white on black).
  virtual void row25(std::string_view text, bool reverse) = 0;
  // The program's stop message: "Press Esc to quit program, Enter to
  // continue"; Enter shows it again, Esc ends the program. A program's
  // display does not return from here; a test's may, and start-up then
  // stops opening files.
  virtual void stop(std::string_view text) = 0;
  // Blanks the whole screen once every file is open.
  virtual void blank() = 0;
};

// The files of one program in opening order, and those it may create.
struct ProgramFiles {
  const char* program;
  std::vector<const FileDef*> order;
  std::vector<const FileDef*> creatable;
};
const ProgramFiles& pelvoran_files();
const ProgramFiles& morkavet_files();
const ProgramFiles& reports_files();

// G_OPENFILES2: opens one file shared, repairing what it may. Returns false
// after the stop message; when the file failed for want of access, the
// message's text goes on, after a line break, with which file and what to
// change (Store::error_detail).
bool G_OPENFILES2(File& file, StartupDisplay& display);

// G_OPENFILES: refuses a data directory on a network file system (see
// record/shared_dir.h) with the stop message, sets the lock wait to
// `lock_wait` seconds (120 at start-up), opens `files` in order, restores
// the default lock wait and blanks the screen. Returns false when start-up
// stopped.
bool G_OPENFILES(Store& store, const std::vector<File*>& files, StartupDisplay& display, double lock_wait = 120);

}  // namespace brax
