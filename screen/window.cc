/*
 * Runs screens over a shared grid. Ui presents the grid and reads keys, with one pushed-back key
 * and a remap table. A Window opens a screen on the Ui's grid, saves the cells under it and joins
 * the Ui's window stack until close() puts both back. Opening lays each element out as a Placed
 * entry, with a Slot per field holding its typed text for each repetition of a repeat group.
 * display() loads slots from variables, update() stores them back, and accept() is the key loop
 * that focuses a field, runs that kind's editor and turns the editor's Outcome into the next
 * field.
 */
#include "screen/window.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "record/field.h"
#include "screen/help.h"
#include "screen/menu.h"

namespace brax {

namespace {
// Cuts or pads with spaces to exactly width characters; a negative width gives an empty string.
// E.g. "abc" at width 5 gives "abc  ", at width 2 gives "ab".
std::string padded(std::string_view s, int width) {
  std::string out(s.substr(0, size_t(std::max(width, 0))));
  out.resize(size_t(std::max(width, 0)), ' ');
  return out;
}
// Drops spaces at both ends, so a menu item and a variable's text compare without their padding.
std::string trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return std::string(rtrim(s));
}
// The text a picture shows for a variable.
std::string shown(const Picture& pic, const Var& v) {
  // An unbound variable shows as blanks the width of the picture; text and numbers go through the
  // picture's matching formatter.
  if (!v.bound()) return std::string(size_t(pic.width), ' ');
  if (v.is_text()) return pic.format_text(v.text());
  return pic.format(v.number());
}
}  // namespace

// ---- Ui ------------------------------------------------------------------

std::string Ui::help_topic() const {
  // The top window's own help topic wins when it has one; otherwise the general topic is used.
  if (!stack_.empty() && !stack_.back()->screen().help.empty()) return stack_.back()->screen().help;
  return general_topic_;
}

int Ui::read_key() {
  // The grid is presented before every wait, so the screen matches what the coming key acts on.
  present();
  // A pushed-back key is returned as it is and skips the key map.
  if (pushed_back_ != key::None) {
    keycode_ = std::exchange(pushed_back_, key::None);
    return keycode_;
  }
  keycode_ = term_.read_key();
  // Entries are tried in order on the already mapped code, so with A→B listed before B→C, pressing
  // A yields C.
  for (const auto& [from, to] : key_map_)
    if (keycode_ == from) keycode_ = to;
  return keycode_;
}

// Returns the previous target of `from`, or `from` itself when it was unmapped. Mapping a key to
// itself removes its entry, so the table holds only real changes.
int Ui::map_key(int from, int to) {
  for (auto it = key_map_.begin(); it != key_map_.end(); ++it) {
    if (it->first != from) continue;
    const int before = it->second;
    if (to == from) key_map_.erase(it); else it->second = to;
    return before;
  }
  if (to != from) key_map_.emplace_back(from, to);
  return from;
}

// Puts a window of rows by cols near place r, c on the 25-row screen: below row r if it fits, else
// above it, else centred; then from column c if it fits, else ending at c, else centred. E.g. 10
// rows at r=20: only 25-21+1=5 rows lie below, but 10 <= 19, so the window takes rows 10 to 19,
// just above.
Placement place_window(int rows, int cols, int r, int c) {
  Placement p{};
  if (kRows - (r + 1) + 1 >= rows)
    p.row = r + 1;
  else if (rows <= r - 1)
    p.row = r - rows;
  else
    p.row = (kRows - rows) / 2 + 1;
  // The column is clamped to the screen, so a place beyond the edge still yields a column inside.
  c = std::clamp(c, 1, kCols);
  if (c + cols - 1 <= kCols)
    p.col = c;
  else if (cols <= c)
    p.col = c - cols + 1;
  else
    p.col = (kCols - cols) / 2 + 1;
  return p;
}

// ---- OPEN and CLOSE ------------------------------------------------------

Window::Window(Ui& ui, const Screen& screen) : ui_(ui), screen_(screen) {
  // The size is clamped to the screen, so a zero or oversize screen gets at least one cell and at
  // most the full grid.
  screen_.rows = std::clamp(screen_.rows, 1, kRows);
  screen_.cols = std::clamp(screen_.cols, 1, kCols);
  const Placement p = place_window(screen_.rows, screen_.cols, ui_.place_row(), ui_.place_col());
  // A screen's own row and column, when positive, override the computed placement.
  top_ = screen_.row > 0 ? screen_.row : p.row;
  left_ = screen_.col > 0 ? screen_.col : p.col;
  if (screen_.rows == kRows && screen_.cols == kCols && screen_.row == 0 && screen_.col == 0) top_ = left_ = 1;

  // Saves every cell under the window row by row; cells off the grid are saved as default cells,
  // so close() can walk the same order by index.
  for (int r = 0; r < screen_.rows; ++r)
    for (int c = 0; c < screen_.cols; ++c)
      saved_.push_back(Grid::inside(top_ + r, left_ + c) ? ui_.grid().at(top_ + r, left_ + c) : Cell{});
  // The Ui's place is saved so that close() can give it back to the window below.
  saved_place_row_ = ui_.place_row();
  saved_place_col_ = ui_.place_col();
  ui_.stack_.push_back(this);
  open_ = true;
  // No key has been pressed on this screen yet: the key that made the
  // caller open it (an Esc that left another window) is not this screen's.
  ui_.keycode_ = key::None;

  // Layout comes before drawing because draw_all() and every later call find fields by the slot
  // numbers placed_of() hands out in element order.
  for (const Element& e : screen_.elements) placed_of(e, nullptr);
  draw_all();
  // The first accept() starts at the first field.
  next_ = 1;
}

