// Load of many stations on one host: 8, 16 and 32 processes share one
// payments file, each adding, changing and reading payments as fast as it
// can for a fixed time, as a station does it:
//   add     ADD of a new payment (written through to the disk, as the
//           programs write);
//   change  the update form's sequence: GET held, compare, change, PUT;
//   read    a browse page: SET at a customer name and 12 NEXTs.
// The aim: with 32 stations every single operation stays under 10 ms at
// the 99th percentile.
//
//   build/release/bench/stations [-s SECONDS] [-d DIR] [--no-sync] [STATIONS...]
//                                (default: 5 seconds; 8 16 32 stations)
//
// DIR is where the payments file is made (default: a new directory under
// the temporary directory); give a directory on the disk the shop will use.
// --no-sync leaves out the flush to the disk that every write of the
// programs waits for, to tell the disk's share from the record store's.
// Prints, per number of stations and per kind of operation, the operations
// per second of all stations together, the median, the 99th percentile and
// the slowest single operation. Before each run it times the disk alone:
// as many threads as the stations that write at once (half of them) each
// writing a slot-sized block of a scratch file in DIR and flushing it, so
// the store's share can be told from the disk's; and it prints the load
// average before and after, since other work on the machine shows in every
// figure.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "record/catalogue.h"
#include "record/engine.h"
#include "record/field.h"

