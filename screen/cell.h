// The character cell and the 80 by 25 grid every screen is drawn into, the
// IBM PC colour attribute, and the code page 437 character set.
//
// Who calls it: the screen engine draws into a Grid; terminal backends
// render one (the real backend as UTF-8, the virtual one as test text).
// A cell is a plain value: one code page 437 byte and one attribute byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace brax {

inline constexpr int kRows = 25;  // rows of the display
inline constexpr int kCols = 80;  // columns of the display

// The sixteen colours in the PC's order (not the ANSI order).
enum Colour : uint8_t {
  Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGray,
  DarkGray, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White,
};

// Attribute byte: bits 0-3 foreground (0-15), bits 4-6 background (0-7),
// bit 7 blink (shown as a bright background where blink is turned off).
using Attr = uint8_t;
constexpr Attr attr(int fg, int bg, bool blink = false) {
  return Attr((fg & 0x0F) | ((bg & 0x07) << 4) | (blink ? 0x80 : 0));
}
constexpr int fg_of(Attr a) { return a & 0x0F; }
constexpr int bg_of(Attr a) { return (a >> 4) & 0x07; }
constexpr bool blink_of(Attr a) { return (a & 0x80) != 0; }
// Reverse video of `a` with the intensity bit cleared: how the field that
// has the cursor is shown unless its screen gives it a colour of its own.
constexpr Attr reverse(Attr a) { return attr(bg_of(a), fg_of(a) & 0x07, blink_of(a)); }

struct Cell {
  uint8_t ch = ' ';             // code page 437 character
  Attr attr = 0x07;             // colour attribute; light grey on black
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The display: 25 rows of 80 cells. Rows and columns are 1-based.
class Grid {
 public:
  Grid() = default;
  Cell& at(int row, int col) { return cells_[size_t((row - 1) * kCols + (col - 1))]; }
  const Cell& at(int row, int col) const { return cells_[size_t((row - 1) * kCols + (col - 1))]; }
  static bool inside(int row, int col) { return row >= 1 && row <= kRows && col >= 1 && col <= kCols; }
  // Writes CP437 text from (row, col), clipped at the right edge. An
  // attribute < 0 keeps the colour already on the screen.
  void put(int row, int col, std::string_view cp437, int attr);
  // Fills an area (clipped) with one character and attribute.
  void fill(int row, int col, int rows, int cols, uint8_t ch, Attr a);
  // The text of one row in CP437 (80 bytes).
  std::string row_bytes(int row) const;
  friend bool operator==(const Grid&, const Grid&) = default;

 private:
  std::array<Cell, kRows * kCols> cells_{};  // row-major
};

// ---- Code page 437 -------------------------------------------------------

// Unicode code point of each CP437 byte; the control range 1-31 and 127 are
// the PC's graphic characters (smileys, arrows...), byte 0 is a space.
extern const std::array<char32_t, 256> kCp437ToUnicode;

// CP437 byte of a code point, or -1 when the character set has none.
int cp437_from_unicode(char32_t cp);
// Appends the UTF-8 form of one CP437 byte.
void append_utf8(std::string& out, uint8_t cp437);
// CP437 text as UTF-8.
std::string utf8_from_cp437(std::string_view cp437);
// UTF-8 text as CP437; characters without a CP437 form become '?'.
// Program texts (box drawing, titles) are written in UTF-8 in the source.
std::string cp437_from_utf8(std::string_view utf8);

}  // namespace brax