// Adds one Placed per element, recursing into a repeat group's members with the group attached. A
// field element also gets a Slot with one text per repetition, and p.field becomes the slot's
// 1-based number, 0 for elements that are not fields. E.g. a group 3 down by 2 across gives each
// member 6 repetitions.
void Window::placed_of(const Element& e, const Element* group) {
  if (e.kind == ElementKind::Repeat) {
    assert(group == nullptr && "repeat groups do not nest");
    for (const Element& m : e.members) placed_of(m, &e);
    return;
  }
  Placed p{&e, group, 0, {}};
  const int n = group ? group->down * group->across : 1;
  p.normal.assign(size_t(n), screen_.colour);
  if (e.is_field()) {
    Slot s;
    s.placed = int(placed_.size());
    s.text.assign(size_t(n), std::string());
    slots_.push_back(std::move(s));
    p.field = int(slots_.size());
  }
  placed_.push_back(std::move(p));
}

Window::~Window() { close(); }

void Window::close() {
  // Closing twice does nothing, so an explicit close() followed by the destructor is harmless.
  if (!open_) return;
  open_ = false;
  size_t i = 0;
  // The saved cells go back in the same order the constructor took them in.
  for (int r = 0; r < screen_.rows; ++r)
    for (int c = 0; c < screen_.cols; ++c, ++i)
      if (Grid::inside(top_ + r, left_ + c)) ui_.grid().at(top_ + r, left_ + c) = saved_[i];
  auto& st = ui_.stack_;
  // The window leaves the Ui's stack wherever it stands in it, not only from the top.
  st.erase(std::remove(st.begin(), st.end(), this), st.end());
  ui_.set_place(saved_place_row_, saved_place_col_);
  ui_.cursor_.visible = false;
}

// ---- Geometry ------------------------------------------------------------

int Window::reps(const Placed& p) const { return p.group ? p.group->down * p.group->across : 1; }

// When the group has an index variable, that variable decides the repetition, clamped to 1..reps;
// otherwise the slot's own count does.
int Window::rep_of(const Slot& s) const {
  const Placed& p = placed_[size_t(s.placed)];
  if (p.group && p.group->index) return std::clamp(*p.group->index, 1, reps(p));
  return s.rep;
}

// Keeps the slot's count and the group's index variable in step.
void Window::set_rep(Slot& s, int rep) {
  const Placed& p = placed_[size_t(s.placed)];
  s.rep = rep;
  if (p.group && p.group->index) *p.group->index = rep;
}

// Repetitions fill a group column by column: reps 1 to down go down the rows, then the next column
// starts. E.g. down=3, row_step=2: rep 5 is (5-1)%3=1 row step, 2 screen rows below the first, and
// (5-1)/3=1 column step to the right.
int Window::abs_row(const Placed& p, int rep, int row) const {
  return top_ + row - 1 + (p.group ? p.group->row_step * ((rep - 1) % p.group->down) : 0);
}

int Window::abs_col(const Placed& p, int rep, int col) const {
  return left_ + col - 1 + (p.group ? p.group->col_step * ((rep - 1) / p.group->down) : 0);
}

// ---- Drawing -------------------------------------------------------------

void Window::draw_all() {
  // Clears the window to its colour, then draws each element's fixed part for every repetition;
  // values come later through display().
  Grid& g = ui_.grid();
  g.fill(top_, left_, screen_.rows, screen_.cols, ' ', screen_.colour);
  for (Placed& p : placed_) {
    const Element& e = *p.el;
    for (int rep = 1; rep <= reps(p); ++rep) {
      // A menu is anchored at its first item.
      const int r = abs_row(p, rep, e.kind == ElementKind::Menu && !e.items.empty() ? e.items[0].row : e.row);
      const int c = abs_col(p, rep, e.kind == ElementKind::Menu && !e.items.empty() ? e.items[0].col : e.col);
      // An element with inherited colour takes the attribute already in the grid at its anchor, so
      // it picks up an Area or Block drawn earlier beneath it. That attribute is kept per
      // repetition as its normal colour.
      const Attr here = Grid::inside(r, c) ? g.at(r, c).attr : screen_.colour;
      p.normal[size_t(rep - 1)] = e.own_colour == kInherit ? here : Attr(e.own_colour);
      const Attr a = p.normal[size_t(rep - 1)];
      switch (e.kind) {
        case ElementKind::Text:
          g.put(r, c, e.text, e.own_colour);
          break;
        case ElementKind::Pause:
          g.put(r, c, e.text, a);
          break;
        case ElementKind::Menu:
          for (const MenuItem& it : e.items)
            g.put(abs_row(p, rep, it.row), abs_col(p, rep, it.col), it.text, it.colour >= 0 ? Attr(it.colour) : a);
          break;
        case ElementKind::Area:
          for (int rr = r; rr < r + e.rows; ++rr)
            for (int cc = c; cc < c + e.cols; ++cc)
              if (Grid::inside(rr, cc)) g.at(rr, cc).attr = a;
          break;
        case ElementKind::Block:
          g.fill(r, c, e.rows, e.cols, ' ', a);
          break;
        case ElementKind::String:
        case ElementKind::Display:
        case ElementKind::Entry:
          g.fill(r, c, 1, e.width(), ' ', a);
          break;
        // Bars draw nothing of their own; paint() only recolours what is already there.
        case ElementKind::Bar:
        case ElementKind::Repeat:
          break;
      }
    }
  }
}