namespace brax {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKinds = 3;
const char* const kKindNames[kKinds] = {"add", "change", "read"};
constexpr long kStartRecords = 20000;
bool g_sync = true;  // --no-sync: writes are not flushed to the disk

std::string customer_name(uint32_t n) {
  char b[32];
  std::snprintf(b, sizeof b, "CUSTOMER %06u", n % 50000);
  return b;
}

void fill_payment(Record& r, std::mt19937& rng) {
  r.clear();
  r.set_text(PAY::CUSTOMER, customer_name(uint32_t(rng())));
  r.set_text(PAY::DESCRIPTION, "REPAIR " + std::to_string(rng() % 100000));
  r.set_text(PAY::CLAIM_NO, std::to_string(100000000 + rng() % 900000000));
  r.set_text(PAY::DEPOSITED, rng() % 4 ? "Y" : "N");
  r.set_long(PAY::DATE, *day_number(1995, 1, 1) + int32_t(rng() % 365));
  (void)r.set_number(PAY::CASH, int64_t(rng() % 50000));
}

bool write_full(int fd, const void* p, size_t n) {
  const char* c = static_cast<const char*>(p);
  while (n > 0) {
    const ssize_t w = ::write(fd, c, n);
    if (w <= 0) return false;
    c += w, n -= size_t(w);
  }
  return true;
}

bool read_full(int fd, void* p, size_t n) {
  char* c = static_cast<char*>(p);
  while (n > 0) {
    const ssize_t r = ::read(fd, c, n);
    if (r <= 0) return false;
    c += r, n -= size_t(r);
  }
  return true;
}

// One station: waits for the start byte, works until `seconds` have
// passed, then sends the microseconds of each operation, per kind.
[[noreturn]] void station(const std::string& dir, int id, double seconds, int start_fd, int out_fd) {
  Store store(dir);
  store.sync_writes = g_sync;
  File pay(store, PAY::DEF);
  if (!pay.share().ok()) {
    std::fprintf(stderr, "station %d: cannot share PAYMENTS.DAT: %s\n", id, store.error().c_str());
    ::_exit(2);
  }
  std::mt19937 rng(uint32_t(id) * 7919u + 1);
  std::vector<uint32_t> lat[kKinds];
  char go;
  if (::read(start_fd, &go, 1) != 1) ::_exit(3);
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  uint32_t high = kStartRecords;  // positions 1..high exist (deletes are not done here)
  Record copy(PAY::DEF);
  for (;;) {
    const auto t0 = Clock::now();
    if (t0 >= until) break;
    const uint32_t r = rng() % 10;
    const int kind = r < 2 ? 0 : r < 5 ? 1 : 2;
    bool ok = true;
    if (kind == 0) {
      fill_payment(pay.rec, rng);
      ok = pay.add().ok();
      if (ok) high = std::max(high, uint32_t(pay.pointer()));
    } else if (kind == 1) {
      const int32_t pos = int32_t(1 + rng() % high);
      ok = pay.get(pos).ok();
      copy = pay.rec;
      if (ok) {
        pay.hold(120);
        ok = pay.get(pos).ok() && pay.rec == copy;
        if (!ok) {
          // Another station changed it since: the form says so and the
          // clerk tries again; that counts as done.
          pay.release();
          ok = true;
        } else {
          pay.rec.set_text(PAY::DESCRIPTION, "CHANGED BY " + std::to_string(id));
          (void)pay.rec.set_number(PAY::CHECK, int64_t(rng() % 90000));
          ok = pay.put().ok();
        }
      }
    } else {
      pay.rec.clear();
      pay.rec.set_text(PAY::CUSTOMER, customer_name(uint32_t(rng())));
      ok = pay.set_from(PAY::BY_CUSTOMER).ok();
      for (int i = 0; ok && i < 12 && !pay.eof(); ++i) ok = pay.next().ok();
    }
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
    if (!ok) {
      std::fprintf(stderr, "station %d: %s failed: %s\n", id, kKindNames[kind], store.error().c_str());
      ::_exit(4);
    }
    lat[kind].push_back(uint32_t(std::min<long long>(us, UINT32_MAX)));
  }
  for (auto& l : lat) {
    const uint64_t n = l.size();
    if (!write_full(out_fd, &n, sizeof n) || !write_full(out_fd, l.data(), n * sizeof(uint32_t))) ::_exit(5);
  }
  ::_exit(0);
}

double percentile(const std::vector<uint32_t>& sorted, double p) {
  if (sorted.empty()) return 0;
  const size_t i = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
  return sorted[i] / 1000.0;
}

std::string load_average() {
  double l[3] = {0, 0, 0};
  if (::getloadavg(l, 3) != 3) return "?";
  char b[48];
  std::snprintf(b, sizeof b, "%.2f %.2f %.2f", l[0], l[1], l[2]);
  return b;
}

// The disk alone for one second: `threads` writers, each writing 108 bytes
// into its own part of a scratch file in `dir` and flushing the file, as
// fast as they can. Prints flushes per second, median and 99th percentile.
void time_disk(const std::string& dir, int threads) {
  const std::string path = dir + "/flush-probe";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::vector<char> zeros(size_t(threads) * 64 * 4096, 0);
  if (!write_full(fd, zeros.data(), zeros.size()) || ::fdatasync(fd) != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return;
  }
  std::vector<std::vector<uint32_t>> lat{size_t(threads)};
  const auto until = Clock::now() + std::chrono::seconds(1);
  std::vector<std::thread> ts;
  for (int t = 0; t < threads; ++t)
    ts.emplace_back([&, t] {
      char slot[108];
      std::memset(slot, 'x', sizeof slot);
      for (long i = 0;; ++i) {
        const auto t0 = Clock::now();
        if (t0 >= until) break;
        const off_t at = (off_t(t) * 64 + i % 64) * 4096;
        if (::pwrite(fd, slot, sizeof slot, at) != ssize_t(sizeof slot) || ::fdatasync(fd) != 0) break;
        lat[size_t(t)].push_back(
            uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count()));
      }
    });
  for (auto& t : ts) t.join();
  ::close(fd);
  ::unlink(path.c_str());
  std::vector<uint32_t> all;
  for (auto& l : lat) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  std::printf("  disk alone, %d writers flushing: %zu flushes/s, p50 %.2f ms, p99 %.2f ms\n", threads, all.size(),
              percentile(all, 0.5), percentile(all, 0.99));
}

