// Output for real terminals: turns the grid into the bytes that bring the
// terminal's screen up to date. It keeps a front buffer (what the terminal
// shows) and sends only the cells that differ from the back buffer, moving
// the cursor and changing colours only when needed.
//
// Who calls it: TtyTerminal, and the byte-counting of VirtualTerminal and
// the benchmark. It owns only its front buffer and what it knows of the
// terminal's state; it never writes anywhere itself.
#pragma once

#include <string>

#include "screen/cell.h"
#include "screen/terminal.h"

namespace brax {

struct RenderOptions {
  bool blink = true;  // blink attribute as blink; false: as a bright background
};

class Renderer {
 public:
  explicit Renderer(RenderOptions options = {}) : opt_(options) {}
  // Forgets what the terminal shows: the next render clears the screen and
  // draws every cell (start, resume after suspend, resize).
  void invalidate() { valid_ = false; }
  // Appends to `out` the bytes that make the terminal show `back` and the
  // cursor as given.
  void render(const Grid& back, const Cursor& cursor, std::string& out);
  // The SGR sequence that sets the attribute from scratch (tests, notices).
  std::string sgr(Attr a) const;

 private:
  void move_to(int row, int col, std::string& out);
  void set_attr(Attr a, std::string& out);

  RenderOptions opt_;
  Grid front_;              // what the terminal shows, when valid_
  bool valid_ = false;      // false: the terminal's contents are unknown
  int row_ = 0, col_ = 0;   // terminal cursor position; 0 = unknown
  int fg_ = -1, bg_ = -1;   // current SGR colours (ANSI numbers, with 8 for bright); -1 unknown
  int blink_ = -1;          // current blink state; -1 unknown
  int cursor_shown_ = -1;   // cursor visibility sent; -1 unknown
  int cursor_shape_ = -1;   // DECSCUSR shape sent; -1 unknown
};

}  // namespace brax
