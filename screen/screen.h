// Screen definitions: what a procedure declares right above its code — the
// window's size, position, colours and help topic and its ordered list of
// elements — and Var, the binding of a field to the procedure's variable.
//
// Who calls it: every procedure that talks to the user, and the patterns of
// screen/ (menus, browses, forms). A Screen is plain data; a Window
// (screen/window.h) opens it on the display and runs it. Texts in a Screen
// are written in UTF-8 and stored in code page 437; values in variables are
// code page 437 as the records hold them.
//
//   const Screen screen{
//       .rows = 7, .cols = 40, .colour = attr(White, Blue), .help = "PASSWORD",
//       .elements = {
//           text(1, 1, "╔══════════════════════════════════════╗"),
//           entry(),                                  // field 1
//           entry(4, 20, "S8", password),             // field 2
//           entry(),                                  // field 3, the last
//       }};
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cell.h"
#include "screen/picture.h"

namespace brax {

// A field's variable: a reference to a std::string (text, CP437), an
// integer (int64 scaled decimals, int32 dates and LONGs, int16, uint8), a
// pair of functions (record buffer fields), or nothing.
class Var {
 public:
  Var() = default;
  Var(std::string& s) : kind_(Kind::Text), p_(&s) {}   // NOLINT: implicit on purpose
  Var(int64_t& v) : kind_(Kind::I64), p_(&v) {}        // NOLINT
  Var(int32_t& v) : kind_(Kind::I32), p_(&v) {}        // NOLINT
  Var(int16_t& v) : kind_(Kind::I16), p_(&v) {}        // NOLINT
  Var(uint8_t& v) : kind_(Kind::U8), p_(&v) {}         // NOLINT

  // A text value read and written through functions (a record field).
  static Var text_fn(std::function<std::string()> get, std::function<void(std::string_view)> set = {});
  // A text value that lives elsewhere and is read in place (a field of a
  // record buffer): `get` returns a view that stays valid until the value
  // is next changed. Reports print it without copying it first.
  static Var text_view_fn(std::function<std::string_view()> get,
                          std::function<void(std::string_view)> set = {});
  // A number read and written through functions.
  static Var number_fn(std::function<int64_t()> get, std::function<void(int64_t)> set = {});
  // For the elements of a repeat group: repetition i (from 1) uses the
  // variable `stride` bytes after repetition i - 1 (an array, or one member
  // of an array of structures: Var::each(rows[0].name, sizeof(Row))).
  template <class T>
  static Var each(T& first, size_t stride = sizeof(T)) {
    Var v(first);
    v.stride_ = stride;
    return v;
  }
  // Repetition i's variable chosen by a function.
  static Var per_row(std::function<Var(int)> pick);

  bool bound() const { return kind_ != Kind::None; }
  bool is_text() const { return kind_ == Kind::Text || kind_ == Kind::TextFn; }
  // The variable of repetition i (from 1) of a repeat group; itself
  // outside one.
  Var at(int i) const;

  std::string text() const;       // text variables; numbers as digits
  // The same as text(), as a view: into the variable itself where it can
  // be read in place, otherwise into `scratch`. Valid until either changes.
  std::string_view view(std::string& scratch) const;
  int64_t number() const;         // number variables; 0 for text
  void set_text(std::string_view s) const;
  // false when the value does not fit the variable's type.
  [[nodiscard]] bool set_number(int64_t v) const;

