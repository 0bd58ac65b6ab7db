// The report run: the steps every report procedure takes, in the same
// order — selection and printer port, progress window, title report, the
// listing appended after it with its details, group breaks and totals, the
// Ctrl+Esc abort, and the main file's current record read back at the end.
// A report procedure declares its sections and fills in a ReportRun:
//
//   ReportRun run{.file = p.PAY, .key = PAY::BY_DEP_DESC,
//       .ask = [&] { GET_DATES(p); SELECT_PR(p.ui, p.g, PortMemory::Keep);
//                    CONTINUE(p.ui, p.g); return p.g.ContinueAnswer != "N"; },
//       .title_layout = {.page_length = 58}, .title = Section("\r"),
//       .listing = {.page_length = 55, .header = header, .footer = footer},
//       .pick = [&] { return in_range(...) ? Pick::Pass : Pick::Skip; },
//       .detail = [&](Report& r) { r.print(detail); add_totals(); },
//       .groups = {{.value = ..., .header = ..., .footer = ...}},
//       .closing = [&](Report& r) { r.print(closing); }};
//   run_report(p.ui, p.g, run);
//
// Who calls it: the report procedures of the three programs. The run
// never writes a record.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "record/engine.h"
#include "screen/globals.h"
#include "screen/report.h"
#include "screen/window.h"

namespace brax {

// What the selection says of the record just read.
enum class Pick {
  Pass,  // printed
  Skip,  // read, counted, not printed
  End,   // the range is over: the run is done (the record is not printed)
  // Not printed, and neither is any record after it in the key's order up
  // to the value ReportRun::skip_to puts into the buffer (by default the
  // record's own value): the run goes on at the first record above it
  // without reading the ones between. A run that leaves out a long stretch
  // of the key (every claim without a certificate) jumps over it.
  SkipTo,
};

// One group level, outermost first in ReportRun::groups.
struct ReportGroup {
  // The group's value for the record in the buffer; a change is a break.
  // Values are compared as a key compares text (upper-cased, trailing
  // blanks not counting), so records the key files together stay in one
  // group.
  std::function<std::string()> value;
  // Starts the group: resets its accumulators, prints its header.
  std::function<void(Report&)> header;
  // Ends the group: prints its footer while the buffer holds the group's
  // last printed record.
  std::function<void(Report&)> footer;
};

struct ReportRun {
  File& file;                  // the main file
  const KeyDef& key;           // its order
  bool progress = true;        // shows the progress window
  bool oops_when_empty = false;  // an empty main file shows OOPS instead of running
  // The selection, the port dialog and the go-on question; false returns
  // at once, nothing printed.
  std::function<bool()> ask;
  ReportLayout title_layout;   // the title report: no header or footer
  Section title;               // its one section
  ReportLayout listing;        // the listing report
  // A run over one value of the key's leading fields (PAID = "N", or PAID
  // and NAME of a statement): puts the start values into a record. The
  // cleared buffer gets them, the run starts at them, and the first record
  // whose values differ — compared as the key compares them, so "Smith"
  // is within "SMITH" — ends it, with the start values put back into the
  // buffer.
  std::function<void(Record&)> limit;
  // Positions the main file after its buffer was cleared to the lowest
  // values (and the limit's start values put in). Default: at the limit's
  // values, or the start of `key` without a limit.
  std::function<void()> position;
  // The selection test of the record just read. Default: every record.
  std::function<Pick()> pick;
  // After Pick::SkipTo: changes the record in the buffer into the last key
  // value to skip (a trailing key field set to its highest fill skips
  // every record that shares the leading ones). Default: no change.
  std::function<void(Record&)> skip_to;
  // Prints the record's detail section(s) and adds its amounts.
  std::function<void(Report&)> detail;
  std::vector<ReportGroup> groups;
  // Each group after the first starts on a page of its own: the footer of
  // the page, then straight the header of the next (no padding).
  bool new_page_per_group = false;
  // Prints the closing sections (grand totals) before the listing closes.
  std::function<void(Report&)> closing;
  // Esc stops the listing as Ctrl+Esc does: a waiting Esc is taken before
  // each record and by the check after every PRINT (listings whose users
  // are told that Esc stops them).
  bool esc_stops = false;
  // Printed after the listing closed, on every way out of a run that
  // printed (a printer code that switches back what the title switched
  // on). None: nothing.
  std::optional<Section> epilogue;
};

// How a run ended.
enum class RunEnd {
  NotRun,     // OOPS, or `ask` said no
  Printed,    // to the end
  Aborted,    // Ctrl+Esc while printing
  Incomplete, // a record or key the store could not read ended it
};

// Runs the report. A run in which no record passes still prints the title,
// the page header, the group headers and footers and the closing sections,
// with the buffer blank (but for the limit's start values), so a statement
// of a customer who owes nothing shows the customer and a total of zero.
// A record or key the store cannot read ends the run where it is met,
// without the group footers and closing sections (their totals would be
// short), and a notice says the report is incomplete and what to run.
// After the run (printed or aborted) a destination that
// failed is named in a notice, so the user knows nothing was printed.
RunEnd run_report(Ui& ui, Globals& g, ReportRun& run);

// The progress window: "Report is being created.  Please wait.....",
// "File contains" the file's records "Records", "Processing Record #" and
// the counter; 8 rows by 52 columns at row 9, column 15, with a shadow.
Screen progress_window(int64_t& records, int64_t& counter);

}  // namespace brax
