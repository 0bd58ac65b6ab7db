// The screen engine: Ui, the state of one program run's display, and
// Window, one open screen with the operations procedures use (OPEN, CLOSE,
// DISPLAY, UPDATE, ACCEPT, ALERT, SELECT, SETCURSOR, SHOW, ROW/COL, SCROLL,
// BLANK, BEEP, HELP, KEYCODE, FIELD, KEYBOARD).
//
// Who calls it: every procedure that talks to the user and the patterns of
// screen/. A Ui owns the 80 by 25 grid, the stack of open windows, the
// help file name and KEYCODE(); a Window saves what is under it when it
// opens and puts it back when it closes (its destructor, so returning from
// the procedure closes its screen). Only the window on top takes keys.
//
// A procedure reads top to bottom:
//
//   void PASSWORD(Ui& ui, Globals& g) {
//     const Screen screen{...};          // its screen, as data
//     Window w(ui, screen);              // OPEN
//     w.setcursor();
//     w.display();
//     while (int f = w.next_field()) {   // 0: Ctrl+Esc, leave at once
//       switch (f) {
//         case 1: if (w.keycode() == key::Esc) return; break;
//         case 2: ...                    // field 2 was completed
//         case 3: return;                // the last field
//       }
//     }
//   }
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/cell.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/terminal.h"

namespace brax {

// A program stop raised by the engine ("NO OPEN SCREEN"): the program's main
// catches it, shows the text and ends.
struct ProgramStop : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Window;

class Ui {
 public:
  explicit Ui(Terminal& terminal) : term_(terminal) {}
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  Terminal& terminal() { return term_; }
  Grid& grid() { return grid_; }
  const Grid& grid() const { return grid_; }
  Cursor& cursor() { return cursor_; }

  // HELP(file): names the help file, looked up in the current directory,
  // and the program's general topic ("PELVORAN"): what F1 shows on a
  // screen that names no topic of its own.
  void help(std::string file, std::string general_topic = "") {
    help_file_ = std::move(file);
    general_topic_ = std::move(general_topic);
  }
  const std::string& help_file() const { return help_file_; }
  // The help topic of the window on top, or the program's general topic
  // when it names none: never the topic of another screen below it.
  std::string help_topic() const;

  int keycode() const { return keycode_; }            // KEYCODE()
  bool keyboard() { return pushed_back_ != key::None || term_.key_pending(); }  // KEYBOARD()
  // Puts a key that was read back: the next read_key() returns it (a
  // procedure that looked at a waiting key and leaves it to the next
  // ACCEPT).
  void push_back_key(int k) { pushed_back_ = k; }
  void beep() { term_.beep(); }                       // BEEP
  // Presents the grid and waits for a key; KEYCODE() is then that key.
  int read_key();
  // Key `from` reads as key `to` from now on (the keypad minus typing "-"
  // in a list of part numbers); `to` == `from` ends it. Returns what
  // `from` read as before, so a procedure can put it back.
  int map_key(int from, int to);
  void present() { term_.present(grid_, cursor_); }

  // Clears the whole display (before any window is open).
  void blank() { grid_.fill(1, 1, kRows, kCols, ' ', attr(LightGray, Black)); }

  // The window on top, or nullptr.
  Window* top() const { return stack_.empty() ? nullptr : stack_.back(); }
  int depth() const { return int(stack_.size()); }

  // The place a window without a position opens next to (screen row and
  // column): the field last accepted or the text last shown.
  int place_row() const { return place_row_; }
  int place_col() const { return place_col_; }
  void set_place(int row, int col) {
    place_row_ = row;
    place_col_ = col;
  }

  // Stops the program with `message` (throws ProgramStop).
  [[noreturn]] void stop(const std::string& message) { throw ProgramStop(message); }

 private:
  friend class Window;
  Terminal& term_;                 // the backend
  Grid grid_;                      // the display
  Cursor cursor_;                  // the cursor as presented
  std::vector<Window*> stack_;     // open windows, bottom first
  std::string help_file_;          // HELP(file)
  std::string general_topic_;      // F1 on a screen without a topic
  int keycode_ = key::None;        // KEYCODE()
  int pushed_back_ = key::None;    // a key put back, read before the terminal's
  std::vector<std::pair<int, int>> key_map_;  // keys read as other keys (map_key)
  int place_row_ = 1;              // placement of the next window
  int place_col_ = 1;
};

// Where a window of `rows` by `cols` without a position opens next to the
// place (row, col), on the 25 by 80 display: its top row and left column.
struct Placement {
  int row;
  int col;
};
Placement place_window(int rows, int cols, int place_row, int place_col);

class Window {
 public:
  // OPEN: saves what is under the window, draws the screen, registers its
  // fields; the next field for ACCEPT is field 1. KEYCODE() is no key
  // until the user presses one.
  Window(Ui& ui, const Screen& screen);
  // CLOSE, if still open.
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // CLOSE: puts back what was under the window. REQUIRES: on top.
  void close();
  bool is_open() const { return open_; }

  // DISPLAY: shows every field's variable in its field (entry fields,
  // display fields, screen strings, text blocks), all repetitions.
  void display();
  // Shows one field's variable.
  void display(int field);
  // UPDATE: copies every entry field's text into its variable (text that
  // does not fit the picture leaves the variable as it is).
  void update();

  // ACCEPT: lets the user edit from the next field on until a field is
  // completed or an alerted key is pressed. Stops the program with
  // "NO OPEN SCREEN" when the window is closed.
  void accept();
  // The skeleton of every screen procedure: alerts Ctrl+Enter and Ctrl+Esc,
  // ACCEPTs; on Ctrl+Esc returns 0 (leave at once, nothing is written); on
  // Ctrl+Enter UPDATEs and completes the rest of the screen (complete mode)
  // and ACCEPTs again; otherwise returns FIELD().
  int next_field();

