// Small pieces the listing reports of REPORTS share: numbered section
// lines, rules of line characters, the date range of CHOOSE_DATE, and the
// lookups into the satellite files that leave the looked-up record blank
// when nothing is found.
//
// Who calls it: the report procedures of reports/.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "record/catalogue.h"
#include "reports/program.h"
#include "screen/frames.h"

namespace brax {

// `count` report lines, each ended by CR LF, with the given texts on their
// lines (numbered from 1); the others are empty.
inline std::string numbered_lines(int count, std::initializer_list<std::pair<int, std::string>> texts) {
  std::vector<std::string> lines(static_cast<size_t>(count));
  for (const auto& [line, t] : texts) lines[size_t(line - 1)] = t;
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// A rule of `n` horizontal line characters.
inline std::string rule(int n) { return repeated("─", n); }

// DateFrom <= `day` <= DateTo, both ends included.
inline bool in_dates(const Reports& p, int32_t day) { return p.g.DateFrom <= day && day <= p.g.DateTo; }

// Record 1 of SETUP.DAT into its buffer; blank when there is none.
inline void read_setup(Reports& p) {
  if (!p.SET.get(1).ok()) p.SET.rec.clear();
}

// The customer of that name into CUS, blank when there is none.
inline void find_customer(Reports& p, std::string_view name) {
  p.CUS.rec.clear();
  p.CUS.rec.set_text(CUS::CUSTOMER, name);
  if (name.empty() || !p.CUS.get(CUS::BY_CUSTOMER).ok()) p.CUS.rec.clear();
}

// The city of the customer's zip code into CIT, blank when there is none.
inline void find_city(Reports& p) {
  p.CIT.rec.clear();
  p.CIT.rec.set_text(CIT::ZIP, p.CUS.rec.raw(CUS::ZIP));
  if (p.CUS.rec.text(CUS::ZIP).empty() || !p.CIT.get(CIT::BY_ZIP).ok()) p.CIT.rec.clear();
}

}  // namespace brax
