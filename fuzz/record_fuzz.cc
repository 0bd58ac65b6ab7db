// Record and field decoding: a payments data file as bytes. Sharing it,
// rebuilding its keys (setting unreadable slots aside), the checker, whole
// scans, key walks and an ADD must all end with a result, never a crash.
#include "fuzz/fuzz.h"
#include "fuzz/seeds.h"
#include "record/catalogue.h"

using namespace brax;

std::vector<std::string> brax_fuzz_seeds() {
  fuzz::clear_scratch();
  Store store(fuzz::scratch_dir());
  std::vector<std::string> seeds;
  for (int n : {0, 1, 12}) {
    fuzz::make_payments(store, n);
    seeds.push_back(fuzz::get_file(store.path_of("PAYMENTS.DAT")));
    fuzz::clear_scratch();
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  fuzz::clear_scratch();
  fuzz::put_file("PAYMENTS.DAT", data, size);
  Store store(fuzz::scratch_dir());
  store.lockwait(0);
  store.sync_writes = false;
  File f(store, PAY::DEF);
  if (f.open() == kKeysMustBeRebuilt || f.is_open()) {
    if (!f.is_open() || !f.build().ok()) return 0;
  }
  if (!f.is_open()) return 0;
  std::vector<std::string> problems;
  (void)f.check(problems);
  (void)f.scan([](uint32_t, std::span<const uint8_t>, const std::string&) { return true; });
  for (const KeyDef* k : {&PAY::BY_CUSTOMER, &PAY::BY_DATE}) {
    (void)f.set(*k);
    for (int i = 0; i < 100000 && f.next().ok(); ++i) {
    }
    (void)f.set(*k);
    for (int i = 0; i < 100000 && f.previous().ok(); ++i) {
    }
  }
  f.rec.clear();
  f.rec.set_text(PAY::CUSTOMER, "FUZZ");
  if (f.add().ok()) (void)f.remove();
  return 0;
}
