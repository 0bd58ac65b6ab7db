// What each listing report of REPORTS costs over a shop's files
// (bench/reports.sh makes the shop and compares with the sqlite3 shell).
//
//   reports [--timed] DIR NAME [FROM TO]
//                                runs the report NAME (TECH_ALL, BY_STATUS,
//                                SPEND ...) to TEXT, the dates FROM..TO
//                                (MM/DD/YY) where it asks for them;
//                                --timed: for a run whose whole process is
//                                timed, the lines are not counted (-1), so
//                                the time is the report's alone
//
// The report runs as a clerk runs it, the dialogs answered with TEXT, and
// prints the milliseconds, the lines printed, the peak resident memory and
// the resident memory at the end, the process's own and that of mapped
// files.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "bench/count_lines.h"
#include "bench/shop_files.h"
#include "record/catalogue.h"
#include "record/engine.h"
#include "record/field.h"
#include "reports/program.h"
#include "screen/virtual_terminal.h"

namespace brax {
namespace {

using Clock = std::chrono::steady_clock;

int run(const std::string& dir, const std::string& name, const std::string& from, const std::string& to,
        bool count) {
  struct Report {
    void (*proc)(Reports&);
    bool dates;  // asks CHOOSE_DATE, else SELECT_PR
  };
  const std::map<std::string, Report> reports = {
      {"TECH_PELVORA", {TECH_PELVORA, true}}, {"TECH_ALL", {TECH_ALL, true}},
      {"BY_STATUS", {BY_STATUS, true}},       {"PRINT_NOTPD", {PRINT_NOTPD, false}},
      {"PRINT_BILLED", {PRINT_BILLED, false}}, {"PRINT_SUBMIS", {PRINT_SUBMIS, false}},
      {"CONTRACT_LIS", {CONTRACT_LIS, true}}, {"PRINT_RENEWA", {PRINT_RENEWA, true}},
      {"SPEND", {SPEND, false}},              {"SPEND_ITEM", {SPEND_ITEM, true}},
  };
  const auto it = reports.find(name);
  if (it == reports.end()) {
    std::fprintf(stderr, "unknown report %s\n", name.c_str());
    return 2;
  }
  for (const FileDef* d : {&CIT::DEF, &NAR::DEF, &CUS::DEF, &ORD::DEF, &REP::DEF, &WRD::DEF, &SET::DEF})
    if (!make_if_missing(dir, *d)) return 1;
  VirtualTerminal vt;
  Reports p(vt, dir);
  for (File* f : {&p.CIT, &p.NAR, &p.CUS, &p.ORD, &p.REP, &p.WRD, &p.SET})
    if (!f->share().ok()) {
      std::fprintf(stderr, "cannot open %s: %s\n", f->def().file_name, p.store.error().c_str());
      return 1;
    }
  p.PortChoice = "TEXT";
  if (it->second.dates) {
    p.g.DateFrom = parse_date_text(from).value_or(0);
    p.g.DateTo = parse_date_text(to).value_or(0);
    vt.keys("Enter Enter Enter");
  } else {
    vt.keys("Enter");
  }
  const auto t0 = Clock::now();
  it->second.proc(p);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  // What the resident memory is at the end: the process's own (heap,
  // stack) and the pages of mapped files (the key files) it touched.
  long anon = -1, file = -1;
  if (std::FILE* st = std::fopen("/proc/self/status", "r")) {
    char l[256];
    while (std::fgets(l, sizeof l, st)) {
      std::sscanf(l, "RssAnon: %ld", &anon);
      std::sscanf(l, "RssFile: %ld", &file);
    }
    std::fclose(st);
  }
  std::printf("%s %.1f ms %ld lines %ld KB peak %ld KB anon %ld KB file\n", name.c_str(), ms,
              count ? lines_of(dir + "/TEXT") : -1L, ru.ru_maxrss, anon, file);
  return 0;
}

}  // namespace
}  // namespace brax

int main(int argc, char** argv) {
  const bool timed = argc > 1 && std::string(argv[1]) == "--timed";
  if (timed) --argc, ++argv;
  if (argc < 3) {
    std::fprintf(stderr, "usage: reports [--timed] DIR NAME [FROM TO]\n");
    return 2;
  }
  return brax::run(argv[1], argv[2], argc > 3 ? argv[3] : "01/01/15", argc > 4 ? argv[4] : "12/31/26", !timed);
}
