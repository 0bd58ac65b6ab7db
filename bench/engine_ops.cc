// Per-operation cost of the record engine as files grow: GET by key, NEXT
// and PREVIOUS through a key, SET at a key value, and a synced PUT, on
// payments files of 1,000 to 1,000,000 records. Flat figures across sizes
// show that single operations do no whole-file work.
//
//   build/release/bench/engine_ops [DIR]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "record/catalogue.h"
#include "record/engine.h"

using namespace brax;
using Clock = std::chrono::steady_clock;

namespace {

// Elapsed time since t0 spread over n operations, in microseconds; with n of 1 it is a single
// timing, which the open figure divides by 1000 to get milliseconds.
double micros_per(Clock::time_point t0, int n) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n;
}

// Lays n payment records end to end in recs, one Record image after another, for the batch load to
// slice by record length; r is cleared each time so no field carries over.
void fill(std::vector<uint8_t>& recs, int n, std::mt19937& rng) {
  Record r(PAY::DEF);
  recs.clear();
  for (int i = 0; i < n; ++i) {
    r.clear();
    r.set_text(PAY::CUSTOMER, "CUSTOMER " + std::to_string(rng() % 1000000));
    // Descriptions run PAYMENT 0 to PAYMENT n-1, one each, so the random GETs below always name
    // one that exists.
    r.set_text(PAY::DESCRIPTION, "PAYMENT " + std::to_string(i));
    r.set_long(PAY::DATE, int32_t(70000 + rng() % 9000));
    // Any of the 19 nonzero values of rng() % 20 gives Y, so about one payment in 20 is
    // undeposited.
    r.set_text(PAY::DEPOSITED, rng() % 20 ? "Y" : "N");
    (void)r.set_number(PAY::CASH, int64_t(rng() % 100000));
    recs.insert(recs.end(), r.bytes().begin(), r.bytes().end());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string base = argc > 1 ? argv[1] : "build/bench-engine";
  std::printf("%10s %12s %12s %12s %12s %12s %12s\n", "records", "open ms", "GET key us", "NEXT us", "PREV us",
              "SET+NEXT us", "PUT us");
  // One fixed seed for the whole run: the files and the key sequences repeat from run to run, and
  // each size continues where the previous one left the generator.
  std::mt19937 rng(42);
  for (int n : {1000, 100000, 1000000}) {
    const std::string dir = base + "/" + std::to_string(n);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Store store(dir);
    {
      // The builder File lives only in this block, so the File below opens the committed file
      // afresh and the open time is share() alone.
      File f(store, PAY::DEF);
      std::vector<uint8_t> recs;
      fill(recs, n, rng);
      const size_t rl = PAY::DEF.record_length;
      // Each step runs only if the ones before it succeeded, and the add loop stops at the first
      // failure.
      bool ok = f.create().ok() && f.open().ok() && f.begin_batch(dir).ok();
      for (size_t i = 0; ok && i < recs.size() / rl; ++i)
        ok = f.batch_add(std::span<const uint8_t>(recs.data() + i * rl, rl), nullptr).ok();
      File::Clash clash;
      if (!ok || !f.commit_batch(clash).ok()) {
        std::fprintf(stderr, "cannot build %s: %s\n", dir.c_str(), store.error().c_str());
        return 1;
      }
    }
    File f(store, PAY::DEF);
    auto t = Clock::now();
    if (!f.share().ok()) return 1;
    const double open_ms = micros_per(t, 1) / 1000;
    const int ops = 20000;
    // GET by key: random descriptions that exist.
    t = Clock::now();
    for (int i = 0; i < ops; ++i) {
      f.rec.set_text(PAY::DESCRIPTION, "PAYMENT " + std::to_string(rng() % uint32_t(n)));
      if (!f.get(PAY::BY_DESCRIPT).ok()) return 1;
    }
    const double get_us = micros_per(t, ops);
    (void)f.set(PAY::BY_DATE);
    t = Clock::now();
    int done = 0;
    // The loop stops at end of file as well as at ops, so on a small file fewer NEXTs may be
    // timed; done counts the ones that ran.
    for (; done < ops && !f.eof(); ++done) (void)f.next();
    const double next_us = micros_per(t, done);
    (void)f.set(PAY::BY_CUSTOMER);
    t = Clock::now();
    done = 0;
    for (; done < ops && !f.bof(); ++done) (void)f.previous();
    const double prev_us = micros_per(t, done);
    t = Clock::now();
    for (int i = 0; i < ops; ++i) {
      // The same date range as fill, 70000 to 78999, so each SET lands among existing keys; the
      // figure covers the SET and one NEXT together.
      f.rec.set_long(PAY::DATE, int32_t(70000 + rng() % 9000));
      (void)f.set_from(PAY::BY_DATE);
      (void)f.next();
    }
    const double set_us = micros_per(t, ops);
    // Far fewer PUTs than reads, since each one writes and the figure is printed to a tenth of a
    // microsecond rather than a hundredth.
    const int puts = 200;
    t = Clock::now();
    for (int i = 0; i < puts; ++i) {
      // Record positions run from 1 to n, so 1 + rng() % n always names a record that exists.
      if (!f.get(int32_t(1 + rng() % uint32_t(n))).ok()) return 1;
      f.rec.set_text(PAY::CUSTOMER, "CHANGED " + std::to_string(i));
      if (!f.put().ok()) return 1;
    }
    const double put_us = micros_per(t, puts);
    std::printf("%10d %12.2f %12.2f %12.2f %12.2f %12.2f %12.1f\n", n, open_ms, get_us, next_us, prev_us, set_us,
                put_us);
  }
  return 0;
}