 private:
  enum class Kind : uint8_t { None, Text, I64, I32, I16, U8, TextFn, NumberFn, PerRow };
  struct Fns {
    std::function<std::string()> get_text;
    std::function<std::string_view()> view_text;
    std::function<void(std::string_view)> set_text;
    std::function<int64_t()> get_number;
    std::function<void(int64_t)> set_number;
    std::function<Var(int)> pick;
  };
  Kind kind_ = Kind::None;       // what p_ or fns_ holds
  void* p_ = nullptr;            // the referenced variable
  size_t stride_ = 0;            // bytes between repetitions; 0 = none
  std::shared_ptr<const Fns> fns_;  // function-bound variables
};

enum class ElementKind : uint8_t {
  Text,     // literal characters, drawn when the screen opens
  String,   // screen string: a value of n characters shown as it is
  Display,  // display field: a value shown through a picture, never edited
  Entry,    // entry field: a picture and a variable the user edits (field)
  Menu,     // a string variable and its items (field)
  Pause,    // a prompt; waits for one key (field)
  Bar,      // selection bar of a browse (field)
  Area,     // colour area: recolours rows by columns
  Block,    // text block: multi-line entry (field)
  Repeat,   // repeat group of the member elements
};

struct MenuItem {
  int row = 0;        // position relative to the screen, 1-based
  int col = 0;
  std::string text;   // CP437
  int colour = -1;    // an Attr of its own, or -1: the menu's colour

  MenuItem in(Attr a) const { MenuItem m(*this); m.colour = a; return m; }
};

inline constexpr int kInherit = -1;  // colour: take what is on the screen

struct Element {
  ElementKind kind = ElementKind::Text;
  int row = 0, col = 0;     // relative to the screen, 1-based
  int rows = 1, cols = 0;   // Area and Block size; width of String and Bar
  std::string text;         // Text: the characters (CP437); Pause: its prompt
  Picture picture;          // Display and Entry
  Var var;                  // the bound variable
  int own_colour = kInherit;   // an Attr, or kInherit
  int sel_colour = kInherit;   // colour while it has the cursor; kInherit: reverse video
  std::vector<MenuItem> items; // Menu
  int down = 1, across = 1;    // Repeat: repetitions down and across
  int row_step = 1, col_step = 0;  // Repeat: distance between repetitions
  int* index = nullptr;        // Repeat: the current repetition (1-based), optional
  std::vector<Element> members;    // Repeat: the elements repeated
  bool masked = false;         // Entry: each character shows as "*" (a password)

  bool is_field() const {
    return kind == ElementKind::Entry || kind == ElementKind::Menu || kind == ElementKind::Pause ||
           kind == ElementKind::Bar || kind == ElementKind::Block;
  }
  // An entry field with neither picture nor variable: no columns, only a
  // place in the field order.
  bool invisible() const { return kind == ElementKind::Entry && picture.kind == Picture::Kind::None && !var.bound(); }
  // Width in columns of the element's value.
  int width() const;

  Element colour(Attr a) const { Element e(*this); e.own_colour = a; return e; }
  Element selected(Attr a) const { Element e(*this); e.sel_colour = a; return e; }
  Element hidden() const { Element e(*this); e.masked = true; return e; }
};

// Element factories, one per kind; positions are relative to the screen.
Element text(int row, int col, std::string_view utf8);
Element screen_string(int row, int col, int width, Var var);
Element display_field(int row, int col, std::string_view picture, Var var);
Element entry(int row, int col, std::string_view picture, Var var);
Element entry();  // the invisible field
Element menu(Var var, std::vector<MenuItem> items);
MenuItem item(int row, int col, std::string_view utf8);
Element pause(int row, int col, std::string_view utf8_prompt);
Element bar(int row, int col, int width);
Element area(int row, int col, int rows, int cols, Attr colour);
Element text_block(int row, int col, int rows, int cols, Var var);
Element repeat(int down, int across, int row_step, int col_step, std::vector<Element> members, int* index = nullptr);

struct Screen {
  int rows = kRows;         // height; 25 by 80 is the full screen
  int cols = kCols;         // width
  int row = 0;              // top-left corner; 0 = placed next to the calling place
  int col = 0;
  Attr colour = attr(LightGray, Black);  // base colour of the window area
  std::string help;         // help topic, may be empty
  std::vector<Element> elements;  // drawing order; fields numbered in this order
};

}  // namespace brax
