#include "screen/report_run.h"

#include <limits>
#include <optional>

#include "record/keycode.h"
#include "screen/dialogs.h"
#include "screen/keys.h"

namespace brax {

Screen progress_window(int64_t& records, int64_t& counter) {
  const Attr box = attr(White, Cyan);
  std::string upper, lower;
  for (int i = 0; i < 50; ++i) upper += "▀", lower += "▄";
  return Screen{
      .rows = 8, .cols = 52, .row = 9, .col = 15, .colour = box,
      .elements = {
          area(1, 51, 8, 2, attr(DarkGray, Black)),
          area(8, 1, 1, 52, attr(DarkGray, Black)),
          area(8, 1, 1, 2, attr(LightGray, Black)),
          area(1, 51, 1, 2, attr(LightGray, Black)),
          text(1, 1, upper).colour(attr(Cyan, Black)),
          text(7, 1, lower).colour(attr(Cyan, Black)),
          text(2, 5, "Report is being created.  Please wait"),
          text(2, 42, ".....").colour(attr(White, Cyan, true)),
          text(4, 10, "File contains"),
          display_field(4, 24, "N10", records),
          text(4, 35, "Records"),
          text(6, 11, "Processing Record #"),
          display_field(6, 31, "N10", counter),
      }};
}

namespace {

// One run's working data.
struct Runner {
  Ui& ui;
  Globals& g;
  ReportRun& run;
  int64_t records = 0;            // of the main file
  int64_t counter = 0;            // "Processing Record #"
  bool done = false;              // no further record passes
  bool aborted = false;           // Ctrl+Esc while printing
  Status failed;                  // a read that failed short of the end
  // The last printed record and the record read after it, kept as the
  // buffer held them: the group footers print from the one, and the run
  // goes on with the other, without reading either again.
  std::optional<Record> last_printed, current;
  std::vector<std::string> previous;  // the groups' values
  std::optional<Window> progress;
  std::optional<Record> probe;    // within_limit()'s copy of the record

  // The abort check after every PRINT: keys typed while printing are
  // taken; Ctrl+Esc (and Esc where it stops the run) stops the listing,
  // anything else is dropped. Each key is read once and acted on.
  void check_keys(Report& r) {
    while (!aborted && ui.keyboard()) {
      const int k = ui.read_key();
      if (k == key::CtrlEsc || (run.esc_stops && k == key::Esc)) {
        aborted = true;
        r.stop();
      }
    }
  }

  // The window is drawn and sent every 64 records: drawing it for every
  // record cost a whole-file report a few per cent of its time.
  void show_counter() {
    if (!progress || counter % 64 != 0) return;
    progress->display();
    ui.present();
  }

  // The next record that passes the selection; sets `done` at the end.
  void read_next() {
    File& f = run.file;
    for (;;) {
      if (const Status s = f.next(); !s.ok()) {  // the end of the file, or a failure
        if (!list_ended(s)) failed = s;
        done = true;
        return;
      }
      ++counter;
      show_counter();
      if (run.limit && !within_limit()) {
        run.limit(f.rec);
        done = true;
        return;
      }
      const Pick p = run.pick ? run.pick() : Pick::Pass;
      if (p == Pick::Pass) return;
      if (p == Pick::End) {
        done = true;
        return;
      }
      if (p == Pick::SkipTo) skip_past();
    }
  }

  // Puts the key sequence after the skip's last value: no record
  // position reaches the highest one, so the next read is the first entry
  // of a greater value.
  void skip_past() {
    File& f = run.file;
    if (run.skip_to) run.skip_to(f.rec);
    f.set_from(run.key, std::numeric_limits<int32_t>::max()).ignore();
  }

  // The record in the buffer has the limit's values: a copy with the
  // limit's values put in compares equal as the key compares.
  bool within_limit() {
    if (!probe) probe.emplace(run.file.rec);
    else *probe = run.file.rec;  // the same size: no allocation
    run.limit(*probe);
    return equal_as_key(*probe, run.file.rec);
  }

  void group_headers(Report& r, size_t level) {
    for (size_t l = level; l < run.groups.size(); ++l)
      if (run.groups[l].header) run.groups[l].header(r);
    previous.clear();
    for (const ReportGroup& gr : run.groups) previous.push_back(gr.value ? gr.value() : std::string());
  }