// With focus: the element's selection colour when it has one, otherwise the reverse of its normal
// colour.
Attr Window::colour_of(const Placed& p, int rep, bool on) const {
  const Attr normal = p.normal[size_t(rep - 1)];
  if (!on) return normal;
  if (p.el->sel_colour != kInherit) return Attr(p.el->sel_colour);
  return reverse(normal);
}

void Window::draw_value(Slot* s, const Placed& p, int rep) {
  const Element& e = *p.el;
  // Only the focused field at its current repetition is highlighted; with a null slot, as
  // display() passes for String and Display, nothing is.
  const bool on = p.field != 0 && focus_ == p.field && s && rep_of(*s) == rep;
  const Attr a = colour_of(p, rep, on);
  const int r = abs_row(p, rep, e.row), c = abs_col(p, rep, e.col);
  Grid& g = ui_.grid();
  switch (e.kind) {
    case ElementKind::String:
      g.put(r, c, padded(e.var.at(rep).text(), e.cols), a);
      break;
    case ElementKind::Display:
      g.put(r, c, shown(e.picture, e.var.at(rep)), a);
      break;
    case ElementKind::Entry:
      // An Entry is drawn from its slot text, the edit buffer, not from the variable, so typing
      // not yet stored shows.
      if (s && !e.invisible()) {
        std::string t = padded(s->text[size_t(rep - 1)], e.width());
        if (e.masked) {
          // A masked entry stars only the typed part, up to its last non-space character, and
          // leaves the rest blank.
          const size_t typed = rtrim(t).size();
          for (size_t i = 0; i < typed; ++i) t[i] = '*';
        }
        g.put(r, c, t, a);
      }
      break;
    case ElementKind::Block:
      if (s) {
        // The block text is one string of rows*cols characters cut into lines of cols; a block is
        // never highlighted.
        const std::string t = padded(s->text[size_t(rep - 1)], e.rows * e.cols);
        for (int i = 0; i < e.rows; ++i) g.put(r + i, c, t.substr(size_t(i * e.cols), size_t(e.cols)), colour_of(p, rep, false));
      }
      break;
    default:
      break;
  }
}

void Window::paint(int field, bool on) {
  // Field numbers out of range, including 0, are ignored, which hide_focus() and set_focus() rely
  // on when no field had focus.
  if (field < 1 || field > fields()) return;
  Slot& s = slots_[size_t(field - 1)];
  const Placed& p = placed_[size_t(s.placed)];
  const Element& e = *p.el;
  const int rep = rep_of(s);
  const Attr a = colour_of(p, rep, on);
  Grid& g = ui_.grid();
  auto recolour = [&](int r, int c, int width) {
    for (int i = 0; i < width; ++i)
      if (Grid::inside(r, c + i)) g.at(r, c + i).attr = a;
  };
  // Only the colour changes, except for an Entry, which is redrawn from its buffer with the new
  // highlight.
  switch (e.kind) {
    case ElementKind::Entry:
      draw_value(&s, p, rep);
      break;
    case ElementKind::Menu:
      if (!e.items.empty()) {
        const MenuItem& it = e.items[size_t(s.item)];
        if (it.colour >= 0) {
          // An item in a colour of its own is highlighted in its reverse.
          const Attr own = Attr(it.colour);
          // The menu's selection colour still wins over the reverse of the item's own colour.
          const Attr ia = !on ? own : e.sel_colour != kInherit ? Attr(e.sel_colour) : reverse(own);
          const int r = abs_row(p, rep, it.row), c = abs_col(p, rep, it.col);
          for (int i = 0; i < int(it.text.size()); ++i)
            if (Grid::inside(r, c + i)) g.at(r, c + i).attr = ia;
        } else {
          recolour(abs_row(p, rep, it.row), abs_col(p, rep, it.col), int(it.text.size()));
        }
      }
      break;
    case ElementKind::Pause:
      recolour(abs_row(p, rep, e.row), abs_col(p, rep, e.col), int(e.text.size()));
      break;
    case ElementKind::Bar:
      // A bar of zero rows still colours one row.
      for (int i = 0; i < std::max(e.rows, 1); ++i) recolour(abs_row(p, rep, e.row) + i, abs_col(p, rep, e.col), e.cols);
      break;
    default:
      break;
  }
}

void Window::hide_focus() {
  const int f = focus_;
  // focus_ is cleared before painting, because draw_value() reads focus_ to decide the highlight
  // of an Entry.
  focus_ = 0;
  paint(f, false);
}

