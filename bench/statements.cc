// What a statement and a whole-file report run cost on a shop's claim
// file (bench/statements.sh makes the shops and compares with sqlite3).
//
//   statements DIR customer NAME [N]   PRINT_STATE of NAME, N times (default 50)
//   statements DIR dealer NAME [N]     PRINT_DEALST of the dealer NAME
//   statements DIR all                 the report run over the whole file
//
// The statements run as a clerk runs them (the port window answered with
// TEXT) and print the milliseconds per statement and its lines. "all"
// prints, for every claim with a balance above 0 in NAR:BY_PAID_NAME order,
// the name and the statement's detail line to TEXT, and the lines printed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/count_lines.h"
#include "bench/shop_files.h"
#include "record/catalogue.h"
#include "record/engine.h"
#include "reports/program.h"
#include "screen/record_var.h"
#include "screen/report_run.h"
#include "screen/virtual_terminal.h"

namespace brax {
namespace {

using Clock = std::chrono::steady_clock;

int run(const std::string& dir, const std::string& mode, const std::string& name, int times) {
  for (const FileDef* d : {&CIT::DEF, &NAR::DEF, &CUS::DEF, &ORD::DEF, &REP::DEF, &WRD::DEF, &SET::DEF})
    if (!make_if_missing(dir, *d)) return 1;
  VirtualTerminal vt;
  Reports p(vt, dir);
  for (File* f : {&p.CIT, &p.NAR, &p.CUS, &p.ORD, &p.REP, &p.WRD, &p.SET})
    if (!f->share().ok()) {
      std::fprintf(stderr, "cannot open %s: %s\n", f->def().file_name, p.store.error().c_str());
      return 1;
    }
  const std::string text = dir + "/TEXT";

  if (mode == "all") {
    Record& nar = p.NAR.rec;
    const Section detail("\r\n", {
                                     copy_field(1, 1, 25, field_var(nar, NAR::NAME)),
                                     picture_field(1, 27, "D", field_var(nar, NAR::DATESERV)),
                                     copy_field(1, 36, 15, field_var(nar, NAR::BRAND)),
                                     copy_field(1, 52, 15, field_var(nar, NAR::MODEL)),
                                     copy_field(1, 68, 15, field_var(nar, NAR::SERIAL)),
                                     picture_field(1, 84, "#,###.##", field_var(nar, NAR::TOTAL_PAYMNT)),
                                     picture_field(1, 93, "-####.##", field_var(nar, NAR::BALANCE)),
                                 });
    p.g.ReportDevice = "TEXT";
    ReportRun run{.file = p.NAR,
                  .key = NAR::BY_PAID_NAME,
                  .progress = false,
                  .title = Section("\r"),
                  .pick = [&] { return nar.number(NAR::BALANCE) > 0 ? Pick::Pass : Pick::Skip; },
                  .detail = [&](Report& r) { r.print(detail).ignore(); }};
    const auto t0 = Clock::now();
    run_report(p.ui, p.g, run);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("all %.1f ms %ld lines\n", ms, lines_of(text));
    return 0;
  }

  const bool dealer = mode == "dealer";
  if (!dealer && mode != "customer") {
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
  }
  p.PortChoice = "TEXT";
  double total_ms = 0;
  for (int i = 0; i < times; ++i) {
    p.NAR.rec.clear();
    p.NAR.rec.set_text(NAR::PAID, "N");
    p.NAR.rec.set_text(dealer ? NAR::DEALER : NAR::NAME, name);
    vt.keys("Enter");  // the port window: TEXT
    const auto t0 = Clock::now();
    dealer ? PRINT_DEALST(p) : PRINT_STATE(p);
    total_ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  std::printf("%s %.3f ms per statement %ld lines\n", mode.c_str(), total_ms / times, lines_of(text));
  return 0;
}

}  // namespace
}  // namespace brax

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: statements DIR customer|dealer NAME [N] | statements DIR all\n");
    return 2;
  }
  const std::string mode = argv[2];
  const std::string name = argc > 3 ? argv[3] : "";
  const int times = argc > 4 ? std::atoi(argv[4]) : 50;
  return brax::run(argv[1], mode, name, times > 0 ? times : 1);
}
