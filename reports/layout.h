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
#include "record/lookup.h"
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

// The customer of that name into CUS, blank when there is none. A run
// looks its customers up through one KeyedLookup of CUS:BY_CUSTOMER, so a
// customer met again is not read again.
inline void find_customer(Reports& p, KeyedLookup& customers, std::string_view name) {
  if (name.empty())
    p.CUS.rec.clear();
  else
    customers.find(name);
}

// The city of the customer's zip code into CIT, blank when there is none
// (`cities` a KeyedLookup of CIT:BY_ZIP).
inline void find_city(Reports& p, KeyedLookup& cities) {
  if (p.CUS.rec.text(CUS::ZIP).empty())
    p.CIT.rec.clear();
  else
    cities.find(p.CUS.rec.raw(CUS::ZIP));
}

}  // namespace brax