void Window::set_focus(int field) {
  // Focusing the same field again only repaints it.
  if (focus_ == field) {
    paint(field, true);
    return;
  }
  const int old = focus_;
  focus_ = 0;
  paint(old, false);
  focus_ = field;
  paint(field, true);
}

// ---- DISPLAY and UPDATE --------------------------------------------------

void Window::display() {
  // Redraws every value from its variable: String and Display elements directly for each
  // repetition, and fields through display(field), which also reloads their slot text.
  for (size_t i = 0; i < placed_.size(); ++i) {
    const Placed& p = placed_[i];
    const ElementKind k = p.el->kind;
    if (k == ElementKind::String || k == ElementKind::Display) {
      for (int rep = 1; rep <= reps(p); ++rep) draw_value(nullptr, p, rep);
    } else if (k == ElementKind::Entry || k == ElementKind::Block || k == ElementKind::Menu) {
      display(p.field);
    }
  }
}

void Window::display(int field) {
  if (field < 1 || field > fields()) return;
  Slot& s = slots_[size_t(field - 1)];
  const Placed& p = placed_[size_t(s.placed)];
  const Element& e = *p.el;
  if (e.invisible()) return;
  if (e.kind == ElementKind::Menu) {
    // A menu shows its variable's value: the highlight goes to the item
    // equal to it (a value that is no item leaves the highlight where it
    // is), so completing the menu unchanged keeps the value.
    if (!e.var.bound()) return;
    const std::string value = trimmed(e.var.text());
    for (size_t i = 0; i < e.items.size(); ++i) {
      if (trimmed(e.items[i].text) != value) continue;
      set_choice(int(i) + 1, field);
      break;
    }
    return;
  }
  // Each repetition's slot text is reloaded from its variable, which drops anything typed but not
  // yet stored.
  for (int rep = 1; rep <= reps(p); ++rep) {
    const Var v = e.var.at(rep);
    if (e.kind == ElementKind::Entry)
      s.text[size_t(rep - 1)] = shown(e.picture, v);
    else if (e.kind == ElementKind::Block)
      s.text[size_t(rep - 1)] = v.bound() ? v.text() : std::string();
    draw_value(&s, p, rep);
  }
}

// Parses typed text through the picture, writes it to the repetition's variable and reformats the
// slot text from it. It returns false when the picture or the variable refuses, leaving the slot
// text as it was. A Block stores its text without trailing spaces but keeps the slot padded. With
// no variable bound, only the slot text is reformatted, so the picture still checks the input.
bool Window::store(Slot& s, int rep, std::string_view typed) {
  const Placed& p = placed_[size_t(s.placed)];
  const Element& e = *p.el;
  const Var v = e.var.at(rep);
  if (e.kind == ElementKind::Block) {
    v.set_text(rtrim(typed));
    s.text[size_t(rep - 1)] = std::string(typed);
    return true;
  }
  if (!v.bound()) {
    auto t = e.picture.parse_text(typed);
    if (!t) return false;
    s.text[size_t(rep - 1)] = e.picture.format_text(*t);
    return true;
  }
  if (v.is_text()) {
    auto t = e.picture.parse_text(typed);
    if (!t) return false;
    v.set_text(*t);
  } else {
    auto n = e.picture.parse_value(typed);
    if (!n || !v.set_number(*n)) return false;
  }
  s.text[size_t(rep - 1)] = shown(e.picture, v);
  return true;
}

// Stores every visible Entry and Block into its variables; a refusal is ignored here, so such a
// field keeps its old variable value.
void Window::update() {
  for (Slot& s : slots_) {
    const Element& e = *placed_[size_t(s.placed)].el;
    if ((e.kind != ElementKind::Entry && e.kind != ElementKind::Block) || e.invisible()) continue;
    for (int rep = 1; rep <= reps(placed_[size_t(s.placed)]); ++rep) (void)store(s, rep, s.text[size_t(rep - 1)]);
  }
}

// ---- ALERT and SELECT ----------------------------------------------------

void Window::alert(int k) {
  // An alerted key ends any field editor at once; a key already listed is not added again.
  if (!is_alerted(k)) alerts_.push_back(k);
}
// Without a key, the whole list is cleared.
void Window::alert() { alerts_.clear(); }
bool Window::is_alerted(int k) const { return std::find(alerts_.begin(), alerts_.end(), k) != alerts_.end(); }

void Window::select(int field) {
  // Sets where the next accept() begins, clamped to 1..fields (1 when there are none), and cancels
  // any pending completion and backward movement.
  next_ = std::clamp(field, 1, std::max(fields(), 1));
  complete_ = false;
  backward_ = false;
}

// Asks the following accept() calls to complete fields from next_ without waiting for keys.
void Window::select() { complete_ = true; }

int Window::choice(int field) const {
  // Field 0 takes the first menu among the slots; a field number takes only that field. The result
  // is the 1-based item, or 0 when no menu matches.
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (field != 0 && int(i) + 1 != field) continue;
    if (placed_[size_t(slots_[i].placed)].el->kind == ElementKind::Menu) return slots_[i].item + 1;
  }
  return 0;
}

