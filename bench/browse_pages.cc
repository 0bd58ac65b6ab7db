// What a browse costs per page command over a small and a large file: the
// working table holds one page, so paging, jumping to either end and the
// locator read only the records they show, whatever the file's size.
//
//   build/release/bench/browse_pages [records...]   (default: 10 100000)
//
// Prints, per file size, the microseconds per command for a run of PgDn,
// Ctrl+PgDn / Ctrl+PgUp and locator searches. The figures should stay
// within the same order of magnitude from 10 records to a million.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "record/catalogue.h"
#include "record/engine.h"
#include "screen/browse.h"
#include "screen/record_var.h"
#include "screen/virtual_terminal.h"

namespace brax {
namespace {

namespace fs = std::filesystem;

// Runs a browse over `pay` with the keys `script` types; microseconds per
// command (`count` of them).
template <class Script>
double per_command_us(File& pay, Script script, int count) {
  VirtualTerminal vt;
  Ui ui(vt);
  Globals g;
  const Screen screen{.rows = 22, .cols = 78};
  const BrowseTable table{
      .file = pay, .key = PAY::BY_DESCRIPT, .screen = screen, .first_row = 5, .rows = 17, .bar_col = 5,
      .bar_width = 70,
      .columns = {{.col = 6, .picture = "S9", .value = field_var(pay.rec, PAY::CLAIM_NO)},
                  {.col = 25, .picture = "S25", .value = field_var(pay.rec, PAY::DESCRIPTION)},
                  {.col = 59, .picture = "N7.2", .value = field_var(pay.rec, PAY::CASH)}},
      .locator = {.row = 4, .col = 25, .max = 25, .field = &PAY::DESCRIPTION, .picture = "S25"}};
  script(vt);
  vt.keys("Esc");
  const auto start = std::chrono::steady_clock::now();
  run_browse(ui, g, table);
  const auto took = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::micro>(took).count() / count;
}

int run(long n) {
  const fs::path dir = fs::temp_directory_path() / ("braxbench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    Store store(dir.string());
    store.sync_writes = false;
    File pay(store, PAY::DEF);
    if (!pay.create().ok() || !pay.share().ok()) {
      std::fprintf(stderr, "cannot create the payments file in %s\n", dir.c_str());
      return 1;
    }
    for (long i = 0; i < n; ++i) {
      pay.rec.clear();
      char d[32];
      std::snprintf(d, sizeof d, "CUSTOMER %09ld", (i * 7919) % n);
      pay.rec.set_text(PAY::DESCRIPTION, d);
      (void)pay.rec.set_number(PAY::CASH, i % 100000);
      if (!pay.add().ok()) {
        std::fprintf(stderr, "add failed after %ld records\n", i);
        return 1;
      }
    }
    (void)pay.flush();
    auto pgdn = [](VirtualTerminal& vt) {
      for (int i = 0; i < 50; ++i) vt.keys("PgDn");
    };
    auto ends = [](VirtualTerminal& vt) {
      for (int i = 0; i < 25; ++i) vt.keys("CtrlPgDn CtrlPgUp");
    };
    // A name typed ahead, then Down: one search, without the typing pause.
    auto locate = [n](VirtualTerminal& vt) {
      for (int i = 0; i < 50; ++i) {
        char d[32];
        std::snprintf(d, sizeof d, "CUSTOMER %09ld", (long(i) * 104729) % n);
        vt.type(d).keys("Down");
      }
    };
    const double a = per_command_us(pay, pgdn, 50);
    const double b = per_command_us(pay, ends, 50);
    const double c = per_command_us(pay, locate, 50);
    std::printf("%9ld records: PgDn %8.0f us   Ctrl+PgDn/PgUp %8.0f us   locator %8.0f us per command\n", n, a, b, c);
  }
  fs::remove_all(dir);
  return 0;
}

}  // namespace
}  // namespace brax

int main(int argc, char** argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {10, 100000};
  for (long n : sizes)
    if (int rc = brax::run(n)) return rc;
  return 0;
}
