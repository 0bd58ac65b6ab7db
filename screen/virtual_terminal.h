// The virtual terminal: a Terminal without a display, for tests. A test
// scripts keys (by name or as typed text) and checks, then runs any
// procedure in-process; each time the engine waits for a key the grid is
// presented here and the next script item is taken. Checks placed in the
// script run at that moment, so they see exactly the screen the user
// would see before pressing the next key.
//
// A procedure that asks for a key after the script is used up fails
// loudly: read_key() throws ScriptExhausted, so a test never hangs.
//
//   VirtualTerminal vt;
//   Ui ui(vt);
//   vt.keys("Down Down").check([&] { EXPECT_EQ(vt.row(5), ...); }).keys("Enter");
//   MAIN_MENU(ui);
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cell.h"
#include "screen/renderer.h"
#include "screen/terminal.h"

namespace brax {

struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class VirtualTerminal : public Terminal {
 public:
  // Scripts keys by name, separated by spaces: "Down Down Enter", "F10",
  // "CtrlEnter", "AltX", "ShiftTab". An unknown name throws
  // std::invalid_argument.
  VirtualTerminal& keys(std::string_view names);
  // Scripts one key code.
  VirtualTerminal& key(int code);
  // Scripts typed text, one key per character (UTF-8 text is typed as its
  // code page 437 characters).
  VirtualTerminal& type(std::string_view text);
  // Scripts a check that runs when the engine next waits for a key.
  VirtualTerminal& check(std::function<void()> fn);
  // The keys scripted after this are typed only once the program waits
  // for a key: KEYBOARD() does not see them before (a report that checks
  // for typed keys while printing runs to its end first).
  VirtualTerminal& later();

  // Keys and checks not yet used.
  size_t pending() const { return script_.size(); }

  // What the terminal shows (as last presented).
  const Grid& grid() const { return shown_; }
  const Cursor& cursor() const { return cursor_; }
  // Row `row` (1-based) as UTF-8, all 80 columns.
  std::string row(int row) const;
  // The text of an area of a row, as UTF-8.
  std::string text(int row, int col, int width) const;
  // The whole screen as 25 lines of UTF-8 text without trailing spaces,
  // each ended by '\n'.
  std::string screen() const;
  Attr attr(int row, int col) const { return shown_.at(row, col).attr; }
  int beeps() const { return beeps_; }
  int presents() const { return presents_; }

  // Counts the bytes a real terminal would be sent for each present.
  void measure_bytes(RenderOptions options = {});
  const std::vector<size_t>& bytes_per_present() const { return bytes_; }

  // Terminal
  void present(const Grid& grid, const Cursor& cursor) override;
  int read_key() override;
  bool key_pending() override;
  void beep() override { ++beeps_; }

 private:
  struct Item {
    int key = 0;                      // used when fn is empty and not `later`
    std::function<void()> fn;         // a check
    bool later = false;               // see later()
  };
  std::deque<Item> script_;           // keys and checks in order
  Grid shown_;                        // what was presented last
  Cursor cursor_;                     // the cursor presented last
  int beeps_ = 0;                     // BEEPs so far
  int presents_ = 0;                  // presents so far
  std::optional<Renderer> renderer_;  // set by measure_bytes
  std::vector<size_t> bytes_;         // bytes per present, when measuring
};

// The text of a grid's row (1-based) as UTF-8; the screen as 25 lines.
std::string grid_row(const Grid& g, int row);
std::string grid_text(const Grid& g);

}  // namespace brax