void Window::set_choice(int item, int field) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (field != 0 && int(i) + 1 != field) continue;
    const Element& e = *placed_[size_t(slots_[i].placed)].el;
    if (e.kind != ElementKind::Menu) continue;
    // If the menu has focus, its highlight is painted off before the item changes and on again
    // after it.
    const bool on = focus_ == int(i) + 1;
    if (on) paint(int(i) + 1, false);
    // Item is 1-based and clamped to the menu's items; an empty menu keeps index 0.
    slots_[i].item = std::clamp(item - 1, 0, std::max(int(e.items.size()) - 1, 0));
    if (on) paint(int(i) + 1, true);
    return;
  }
}

int Window::repetition(int field) const {
  // An invalid field number reports repetition 1.
  if (field < 1 || field > fields()) return 1;
  return rep_of(slots_[size_t(field - 1)]);
}

// ---- Cursor, SHOW, ROW/COL, SCROLL, BLANK --------------------------------

void Window::setcursor() {
  // Returns the cursor to the free state: hidden, and not brought back by restore_cursor().
  cursor_fixed_ = false;
  ui_.cursor_.visible = false;
}

void Window::setcursor(int row, int col) {
  // row and col are window-relative and 1-based; the absolute place is kept so restore_cursor()
  // can bring it back after an editor has moved the cursor.
  cursor_fixed_ = true;
  cursor_row_ = top_ + row - 1;
  cursor_col_ = left_ + col - 1;
  restore_cursor();
}

void Window::restore_cursor() {
  ui_.cursor_.visible = cursor_fixed_;
  if (cursor_fixed_) {
    ui_.cursor_.row = cursor_row_;
    ui_.cursor_.col = cursor_col_;
  }
}

void Window::show(int row, int col, std::string_view text, int colour) {
  // The written place becomes the Ui's place, so a window opened next sits near it.
  ui_.grid().put(top_ + row - 1, left_ + col - 1, text, colour);
  ui_.set_place(top_ + row - 1, left_ + col - 1);
}

int Window::row(int field) const {
  if (field < 1 || field > fields()) return 0;
  const Slot& s = slots_[size_t(field - 1)];
  const Placed& p = placed_[size_t(s.placed)];
  const Element& e = *p.el;
  // For a menu the row is that of its selected item; the repetition shift applies as well. An
  // invalid field gives 0.
  const int r = e.kind == ElementKind::Menu && !e.items.empty() ? e.items[size_t(s.item)].row : e.row;
  return abs_row(p, rep_of(s), r) - top_ + 1;
}

int Window::col(int field) const {
  if (field < 1 || field > fields()) return 0;
  const Slot& s = slots_[size_t(field - 1)];
  const Placed& p = placed_[size_t(s.placed)];
  const Element& e = *p.el;
  const int c = e.kind == ElementKind::Menu && !e.items.empty() ? e.items[size_t(s.item)].col : e.col;
  return abs_col(p, rep_of(s), c) - left_ + 1;
}

// Shifts a window-relative area by n rows: positive moves its content up, negative down, zero does
// nothing. Uncovered rows are blanked in the window's colour. Each loop runs in the direction that
// reads a source row before it is overwritten. E.g. rows=4, n=1: rows 0 to 2 take rows 1 to 3, and
// row 3 is blanked.
void Window::scroll(int row, int col, int rows, int cols, int n) {
  Grid& g = ui_.grid();
  const int r0 = top_ + row - 1, c0 = left_ + col - 1;
  auto copy_row = [&](int to, int from) {
    for (int c = c0; c < c0 + cols; ++c)
      if (Grid::inside(to, c)) g.at(to, c) = Grid::inside(from, c) ? g.at(from, c) : Cell{' ', screen_.colour};
  };
  if (n > 0) {
    for (int i = 0; i < rows; ++i) {
      if (i + n < rows)
        copy_row(r0 + i, r0 + i + n);
      else
        g.fill(r0 + i, c0, 1, cols, ' ', screen_.colour);
    }
  } else if (n < 0) {
    for (int i = rows - 1; i >= 0; --i) {
      if (i + n >= 0)
        copy_row(r0 + i, r0 + i + n);
      else
        g.fill(r0 + i, c0, 1, cols, ' ', screen_.colour);
    }
  }
}

void Window::blank() { ui_.grid().fill(top_, left_, screen_.rows, screen_.cols, ' ', screen_.colour); }

void Window::blank(int row, int col, int rows, int cols) {
  ui_.grid().fill(top_ + row - 1, left_ + col - 1, rows, cols, ' ', screen_.colour);
}

// ---- ACCEPT --------------------------------------------------------------

void Window::help() { show_help(ui_, ui_.help_topic()); }

bool Window::complete_field(int field) {
  // Completes a field without keys. Entry and Block store their slot text, giving false on a
  // refusal, and an Entry then shows the stored value reformatted. A menu writes its selected
  // item's trimmed text to its variable. Invisible entries always succeed.
  Slot& s = slots_[size_t(field - 1)];
  const Element& e = *placed_[size_t(s.placed)].el;
  const int rep = rep_of(s);
  switch (e.kind) {
    case ElementKind::Entry:
      if (e.invisible()) return true;
      if (!store(s, rep, s.text[size_t(rep - 1)])) return false;
      display(field);
      return true;
    case ElementKind::Block:
      return store(s, rep, s.text[size_t(rep - 1)]);
    case ElementKind::Menu:
      if (!e.items.empty()) e.var.set_text(trimmed(e.items[size_t(s.item)].text));
      return true;
    default:
      return true;
  }
}

