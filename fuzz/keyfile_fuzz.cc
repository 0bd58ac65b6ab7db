// The key-file walker: a key file of the payments file as bytes. Opening,
// every walk in both directions, searches, the checker and a change must
// end, stay inside the pages and never loop: a walk longer than the pages
// could hold is a failure.
#include <cstdlib>

#include "fuzz/fuzz.h"
#include "fuzz/seeds.h"
#include "record/catalogue.h"
#include "record/format.h"
#include "record/keycode.h"
#include "record/keyfile.h"

using namespace brax;

std::vector<std::string> brax_fuzz_seeds() {
  fuzz::clear_scratch();
  Store store(fuzz::scratch_dir());
  store.kdf_iterations = 1000;
  std::vector<std::string> seeds;
  for (int n : {0, 7, 150}) {
    fuzz::make_payments(store, n);
    seeds.push_back(fuzz::get_file(store.path_of("PAYMENTS.KEY")));
    fuzz::clear_scratch();
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint32_t> sizes;
  for (const KeyDef* k : PAY::DEF.keys) sizes.push_back(key_width(*k) + 4);
  const std::string path = fuzz::put_file("PAYMENTS.KEY", data, size);
  KeyFile kf;
  if (!kf.open(path, PAY::DEF.layout_hash(), sizes).ok()) return 0;
  const size_t most = size / fmt::kPageSize * fmt::kPageSize + 1;  // entries the pages could hold
  for (int k = 0; k < int(sizes.size()); ++k) {
    size_t steps = 0;
    std::string some;
    for (KeyFile::Pos p = kf.first(k); p.valid(); p = kf.next(k, p)) {
      if (++steps > most) std::abort();  // a walk that goes round
      if (steps == 3) some.assign(kf.entry(k, p));
    }
    steps = 0;
    for (KeyFile::Pos p = kf.last(k); p.valid(); p = kf.prev(k, p))
      if (++steps > most) std::abort();
    if (!some.empty()) {
      (void)kf.lower_bound(k, some);
      const KeyFile::Pos q = kf.upper_bound(k, some);
      if (q.valid()) (void)kf.prev(k, q);
      (void)kf.erase(k, some);
      (void)kf.insert(k, some);
    }
  }
  std::vector<std::string> problems;
  kf.verify(problems);
  return 0;
}
