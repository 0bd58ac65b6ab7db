// Box drawing for screens: double-line frames and dividers, as elements.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/screen.h"

namespace brax {

// `s` repeated `n` times.
std::string repeated(std::string_view s, int n);

// A double-line frame round a box of `rows` by `cols` whose top-left corner
// is (`row`, `col`) of the screen.
std::vector<Element> double_frame(int rows, int cols, int row = 1, int col = 1);

// The same with a single line (┌─┐) and with full blocks (█).
std::vector<Element> single_frame(int rows, int cols, int row = 1, int col = 1);
std::vector<Element> block_frame(int rows, int cols, int row = 1, int col = 1);

// A double horizontal divider across such a box at `row`, joined to its
// sides (╠═══╣).
Element double_divider(int row, int col, int cols);

}  // namespace brax