Window::Outcome Window::moved(int field, int k) {
  Slot& s = slots_[size_t(field - 1)];
  const Placed& p = placed_[size_t(s.placed)];
  const int rep = rep_of(s);
  // Decides where the focus goes after a field ends with key k. In a repeat group, Up and Down
  // step the repetition and stay on the field; at either end of the group they fall through to
  // moving between fields. Up and ShiftTab go back one field, never below 1. Other keys go
  // forward, possibly past the last field, which accept() clamps.
  const bool back = k == key::Up || k == key::ShiftTab;
  if (p.group && (k == key::Up || k == key::Down)) {
    // Up and Down move between the repetitions of a repeat group.
    const int to = rep + (k == key::Up ? -1 : 1);
    if (to >= 1 && to <= reps(p)) {
      paint(field, false);
      set_rep(s, to);
      return {End::Completed, field, back};
    }
  }
  if (back) return {End::Completed, std::max(field - 1, 1), true};
  return {End::Completed, field + 1, false};
}

// Runs fields from next_ until one ends the call: a completed field, an alerted key, or Esc at the
// first field. While complete_ is set, each call completes one field without keys; a refusal beeps
// and falls back into editing that field. Once next_ passes the last field, completion stops and
// the last field is edited.
void Window::accept() {
  if (!open_) ui_.stop("NO OPEN SCREEN");
  assert(ui_.top() == this && "only the window on top takes keys");
  alerted_end_ = false;
  const int n = fields();
  // A screen with no fields just waits for one key and reports field 0.
  if (n == 0) {
    ui_.read_key();
    field_ = 0;
    return;
  }
  for (;;) {
    if (complete_) {
      if (next_ > n) {
        complete_ = false;
        next_ = n;
      } else {
        const int f = std::max(next_, 1);
        set_focus(f);
        if (complete_field(f)) {
          field_ = f;
          next_ = f + 1;
          backward_ = false;
          return;
        }
        complete_ = false;
        next_ = f;
        ui_.beep();
      }
    }
    const int f = std::clamp(next_, 1, n);
    next_ = f;
    Slot& s = slots_[size_t(f - 1)];
    const Element& e = *placed_[size_t(s.placed)].el;
    set_focus(f);
    // An invisible field takes no keys: the call returns at once with field_ set, and next_ moves
    // on in the current direction.
    if (e.invisible()) {
      field_ = f;
      if (backward_ && f > 1) {
        next_ = f - 1;
      } else {
        next_ = f + 1;  // at the first field the way back turns forward again
        backward_ = false;
      }
      return;
    }
    // The field's place becomes the Ui's place, so help or a window opened from the editor sits
    // beside it.
    ui_.set_place(top_ + row(f) - 1, left_ + col(f) - 1);
    // Kinds without an editor end as Back.
    Outcome o{End::Back, f, true};
    switch (e.kind) {
      case ElementKind::Entry: o = edit_entry(f); break;
      case ElementKind::Menu: o = edit_menu(f); break;
      case ElementKind::Pause: o = edit_pause(f); break;
      case ElementKind::Bar: o = edit_bar(f); break;
      case ElementKind::Block: o = edit_block(f); break;
      default: break;
    }
    restore_cursor();
    switch (o.end) {
      case End::Alerted:
        alerted_end_ = true;
        field_ = f;
        next_ = f;
        return;
      // Esc steps back one field and carries on in the same call; at the first field it ends the
      // call instead.
      case End::Back:
        if (f == 1) {
          field_ = 1;
          next_ = 1;
          return;
        }
        backward_ = true;
        next_ = f - 1;
        continue;
      case End::Completed:
        field_ = f;
        next_ = o.next;
        backward_ = o.backward;
        return;
    }
  }
}

int Window::next_field() {
  for (;;) {
    // Ctrl+Enter and Ctrl+Esc are alerted on each pass. Ctrl+Esc returns 0. Ctrl+Enter stores
    // every field, sets up completion through select_current() and select(), and loops, so
    // accept() finishes fields without keys until a field is returned.
    alert(key::CtrlEnter);
    alert(key::CtrlEsc);
    accept();
    if (alerted_end_ && keycode() == key::CtrlEsc) return 0;
    if (alerted_end_ && keycode() == key::CtrlEnter) {
      update();
      select_current();
      select();
      continue;
    }
    return field_;
  }
}

// ---- Field editors -------------------------------------------------------

void Window::refused(const std::string& reason) {
  // A callback, when set, takes the message instead of the window.
  if (on_refused) {
    on_refused(reason);
    return;
  }
  clear_refusal();
  // The reason is cut to the window width less 4 and padded by a space on each side. E.g. width 30
  // and a 10-character reason: 12 cells, starting (30-12)/2=9 columns in from the left edge.
  const std::string shown = " " + reason.substr(0, size_t(std::max(screen_.cols - 4, 0))) + " ";
  // A window narrower than two columns cannot hold even the padding, so nothing is shown.
  if (int(shown.size()) > screen_.cols) return;
  refusal_row_ = top_ + screen_.rows - 1;
  refusal_col_ = left_ + (screen_.cols - int(shown.size())) / 2;
  Grid& g = ui_.grid();
  for (size_t i = 0; i < shown.size(); ++i)
    under_refusal_.push_back(Grid::inside(refusal_row_, refusal_col_ + int(i)) ? g.at(refusal_row_, refusal_col_ + int(i))
                                                                                : Cell{});
  g.put(refusal_row_, refusal_col_, shown, attr(Yellow, Red));
}

