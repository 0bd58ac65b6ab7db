/*
 * Implements Var, a handle that reads and writes a field's value wherever it lives: in a
 * referenced string or integer, behind getter and setter functions, or chosen per repetition. It
 * also implements the factory functions that fill one Element for each kind. Text and number
 * access convert both ways: text() prints numbers as digits, number() parses text, set_text parses
 * into the numeric kinds, and set_number formats into the text kinds. Function-bound kinds share
 * one const Fns block through a shared_ptr, so copying a Var copies only that pointer.
 */
#include "screen/screen.h"

#include <cassert>
#include <charconv>
#include <limits>

namespace brax {

Var Var::text_fn(std::function<std::string()> get, std::function<void(std::string_view)> set) {
  Var v;
  v.kind_ = Kind::TextFn;
  auto f = std::make_shared<Fns>();
  f->get_text = std::move(get);
  f->set_text = std::move(set);
  v.fns_ = std::move(f);
  return v;
}

// Fills view_text rather than get_text, so view() can hand out the getter's view without a copy,
// while text() copies it into a std::string.
Var Var::text_view_fn(std::function<std::string_view()> get, std::function<void(std::string_view)> set) {
  Var v;
  v.kind_ = Kind::TextFn;
  auto f = std::make_shared<Fns>();
  f->view_text = std::move(get);
  f->set_text = std::move(set);
  v.fns_ = std::move(f);
  return v;
}

Var Var::number_fn(std::function<int64_t()> get, std::function<void(int64_t)> set) {
  Var v;
  v.kind_ = Kind::NumberFn;
  auto f = std::make_shared<Fns>();
  f->get_number = std::move(get);
  f->set_number = std::move(set);
  v.fns_ = std::move(f);
  return v;
}

// Only pick is set, and the accessors treat a PerRow Var as empty: text() gives "", number() gives
// 0 and setters do nothing. Callers resolve it through at() first.
Var Var::per_row(std::function<Var(int)> pick) {
  Var v;
  v.kind_ = Kind::PerRow;
  auto f = std::make_shared<Fns>();
  f->pick = std::move(pick);
  v.fns_ = std::move(f);
  return v;
}

// Repetition i of a strided Var moves the pointer by stride times (i - 1) bytes; for example,
// stride 32 and i = 3 give p_ + 64. PerRow passes i to pick unchanged.
Var Var::at(int i) const {
  if (kind_ == Kind::PerRow) return fns_->pick(i);
  // Repetition 1, and also 0 or a negative i, return the first variable rather than stepping
  // backwards.
  if (stride_ == 0 || i <= 1) return *this;
  Var v(*this);
  v.p_ = static_cast<char*>(p_) + stride_ * size_t(i - 1);
  return v;
}

std::string Var::text() const {
  switch (kind_) {
    case Kind::Text: return *static_cast<std::string*>(p_);
    case Kind::TextFn:
      // get_text wins when both getters are set; with neither, the value is empty.
      if (fns_->get_text) return fns_->get_text();
      return fns_->view_text ? std::string(fns_->view_text()) : std::string();
    case Kind::None:
    case Kind::PerRow: return {};
    // Covers the four integer kinds and NumberFn in decimal; for example, an I16 holding -42 gives
    // "-42".
    default: return std::to_string(number());
  }
}

// Only Text, and a TextFn built with a view getter, avoid the copy. Every other kind, including a
// TextFn with only get_text, is formatted into scratch.
std::string_view Var::view(std::string& scratch) const {
  switch (kind_) {
    case Kind::Text: return *static_cast<std::string*>(p_);
    case Kind::TextFn:
      if (fns_->view_text) return fns_->view_text();
      break;
    default: break;
  }
  scratch = text();
  return scratch;
}

int64_t Var::number() const {
  switch (kind_) {
    case Kind::I64: return *static_cast<int64_t*>(p_);
    case Kind::I32: return *static_cast<int32_t*>(p_);
    case Kind::I16: return *static_cast<int16_t*>(p_);
    case Kind::U8: return *static_cast<uint8_t*>(p_);
    case Kind::NumberFn: return fns_->get_number ? fns_->get_number() : 0;
    case Kind::Text:
    case Kind::TextFn: {
      const std::string t = text();
      int64_t v = 0;
      // Leading spaces are skipped and from_chars parses up to the first non-digit. It leaves 0
      // when no number starts there: "  12.50" gives 12, while "abc" and "+5" give 0.
      size_t i = t.find_first_not_of(' ');
      if (i == std::string::npos) return 0;
      std::from_chars(t.data() + i, t.data() + t.size(), v);
      return v;
    }
    default: return 0;
  }
}

void Var::set_text(std::string_view s) const {
  switch (kind_) {
    case Kind::Text: *static_cast<std::string*>(p_) = std::string(s); return;
    case Kind::TextFn: if (fns_->set_text) fns_->set_text(s); return;
    case Kind::None:
    case Kind::PerRow: return;
    // Numeric kinds parse as number() does. set_number's fit result is discarded, so a value out
    // of range leaves the variable as it was.
    default: {
      int64_t v = 0;
      size_t i = s.find_first_not_of(' ');
      if (i != std::string_view::npos) std::from_chars(s.data() + i, s.data() + s.size(), v);
      (void)set_number(v);
    }
  }
}

namespace {
// Checks the range in int64 before narrowing, so a store never wraps. For uint8_t, 256 or -1
// return false and leave *p unchanged, while 255 is stored.
template <class T>
bool put(void* p, int64_t v) {
  if (v < int64_t(std::numeric_limits<T>::min()) || v > int64_t(std::numeric_limits<T>::max())) return false;
  *static_cast<T*>(p) = T(v);
  return true;
}
}  // namespace

// Only the four fixed-width integer kinds can report false. Function setters, text kinds (given
// decimal digits) and unbound or PerRow Vars report true.
bool Var::set_number(int64_t v) const {
  switch (kind_) {
    case Kind::I64: return put<int64_t>(p_, v);
    case Kind::I32: return put<int32_t>(p_, v);
    case Kind::I16: return put<int16_t>(p_, v);
    case Kind::U8: return put<uint8_t>(p_, v);
    case Kind::NumberFn: if (fns_->set_number) fns_->set_number(v); return true;
    case Kind::Text:
    case Kind::TextFn: set_text(std::to_string(v)); return true;
    default: return true;
  }
}

// Text and Pause count their stored code page 437 bytes as columns. Menu and Repeat report 0,
// since their positions come from items and members.
int Element::width() const {
  switch (kind) {
    case ElementKind::Text: return int(text.size());
    case ElementKind::Pause: return int(text.size());
    case ElementKind::String:
    case ElementKind::Bar:
    case ElementKind::Area:
    case ElementKind::Block: return cols;
    case ElementKind::Display:
    case ElementKind::Entry: return picture.width;
    case ElementKind::Menu:
    case ElementKind::Repeat: return 0;
  }
  // Reached only for a kind value outside the enumerators.
  return 0;
}

// Converts the UTF-8 literal to code page 437 once, here, so width() can count bytes as columns.
Element text(int row, int col, std::string_view utf8) {
  Element e;
  e.kind = ElementKind::Text;
  e.row = row;
  e.col = col;
  e.text = cp437_from_utf8(utf8);
  return e;
}

// Builds an S picture of the same width (width 30 gives "S30") and stores the width in cols, which
// is what width() reads for String.
Element screen_string(int row, int col, int width, Var var) {
  Element e;
  e.kind = ElementKind::String;
  e.row = row;
  e.col = col;
  e.cols = width;
  e.picture = Picture::of("S" + std::to_string(width));
  e.var = std::move(var);
  return e;
}

Element display_field(int row, int col, std::string_view picture, Var var) {
  Element e;
  e.kind = ElementKind::Display;
  e.row = row;
  e.col = col;
  e.picture = Picture::of(picture);
  e.var = std::move(var);
  return e;
}

Element entry(int row, int col, std::string_view picture, Var var) {
  Element e;
  e.kind = ElementKind::Entry;
  e.row = row;
  e.col = col;
  e.picture = Picture::of(picture);
  e.var = std::move(var);
  return e;
}

// Position and picture stay at their defaults and var is unbound, so this field holds only a place
// in the field numbering.
Element entry() {
  Element e;
  e.kind = ElementKind::Entry;
  return e;
}

// The menu takes its position from its first item; with no items it stays at 0, 0.
Element menu(Var var, std::vector<MenuItem> items) {
  Element e;
  e.kind = ElementKind::Menu;
  e.var = std::move(var);
  e.items = std::move(items);
  if (!e.items.empty()) {
    e.row = e.items[0].row;
    e.col = e.items[0].col;
  }
  return e;
}

MenuItem item(int row, int col, std::string_view utf8) { return MenuItem{row, col, cp437_from_utf8(utf8)}; }

Element pause(int row, int col, std::string_view prompt) {
  Element e;
  e.kind = ElementKind::Pause;
  e.row = row;
  e.col = col;
  e.text = cp437_from_utf8(prompt);
  return e;
}

Element bar(int row, int col, int width) {
  Element e;
  e.kind = ElementKind::Bar;
  e.row = row;
  e.col = col;
  e.cols = width;
  return e;
}

// The colour goes into own_colour, the same slot that Element::colour() sets.
Element area(int row, int col, int rows, int cols, Attr colour) {
  Element e;
  e.kind = ElementKind::Area;
  e.row = row;
  e.col = col;
  e.rows = rows;
  e.cols = cols;
  e.own_colour = colour;
  return e;
}

Element text_block(int row, int col, int rows, int cols, Var var) {
  Element e;
  e.kind = ElementKind::Block;
  e.row = row;
  e.col = col;
  e.rows = rows;
  e.cols = cols;
  e.var = std::move(var);
  return e;
}

// The assert only checks in builds without NDEBUG; otherwise a count below 1 is stored as given.
// index may be null.
Element repeat(int down, int across, int row_step, int col_step, std::vector<Element> members, int* index) {
  assert(down >= 1 && across >= 1);
  Element e;
  e.kind = ElementKind::Repeat;
  e.down = down;
  e.across = across;
  e.row_step = row_step;
  e.col_step = col_step;
  e.members = std::move(members);
  e.index = index;
  return e;
}

}  // namespace brax
