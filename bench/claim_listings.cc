// What MORKAVET's claim listings cost on a shop's claim file
// (bench/claim_listings.sh makes the shops and compares with sqlite3).
//
//   claim_listings DIR LISTING VALUE [N]   the listing of VALUE, N times (default 20)
//   claim_listings DIR claim_no            every claim by claim number
//
// LISTING is brand, dealer, name, model or serial. The listings run as a
// clerk runs them (the port window answered with TEXT); prints the
// milliseconds per listing and the lines of the last one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/count_lines.h"
#include "bench/shop_files.h"
#include "morkavet/program.h"
#include "screen/virtual_terminal.h"

namespace brax {
namespace {

using Clock = std::chrono::steady_clock;

int run(const std::string& dir, const std::string& listing, const std::string& value, int times) {
  VirtualTerminal vt;
  Morkavet p(vt, dir);
  for (File* f : p.files()) {
    if (!make_if_missing(dir, f->def())) return 1;
    if (!f->share().ok()) {
      std::fprintf(stderr, "cannot open %s in %s: %s\n", f->def().file_name, dir.c_str(), p.store.error().c_str());
      return 1;
    }
  }
  struct Kind {
    const char* name;
    const FieldDef* field;
    void (*proc)(Morkavet&);
  };
  const Kind kinds[] = {{"brand", &NAR::BRAND, RPT_BRAND},     {"dealer", &NAR::DEALER, RPT_DEALER},
                        {"name", &NAR::NAME, RPT_NAME},        {"model", &NAR::MODEL, RPT_MODEL},
                        {"serial", &NAR::SERIAL, RPT_SERIAL},  {"claim_no", nullptr, RPT_CLAIM_NO}};
  const Kind* kind = nullptr;
  for (const Kind& k : kinds)
    if (listing == k.name) kind = &k;
  if (!kind) {
    std::fprintf(stderr, "unknown listing %s\n", listing.c_str());
    return 2;
  }
  double total_ms = 0;
  for (int i = 0; i < times; ++i) {
    p.NAR.rec.clear();
    if (kind->field) p.NAR.rec.set_text(*kind->field, value);
    vt.keys("End Left Enter");  // the port window: TEXT
    const auto t0 = Clock::now();
    kind->proc(p);
    total_ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  std::printf("%s %.3f ms per listing %ld lines\n", listing.c_str(), total_ms / times, lines_of(dir + "/TEXT"));
  return 0;
}

}  // namespace
}  // namespace brax

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: claim_listings DIR brand|dealer|name|model|serial VALUE [N] | claim_listings DIR claim_no\n");
    return 2;
  }
  const std::string listing = argv[2];
  const std::string value = argc > 3 ? argv[3] : "";
  const int times = listing == "claim_no" ? 1 : (argc > 4 ? std::atoi(argv[4]) : 20);
  return brax::run(argv[1], listing, value, times > 0 ? times : 1);
}