// Runs `n` stations on a fresh copy of the file; returns false on failure.
bool run(const std::string& base, const std::string& seed_dir, int n, double seconds, bool& met) {
  const std::string dir = base + "/run-" + std::to_string(n);
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& e : fs::directory_iterator(seed_dir)) fs::copy_file(e.path(), dir + "/" + e.path().filename().string());
  const std::string load_before = load_average();
  if (g_sync) time_disk(dir, std::max(1, n / 2));
  int start[2];
  if (::pipe(start) != 0) return false;
  std::vector<pid_t> pids;
  std::vector<int> outs;
  for (int i = 0; i < n; ++i) {
    int out[2];
    if (::pipe(out) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(start[1]);
      ::close(out[0]);
      for (int fd : outs) ::close(fd);
      station(dir, i, seconds, start[0], out[1]);
    }
    ::close(out[1]);
    pids.push_back(pid);
    outs.push_back(out[0]);
  }
  ::close(start[0]);
  ::usleep(200000);  // every station has its file open
  const std::string go(size_t(n), 'g');
  const auto t0 = Clock::now();
  if (!write_full(start[1], go.data(), go.size())) return false;
  std::vector<uint32_t> lat[kKinds], all;
  bool ok = true;
  for (int fd : outs) {
    for (auto& l : lat) {
      uint64_t k = 0;
      if (!read_full(fd, &k, sizeof k)) {
        ok = false;
        break;
      }
      const size_t at = l.size();
      l.resize(at + k);
      if (!read_full(fd, l.data() + at, k * sizeof(uint32_t))) ok = false;
    }
    ::close(fd);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  ::close(start[1]);
  for (pid_t p : pids) {
    int st = 0;
    ::waitpid(p, &st, 0);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) ok = false;
  }
  if (!ok) {
    std::fprintf(stderr, "a station failed\n");
    return false;
  }
  std::printf("%3d stations, %.1f s (load average before %s, after %s):\n", n, wall, load_before.c_str(),
              load_average().c_str());
  std::printf("  %-7s %9s %9s %9s %9s %9s\n", "", "ops", "ops/s", "p50 ms", "p99 ms", "max ms");
  for (int k = 0; k <= kKinds; ++k) {
    std::vector<uint32_t>& l = k < kKinds ? lat[k] : all;
    if (k < kKinds) all.insert(all.end(), l.begin(), l.end());
    std::sort(l.begin(), l.end());
    std::printf("  %-7s %9zu %9.0f %9.2f %9.2f %9.2f\n", k < kKinds ? kKindNames[k] : "all", l.size(),
                double(l.size()) / seconds, percentile(l, 0.5), percentile(l, 0.99), l.empty() ? 0.0 : l.back() / 1000.0);
  }
  for (int k = 0; k < kKinds; ++k)
    if (percentile(lat[k], 0.99) >= 10.0) met = false;  // every kind of operation
  // The file is whole afterwards.
  Store store(dir);
  File pay(store, PAY::DEF);
  std::vector<std::string> problems;
  if (!pay.share().ok() || !pay.check(problems).ok()) {
    std::fprintf(stderr, "the file is damaged after the run: %s\n", problems.empty() ? store.error().c_str() : problems[0].c_str());
    return false;
  }
  fs::remove_all(dir);
  return true;
}

int main_(int argc, char** argv) {
  double seconds = 5;
  std::string base;
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-s") && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "-d") && i + 1 < argc) base = argv[++i];
    else if (!std::strcmp(argv[i], "--no-sync")) g_sync = false;
    else if (std::atoi(argv[i]) > 0) counts.push_back(std::atoi(argv[i]));
    else {
      std::fprintf(stderr, "usage: stations [-s SECONDS] [-d DIR] [--no-sync] [STATIONS...]\n");
      return 2;
    }
  }
  if (counts.empty()) counts = {8, 16, 32};
  const bool own_base = base.empty();
  if (own_base) base = (fs::temp_directory_path() / ("braxstations-" + std::to_string(::getpid()))).string();
  base = (fs::path(base) / ("stations-" + std::to_string(::getpid()))).string();
  fs::create_directories(base);
  const std::string seed = base + "/seed";
  fs::create_directories(seed);
  {
    Store store(seed);
    store.sync_writes = false;
    File pay(store, PAY::DEF);
    if (!pay.create().ok() || !pay.share().ok()) {
      std::fprintf(stderr, "cannot create the payments file in %s: %s\n", seed.c_str(), store.error().c_str());
      return 1;
    }
    std::mt19937 rng(1995);
    for (long i = 0; i < kStartRecords; ++i) {
      fill_payment(pay.rec, rng);
      if (!pay.add().ok()) return 1;
    }
    if (!pay.flush().ok()) return 1;
  }
  std::printf("payments file of %ld payments in %s; %u cores\n", kStartRecords, base.c_str(),
              std::thread::hardware_concurrency());
  bool met = true;
  int rc = 0;
  for (int n : counts)
    if (!run(base, seed, n, seconds, met)) {
      rc = 1;
      break;
    }
  fs::remove_all(own_base ? fs::path(base).parent_path() : fs::path(base));
  if (rc == 0) std::printf("aim (every operation under 10 ms at the 99th percentile): %s\n", met ? "met" : "NOT met");
  return rc;
}

}  // namespace
}  // namespace brax

int main(int argc, char** argv) { return brax::main_(argc, argv); }
