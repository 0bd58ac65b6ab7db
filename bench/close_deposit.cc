// What closing a deposit costs: the file work of CLOSEDEP (each payment
// held, read again, marked and written, the writes flushed once at the
// end) over a current deposit of thousands of payments, beside a file of
// payments deposited before. It should take well under a second for 5,000.
//
//   build/release/bench/close_deposit [payments...]   (default: 5000)
//
// Prints, per deposit size, the milliseconds of the close-out and the
// microseconds per payment.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pelvoran/program.h"
#include "record/catalogue.h"
#include "record/engine.h"
#include "record/field.h"

namespace brax {
namespace {

namespace fs = std::filesystem;

int run(long n) {
  const fs::path dir = fs::temp_directory_path() / ("braxclose-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  int rc = 0;
  {
    Store store(dir.string());
    File pay(store, PAY::DEF);
    if (!pay.create().ok() || !pay.share().ok()) {
      std::fprintf(stderr, "cannot create the payments file in %s\n", dir.c_str());
      return 1;
    }
    // The current deposit, and as many payments of earlier deposits.
    store.sync_writes = false;
    const int32_t day = *day_number(1995, 7, 4);
    for (long i = 0; i < 2 * n; ++i) {
      pay.rec.clear();
      char d[32];
      std::snprintf(d, sizeof d, "INVOICE %09ld", (i * 7919) % (2 * n));
      pay.rec.set_text(PAY::DESCRIPTION, d);
      (void)pay.rec.set_number(PAY::CASH, i % 100000);
      pay.rec.set_text(PAY::DEPOSITED, i < n ? "N" : "Y");
      pay.rec.set_long(PAY::DATEDEP, i < n ? 0 : day - 1 - int32_t(i % 30));
      if (!pay.add().ok()) {
        std::fprintf(stderr, "add failed after %ld payments\n", i);
        return 1;
      }
    }
    (void)pay.flush();
    store.sync_writes = true;

    int marked = 0;
    const auto start = std::chrono::steady_clock::now();
    const Status s = close_deposit(pay, day, marked);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!s.ok() || marked != n) {
      std::fprintf(stderr, "the close-out marked %d of %ld payments (%s)\n", marked, n, error_text(s.code()).c_str());
      rc = 1;
    } else {
      std::printf("%7ld payments closed (of %7ld on file): %8.1f ms, %6.1f us per payment\n", n, 2 * n, ms,
                  1000.0 * ms / double(n));
    }
  }
  fs::remove_all(dir);
  return rc;
}

}  // namespace
}  // namespace brax

int main(int argc, char** argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {5000};
  for (long n : sizes)
    if (int rc = brax::run(n)) return rc;
  return 0;
}
