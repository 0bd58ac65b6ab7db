// What MORKAVET's customer list SHO_CUSTOMER costs per command over a large
// customer file: each entry looks its city up in the zip-code table, and
// the list still reads only the page it shows.
//
//   build/release/bench/customer_list [customers...]   (default: 100000)
//
// Prints, per file size, the microseconds per command for runs of PgDn,
// Down at the bottom of the page (one entry read), Ctrl+PgDn / Ctrl+PgUp
// and locator searches, each command drawn on a virtual terminal as the
// user would see it.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "morkavet/program.h"
#include "screen/virtual_terminal.h"

namespace brax {
namespace {

namespace fs = std::filesystem;

// Runs SHO_CUSTOMER with the keys `script` types; microseconds per command
// (`count` of them).
template <class Script>
double per_command_us(Morkavet& p, VirtualTerminal& vt, Script script, int count) {
  script(vt);
  vt.keys("Esc");
  const auto start = std::chrono::steady_clock::now();
  SHO_CUSTOMER(p);
  const auto took = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::micro>(took).count() / count;
}

std::string name_of(long i) {
  char d[32];
  std::snprintf(d, sizeof d, "CUSTOMER %09ld", i);
  return d;
}

int run(long n) {
  const fs::path dir = fs::temp_directory_path() / ("braxbench-cus-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  int rc = 0;
  {
    VirtualTerminal vt;
    Morkavet p(vt, dir.string());
    p.store.sync_writes = false;
    for (File* f : {&p.CUS, &p.CIT, &p.SET, &p.NAR}) {
      if (!f->create().ok() || !f->share().ok()) {
        std::fprintf(stderr, "cannot create %s in %s\n", f->def().file_name, dir.c_str());
        return 1;
      }
    }
    p.SET.rec.clear();
    p.SET.rec.set_text(SET::COMPANY, "BRAXEN TV");
    (void)p.SET.add();
    for (long z = 0; z < 1000; ++z) {
      p.CIT.rec.clear();
      (void)p.CIT.rec.set_number(CIT::ZIP, 10000 + z * 7);
      p.CIT.rec.set_text(CIT::CITY, "CITY " + std::to_string(z));
      p.CIT.rec.set_text(CIT::STATE, "IL");
      (void)p.CIT.add();
    }
    for (long i = 0; i < n; ++i) {
      p.CUS.rec.clear();
      p.CUS.rec.set_text(CUS::CUSTOMER, name_of((i * 7919) % n));
      p.CUS.rec.set_text(CUS::ADDRESS, std::to_string(i) + " MAIN ST");
      (void)p.CUS.rec.set_number(CUS::ZIP, 10000 + (i % 1200) * 7);  // some zip codes have no city
      p.CUS.rec.set_text(CUS::AREA_PHONE, "(217)");
      p.CUS.rec.set_text(CUS::PHONE, "555-1234");
      if (!p.CUS.add().ok()) {
        std::fprintf(stderr, "add failed after %ld customers\n", i);
        return 1;
      }
    }
    (void)p.CUS.flush();
    (void)p.CIT.flush();
    p.read_setup();
    auto pgdn = [](VirtualTerminal& v) {
      for (int i = 0; i < 100; ++i) v.keys("PgDn");
    };
    auto down = [](VirtualTerminal& v) {
      v.keys("Down Down Down Down Down Down Down");  // to the last entry
      for (int i = 0; i < 100; ++i) v.keys("Down");
    };
    auto ends = [](VirtualTerminal& v) {
      for (int i = 0; i < 50; ++i) v.keys("CtrlPgDn CtrlPgUp");
    };
    // A name typed ahead, then Down: one search, without the typing pause.
    auto locate = [n](VirtualTerminal& v) {
      for (int i = 0; i < 100; ++i) v.type(name_of((long(i) * 104729) % n)).keys("Down");
    };
    const double a = per_command_us(p, vt, pgdn, 100);
    const double b = per_command_us(p, vt, down, 107);
    const double c = per_command_us(p, vt, ends, 100);
    const double d = per_command_us(p, vt, locate, 100);
    std::printf("%9ld customers: PgDn %6.0f us   Down %6.0f us   Ctrl+PgDn/PgUp %6.0f us   locator %6.0f us per command\n",
                n, a, b, c, d);
  }
  fs::remove_all(dir);
  return rc;
}

}  // namespace
}  // namespace brax

int main(int argc, char** argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {100000};
  for (long n : sizes)
    if (int rc = brax::run(n)) return rc;
  return 0;
}
