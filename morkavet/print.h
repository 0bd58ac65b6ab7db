// What MORKAVET's listings share: the listing run over one file in one key
// order (the port window, a title, the listing, Esc or Ctrl+Esc stopping
// it before the next record) and the pieces of their layouts.
//
// Who calls it: the master-file listings (listings.cc) and the claim
// listings (claim_listings.cc). Nothing here writes a record.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morkavet/program.h"
#include "screen/report.h"

namespace brax {

// One listing: its file and order, its layout and what it does per record.
struct ListingRun {
  File& file;                       // the file listed
  const KeyDef& key;                // its order
  std::function<bool()> ask;        // after the port was chosen; false: no run
  std::optional<Section> title;     // the title report; none: a carriage return
  int page_length = 0;              // body lines per page
  std::optional<Section> header;    // page header
  Section line;                     // the detail line of a record
  std::optional<Section> footer;    // page footer
  // The records of one value of the key's leading field (see ReportRun).
  std::function<void(Record&)> limit;
  // After each record read, before it prints (look-ups in other files).
  std::function<void()> each_record;
  // Prints a record; default: `line`.
  std::function<void(Report&)> detail;
  std::optional<Section> closing;   // after the last record; none: a carriage return
  std::optional<Section> epilogue;  // after the listing closed (printer codes)
};

// Runs a listing: the port window (Esc or "EXIT" prints nothing), then
// the report run without a progress window.
void print_listing(Morkavet& p, ListingRun run);

// A page footer whose text stands on `line` (the lines before it blank):
// the pieces, and the fields (their line set to `line`). A footer with a
// form feed ends CR LF CR FF CR, one without CR LF.
Section page_footer(int line, std::initializer_list<std::pair<int, std::string_view>> pieces,
                    std::vector<ReportField> fields, bool form_feed);

// The city of the customer in the CUS buffer: the stored one, or the city
// of the customer's zip code where none is stored.
std::string city_of_customer(Morkavet& p);

}  // namespace brax