// Puts back the cells under a shown refusal; with none shown it does nothing.
void Window::clear_refusal() {
  Grid& g = ui_.grid();
  for (size_t i = 0; i < under_refusal_.size(); ++i)
    if (Grid::inside(refusal_row_, refusal_col_ + int(i))) g.at(refusal_row_, refusal_col_ + int(i)) = under_refusal_[i];
  under_refusal_.clear();
}

Window::Outcome Window::edit_entry(int f) {
  Slot& s = slots_[size_t(f - 1)];
  const Placed& p = placed_[size_t(s.placed)];
  const Element& e = *p.el;
  const int rep = rep_of(s);
  const size_t width = size_t(e.width());
  std::string& text = s.text[size_t(rep - 1)];
  // The buffer starts from the picture's edit form of the slot text, without trailing spaces; pos
  // is the cursor's offset into it.
  std::string buf(rtrim(e.picture.edit_text(text)));
  size_t pos = 0;
  bool fresh = true;  // the first character typed replaces the old value
  for (;;) {
    // Each pass writes the buffer back to the slot, padded to the width, so the field shows what
    // has been typed so far.
    text = padded(buf, int(width));
    draw_value(&s, p, rep);
    Cursor& cur = ui_.cursor_;
    cur.visible = true;
    cur.row = abs_row(p, rep, e.row);
    // The cursor never goes past the last column, even when a full buffer puts pos at the width.
    cur.col = abs_col(p, rep, e.col) + int(std::min(pos, width - 1));
    const int k = ui_.read_key();
    // Any key removes a refusal that is showing.
    clear_refusal();
    if (is_alerted(k)) return {End::Alerted, f, false};
    switch (k) {
      case key::F1:
        help();
        continue;
      case key::Esc:
        return {End::Back, f, true};
      case key::Enter:
      case key::Tab:
      case key::Down:
      case key::Up:
      case key::ShiftTab:
        // A refusal beeps, shows the picture's reason and stays in the field, keeping what was
        // typed.
        if (!store(s, rep, buf)) {
          ui_.beep();
          refused(e.picture.refusal(buf));
          continue;
        }
        draw_value(&s, p, rep);
        return moved(f, k);
      case key::Left:
        if (pos > 0) --pos;
        break;
      case key::Right:
        if (pos < buf.size()) ++pos;
        break;
      case key::Home:
        pos = 0;
        break;
      case key::End:
        pos = buf.size();
        break;
      case key::CtrlLeft:
        while (pos > 0 && buf[pos - 1] == ' ') --pos;
        while (pos > 0 && buf[pos - 1] != ' ') --pos;
        break;
      case key::CtrlRight:
        while (pos < buf.size() && buf[pos] != ' ') ++pos;
        while (pos < buf.size() && buf[pos] == ' ') ++pos;
        break;
      case key::Backspace:
        if (pos > 0) buf.erase(--pos, 1);
        break;
      case key::Del:
        if (pos < buf.size()) buf.erase(pos, 1);
        break;
      case key::Ins:
        cur.insert = !cur.insert;
        continue;  // keeps `fresh`: Ins then typing still replaces
      default:
        if (!key::is_char(k)) continue;
        // The first character replaces the whole old value, unless an editing or cursor key came
        // before it.
        if (fresh) {
          buf.clear();
          pos = 0;
        }
        // Insert mode refuses when the buffer is full; overwrite refuses at the last column. E.g.
        // width 5 holding "abcde": inserting beeps, while overwriting at pos 2 replaces 'c'.
        if (cur.insert) {
          if (buf.size() >= width) {
            ui_.beep();
            break;
          }
          buf.insert(pos++, 1, char(k));
        } else {
          if (pos >= width) {
            ui_.beep();
            break;
          }
          if (pos < buf.size())
            buf[pos] = char(k);
          else
            buf.push_back(char(k));
          ++pos;
        }
        break;
    }
    fresh = false;
  }
}

Window::Outcome Window::edit_menu(int f) {
  Slot& s = slots_[size_t(f - 1)];
  const Placed& p = placed_[size_t(s.placed)];
  const Element& e = *p.el;
  // Keys other than F1, Esc, Enter and alerted ones go to menu_move(), which returns the new item
  // index.
  restore_cursor();
  for (;;) {
    const int k = ui_.read_key();
    if (is_alerted(k)) return {End::Alerted, f, false};
    switch (k) {
      case key::F1:
        help();
        continue;
      case key::Esc:
        return {End::Back, f, true};
      case key::Enter:
        // Completing writes the selected item to the variable; its result is not checked, since a
        // menu always completes.
        complete_field(f);
        return moved(f, k);
      default: {
        if (e.items.empty()) continue;
        const int to = menu_move(e.items, s.item, k);
        if (to != s.item) {
          paint(f, false);
          s.item = to;
          paint(f, true);
          // The Ui's place follows the selected item.
          ui_.set_place(top_ + row(f) - 1, left_ + col(f) - 1);
        }
      }
    }
  }
}

