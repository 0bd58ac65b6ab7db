// The backend for real terminals: raw mode, the alternate screen, output
// through the Renderer (only changed cells, code page 437 as UTF-8), key
// input through the key decoder, and the terminal's state restored on every
// way out (normal exit, SIGTERM/SIGHUP/SIGINT/SIGQUIT, crashes).
//
// Who calls it: each program's main(), once. It owns the terminal for the
// life of the object; only one may exist at a time. The signal handlers
// share with it a small fixed block (the restore string and the saved
// terminal modes) — the only process-wide state of the screen library.
//
// Settings (environment): BRAXEN_ESC_DELAY, milliseconds a lone Esc byte
// waits for the rest of a sequence (default 30); BRAXEN_NO_BLINK=1 shows
// the blink attribute as a bright background.
#pragma once

#include <string>

#include "screen/cell.h"
#include "screen/renderer.h"
#include "screen/terminal.h"

namespace brax {

struct TtyOptions {
  int esc_delay_ms = 30;  // how long a lone Esc waits for more bytes
  bool blink = true;      // false: bright backgrounds instead of blink
};
// The options as the environment sets them.
TtyOptions tty_options_from_env();

class TtyTerminal : public Terminal {
 public:
  // Takes over the terminal on standard input and output. Throws
  // std::runtime_error when they are not a terminal.
  explicit TtyTerminal(TtyOptions options = tty_options_from_env());
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  void present(const Grid& grid, const Cursor& cursor) override;
  // Also serves suspend/resume and resizes while waiting. At end of input
  // (the terminal went away) returns Ctrl+Esc, so every screen leaves
  // without writing and the program ends.
  int read_key() override;
  bool key_pending() override;
  void beep() override;

  // Total bytes written to the terminal so far.
  size_t bytes_written() const { return written_; }

 private:
  void write_all(std::string_view s);
  bool wait_input(int timeout_ms);  // true: the terminal has bytes to read
  void read_more();
  void service_signals();
  void check_size();
  void redraw();

  TtyOptions opt_;          // settings
  Renderer renderer_;       // front buffer and terminal state
  Grid last_;               // the grid last presented, for redraws
  Cursor last_cursor_;      // the cursor last presented
  std::string in_;          // bytes read and not yet decoded
  bool kitty_ = false;      // the terminal answered the kitty protocol query
  bool too_small_ = false;  // the notice to enlarge the terminal is showing
  bool eof_ = false;        // the terminal's input ended
  size_t written_ = 0;      // bytes written
};

}  // namespace brax
