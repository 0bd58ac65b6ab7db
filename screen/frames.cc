/*
 * Builds the elements that draw boxes on a screen: each frame is a top line, the pair of side
 * characters repeated for the rows between, and a bottom line, all placed from the given top-left
 * corner.
 */
#include "screen/frames.h"

namespace brax {

// A zero or negative `n` gives an empty string.
std::string repeated(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Top and bottom lines are `cols` wide, two corners plus `cols - 2` fill characters; for example,
// `cols` 5 gives "╔═══╗".
std::vector<Element> double_frame(int rows, int cols, int row, int col) {
  return {
      text(row, col, "╔" + repeated("═", cols - 2) + "╗"),
      repeat(rows - 2, 1, 1, 0, {text(row + 1, col, "║"), text(row + 1, col + cols - 1, "║")}),
      text(row + rows - 1, col, "╚" + repeated("═", cols - 2) + "╝"),
  };
}

std::vector<Element> single_frame(int rows, int cols, int row, int col) {
  return {
      text(row, col, "┌" + repeated("─", cols - 2) + "┐"),
      repeat(rows - 2, 1, 1, 0, {text(row + 1, col, "│"), text(row + 1, col + cols - 1, "│")}),
      text(row + rows - 1, col, "└" + repeated("─", cols - 2) + "┘"),
  };
}

std::vector<Element> block_frame(int rows, int cols, int row, int col) {
  return {
      text(row, col, repeated("█", cols)),
      repeat(rows - 2, 1, 1, 0, {text(row + 1, col, "█"), text(row + 1, col + cols - 1, "█")}),
      text(row + rows - 1, col, repeated("█", cols)),
  };
}

// With the same `col` and `cols` as its frame, the ends land on the frame's side columns.
Element double_divider(int row, int col, int cols) { return text(row, col, "╠" + repeated("═", cols - 2) + "╣"); }

}  // namespace brax
