// The terminal backend interface: something that shows a Grid and delivers
// keys. Two implementations: TtyTerminal (screen/tty_terminal.h) for real
// terminals and VirtualTerminal (screen/virtual_terminal.h) for tests.
//
// The engine calls present() each time before it waits for a key, so a
// backend shows exactly what the user is asked to respond to.
#pragma once

#include "screen/cell.h"

namespace brax {

struct Cursor {
  bool visible = false;   // hidden unless a field is being edited or placed
  int row = 1, col = 1;   // 1-based screen position
  bool insert = true;     // editing mode: insert (true) or overwrite
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Shows `grid` with the cursor as given.
  virtual void present(const Grid& grid, const Cursor& cursor) = 0;
  // Waits for the next key and returns its code (screen/keys.h).
  virtual int read_key() = 0;
  // KEYBOARD(): a key was pressed and not yet read.
  virtual bool key_pending() = 0;
  // BEEP.
  virtual void beep() = 0;
};

}  // namespace brax
