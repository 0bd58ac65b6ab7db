// Small pieces the MORKAVET screens share: look-ups between files and the
// drawing of list windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "morkavet/program.h"
#include "screen/screen.h"

namespace brax {

// The colours of MORKAVET's lists and forms.
inline constexpr Attr kListColour = attr(White, Blue);
inline constexpr Attr kFormColour = attr(Black, Cyan);

// Reads the zip-code record of the customer in the CUS buffer into the CIT
// buffer; clears the CIT buffer when there is none (city and state then
// show blank). Returns whether it was found.
bool read_city_of_customer(Morkavet& p);

// `s` drawn on every row of a list from `first_row` on (a column rule).
Element column_rule(int first_row, int rows, int col, std::string_view s);

// Appends `more` to `elements`.
void add(std::vector<Element>& elements, std::vector<Element> more);

}  // namespace brax