  int field() const { return field_; }           // FIELD(): the field just completed
  int keycode() const { return ui_.keycode(); }  // KEYCODE()
  // The last ACCEPT ended on an alerted key (rather than a completion).
  bool alerted() const { return alerted_end_; }
  int fields() const { return int(slots_.size()); }  // number of fields
  bool complete_mode() const { return complete_; }

  void alert(int key);   // ALERT(key): the key ends ACCEPT at once
  void alert();          // ALERT: clears all alerted keys
  void select(int field);  // SELECT(n): the next field for ACCEPT
  void select_current() { select(field_ > 0 ? field_ : 1); }  // SELECT(current)
  void select();         // SELECT: complete mode from the next field

  // The highlighted item (1-based) of the menu field `field` (of the first
  // menu when 0), and moving it.
  int choice(int field = 0) const;
  void set_choice(int item, int field = 0);

  // The current repetition (1-based) of a field in a repeat group.
  int repetition(int field) const;
  // Shows the field that has the cursor in its normal colours until the
  // next ACCEPT, so that a procedure can move a selection bar (change the
  // repeat group's index) or redraw the rows under it.
  void hide_focus();

  void setcursor();                   // SETCURSOR: hides the cursor
  void setcursor(int row, int col);   // SETCURSOR(row, col), relative to the window
  // SHOW: writes CP437 text at a position relative to the window, in the
  // colour already there (or `colour`).
  void show(int row, int col, std::string_view text, int colour = kInherit);
  int row(int field) const;  // ROW(field): relative to the window
  int col(int field) const;  // COL(field)
  // SCROLL: scrolls an area up by n lines (down when n < 0); new lines are
  // blank in the window's colour.
  void scroll(int row, int col, int rows, int cols, int n);
  void blank();                                   // BLANK: the whole window
  void blank(int row, int col, int rows, int cols);  // BLANK(area)
  void beep() { ui_.beep(); }

  // Where the reason for a refused entry goes ("NOT A DATE: TYPE
  // MM/DD/YY"), besides the beep: a form puts it on its message line. When
  // unset, the reason shows centred on the window's bottom row until the
  // next key.
  std::function<void(const std::string&)> on_refused;

  const Screen& screen() const { return screen_; }
  Ui& ui() { return ui_; }
  int top_row() const { return top_; }
  int left_col() const { return left_; }

 private:
  // One element with its place in the repeat structure.
  struct Placed {
    const Element* el;          // the element (owned by screen_)
    const Element* group;       // its repeat group, or nullptr
    int field;                  // its field number, 0 when not a field
    std::vector<int> normal;    // its colour per repetition, as first drawn
  };
  // One field.
  struct Slot {
    int placed;                   // index into placed_
    std::vector<std::string> text;  // Entry/Block: the text shown, per repetition
    int item = 0;                 // Menu: highlighted item, 0-based
    int rep = 1;                  // current repetition when the group has no index
  };
  enum class End : uint8_t { Completed, Back, Alerted };
  struct Outcome {
    End end;
    int next;       // the next field after Completed
    bool backward;  // the move was backwards
  };

  int reps(const Placed& p) const;
  int rep_of(const Slot& s) const;
  void set_rep(Slot& s, int rep);
  int abs_row(const Placed& p, int rep, int row) const;
  int abs_col(const Placed& p, int rep, int col) const;
  void draw_all();
  void draw_value(Slot* s, const Placed& p, int rep);
  void paint(int field, bool on);
  void set_focus(int field);
  Attr colour_of(const Placed& p, int rep, bool on) const;
  bool is_alerted(int key) const;
  bool store(Slot& s, int rep, std::string_view typed);
  bool complete_field(int field);
  void help();
  Outcome edit_entry(int field);
  Outcome edit_menu(int field);
  Outcome edit_pause(int field);
  Outcome edit_bar(int field);
  Outcome edit_block(int field);
  Outcome moved(int field, int key);
  void restore_cursor();
  void refused(const std::string& reason);
  void clear_refusal();
  void placed_of(const Element& e, const Element* group);

  Ui& ui_;                        // the program run's display
  Screen screen_;                 // a copy: the elements live as long as the window
  int top_ = 1, left_ = 1;        // screen position of the window's corner
  bool open_ = false;             // between OPEN and CLOSE
  std::vector<Cell> saved_;       // what was under the window
  int saved_place_row_ = 1, saved_place_col_ = 1;  // Ui's place at OPEN
  std::vector<Placed> placed_;    // every element, repeat members included
  std::vector<Slot> slots_;       // the fields, numbered from 1 (slots_[0] is field 1)
  std::vector<int> alerts_;       // alerted keys
  int next_ = 1;                  // the field ACCEPT starts from
  int field_ = 0;                 // FIELD()
  int focus_ = 0;                 // field shown with the cursor's colours; 0 none
  bool backward_ = false;         // the last move went backwards (Esc, Up)
  bool complete_ = false;         // complete mode
  bool alerted_end_ = false;      // the last ACCEPT ended on an alerted key
  bool cursor_fixed_ = false;     // SETCURSOR(row, col) was given
  int cursor_row_ = 1, cursor_col_ = 1;  // its screen position
  std::vector<Cell> under_refusal_;  // the cells a refusal shown on the
  int refusal_row_ = 0, refusal_col_ = 0;  // bottom row covers, and where
};

}  // namespace brax