Window::Outcome Window::edit_pause(int f) {
  // Any key but F1, Esc or an alerted one moves on to the next field.
  restore_cursor();
  for (;;) {
    const int k = ui_.read_key();
    if (is_alerted(k)) return {End::Alerted, f, false};
    if (k == key::F1) {
      help();
      continue;
    }
    if (k == key::Esc) return {End::Back, f, true};
    return {End::Completed, f + 1, false};
  }
}

Window::Outcome Window::edit_bar(int f) {
  // Up and Down step through a repeat group's repetitions and stay on this field. Past either end,
  // and for keys with no role here, the field ends with the focus kept on it. Enter and Tab go
  // forward; ShiftTab goes back, never below field 1.
  Slot& s = slots_[size_t(f - 1)];
  const Placed& p = placed_[size_t(s.placed)];
  restore_cursor();
  for (;;) {
    const int k = ui_.read_key();
    if (is_alerted(k)) return {End::Alerted, f, false};
    const int rep = rep_of(s);
    switch (k) {
      case key::F1:
        help();
        continue;
      case key::Esc:
        return {End::Back, f, true};
      case key::Enter:
      case key::Tab:
        return {End::Completed, f + 1, false};
      case key::ShiftTab:
        return {End::Completed, std::max(f - 1, 1), true};
      case key::Up:
      case key::Down: {
        const int to = rep + (k == key::Up ? -1 : 1);
        if (to < 1 || to > reps(p)) return {End::Completed, f, false};
        paint(f, false);
        set_rep(s, to);
        paint(f, true);
        continue;
      }
      default:
        return {End::Completed, f, false};
    }
  }
}

// Edits a rows by cols block as one flat buffer, where line(r) points at row r's cols characters,
// and r and c are the cursor's place in it. Leaving by Tab, ShiftTab, or by Enter, Up or Down past
// the block's edge stores the buffer, ignoring a refusal, and moves on as moved() decides.
Window::Outcome Window::edit_block(int f) {
  Slot& s = slots_[size_t(f - 1)];
  const Placed& p = placed_[size_t(s.placed)];
  const Element& e = *p.el;
  const int rep = rep_of(s);
  const int rows = e.rows, cols = e.cols;
  std::string buf = padded(s.text[size_t(rep - 1)], rows * cols);
  int r = 0, c = 0;
  auto line = [&](int rr) { return buf.data() + size_t(rr * cols); };
  auto finish = [&](int k) -> Outcome {
    store(s, rep, buf);
    return moved(f, k);
  };
  for (;;) {
    s.text[size_t(rep - 1)] = buf;
    draw_value(&s, p, rep);
    Cursor& cur = ui_.cursor_;
    cur.visible = true;
    cur.row = abs_row(p, rep, e.row) + r;
    cur.col = abs_col(p, rep, e.col) + std::min(c, cols - 1);
    const int k = ui_.read_key();
    if (is_alerted(k)) return {End::Alerted, f, false};
    switch (k) {
      case key::F1: help(); break;
      case key::Esc: return {End::Back, f, true};
      case key::Tab:
      case key::ShiftTab: return finish(k);
      case key::Enter:
        // Enter goes to the start of the next line; on the last line it leaves the field.
        if (r + 1 < rows) { ++r; c = 0; } else { return finish(k); }
        break;
      case key::Up:
        if (r > 0) --r; else return finish(k);
        break;
      case key::Down:
        if (r + 1 < rows) ++r; else return finish(k);
        break;
      case key::Left: if (c > 0) --c; break;
      case key::Right: if (c + 1 < cols) ++c; break;
      case key::Home: c = 0; break;
      case key::End: {
        // End goes just past the last non-space character of the line, held at the last column.
        // E.g. cols 10 with "ab" followed by spaces gives c=2.
        int end = cols;
        while (end > 0 && line(r)[end - 1] == ' ') --end;
        c = std::min(end, cols - 1);
        break;
      }
      case key::Ins: cur.insert = !cur.insert; break;
      case key::Backspace:
        if (c > 0) {
          --c;
          // Deleting shifts the rest of the line left and blanks its last column; text never moves
          // between lines.
          std::copy(line(r) + c + 1, line(r) + cols, line(r) + c);
          line(r)[cols - 1] = ' ';
        }
        break;
      case key::Del:
        std::copy(line(r) + c + 1, line(r) + cols, line(r) + c);
        line(r)[cols - 1] = ' ';
        break;
      default:
        if (!key::is_char(k)) break;
        if (cur.insert) {
          // Insert refuses when the line's last column is not blank, since the shift would push
          // that character out.
          if (line(r)[cols - 1] != ' ') {
            ui_.beep();
            break;
          }
          std::copy_backward(line(r) + c, line(r) + cols - 1, line(r) + cols);
        }
        line(r)[c] = char(k);
        // Typing at the last column wraps to the start of the next line; on the last line the
        // cursor stays put and the next character overwrites that cell.
        if (c + 1 < cols) ++c;
        else if (r + 1 < rows) { ++r; c = 0; }
        break;
    }
  }
}

}  // namespace brax