  // Ends the groups from `level` (0 = outermost) inwards, with the last
  // printed record in the buffer, then makes the current record current
  // again.
  void group_footers(Report& r, size_t level) {
    File& f = run.file;
    if (!done) keep(current, f.rec);
    if (last_printed) f.rec = *last_printed;
    for (size_t l = run.groups.size(); l-- > level;)
      if (run.groups[l].footer) run.groups[l].footer(r);
    if (run.new_page_per_group && !done) r.new_page();
    if (!done) f.rec = *current;
  }

  // Copies `rec` into `copy`, reusing its room.
  static void keep(std::optional<Record>& copy, const Record& rec) {
    if (copy)
      *copy = rec;
    else
      copy.emplace(rec);
  }

  // The level (0 = outermost) of the first group whose value changed, or
  // the number of groups when none did.
  size_t changed_level() const {
    for (size_t l = 0; l < run.groups.size(); ++l) {
      const std::string v = run.groups[l].value ? run.groups[l].value() : std::string();
      // Compared as the key compares: "Smith" goes on the group of "SMITH".
      if (l >= previous.size() || !same_key_text(v, previous[l])) return l;
    }
    return run.groups.size();
  }
};

}  // namespace

RunEnd run_report(Ui& ui, Globals& g, ReportRun& run) {
  File& f = run.file;
  if (run.oops_when_empty && f.records() == 0) {
    OOPS(ui);
    return RunEnd::NotRun;
  }
  Runner rn{ui, g, run};
  // The questions first: the progress window opens once the report runs,
  // so it never stands behind a question.
  if (run.ask && !run.ask()) return RunEnd::NotRun;
  rn.records = f.records();
  const WholeFileReads whole(f);
  if (run.progress) {
    rn.progress.emplace(ui, progress_window(rn.records, rn.counter));
    rn.progress->setcursor();
    rn.progress->display();
    ui.present();
  }

  // The current record is read back at the end, whatever happens.
  const int32_t remembered = f.pointer();
  f.rec.clear(Fill::Lowest);

  // The title report starts the destination afresh.
  {
    Report title(g, run.title_layout);
    title.print(run.title).ignore();
    title.close().ignore();
  }

  if (run.limit) run.limit(f.rec);
  if (run.position) {
    run.position();
  } else if (run.limit) {
    f.set_from(run.key).ignore();
  } else {
    f.set(run.key).ignore();
  }
  rn.read_next();
  if (rn.done) {
    // Nothing to print: the headers and footers show blanks and zeros.
    f.rec.clear();
    if (run.limit) run.limit(f.rec);
  }

  // The listing is appended to what the title report wrote.
  const bool marked = g.ReportDevice.empty() || g.ReportDevice.front() != '+';
  if (marked) g.ReportDevice.insert(0, "+");
  Report listing(g, run.listing);
  listing.after_print = [&] { rn.check_keys(listing); };
  listing.open().ignore();
  if (!rn.aborted) rn.group_headers(listing, 0);
  while (!rn.done && !rn.aborted) {
    if (run.esc_stops) {
      rn.check_keys(listing);  // an Esc waiting before the record
      if (rn.aborted) break;
    }
    if (!run.groups.empty()) Runner::keep(rn.last_printed, f.rec);
    if (run.detail) run.detail(listing);
    if (rn.aborted) break;
    rn.read_next();
    if (!rn.done && !run.groups.empty()) {
      const size_t level = rn.changed_level();
      if (level < run.groups.size()) {
        rn.group_footers(listing, level);
        if (!rn.aborted) rn.group_headers(listing, level);
      }
    }
  }
  if (!rn.aborted && rn.failed.ok()) {
    if (!run.groups.empty()) rn.group_footers(listing, 0);
    if (run.closing && !rn.aborted) run.closing(listing);
  }
  listing.close().ignore();
  if (run.epilogue) {
    Report epilogue(g, {});
    epilogue.print(*run.epilogue).ignore();
    epilogue.close().ignore();
  }
  if (marked && !g.ReportDevice.empty() && g.ReportDevice.front() == '+') g.ReportDevice.erase(0, 1);
  if (remembered != 0) f.get(remembered).ignore();
  rn.progress.reset();

  const std::string failure = end_printing(g);
  if (!failure.empty()) print_failure_notice(ui, failure);
  if (!rn.failed.ok()) {
    read_failure_notice(ui, f, rn.failed, "The report is incomplete: it stops before this record.");
    return RunEnd::Incomplete;
  }
  return rn.aborted ? RunEnd::Aborted : RunEnd::Printed;
}

}  // namespace brax
