// The sealed setup file: SETUP.DAT and SETUP.MEM as bytes (the first two
// bytes give the length of the data file's part). Header checks, the key
// derivation bound, tags on record and memo: every damage must end in an
// error, never a crash or a record of garbage.
#include <cstring>

#include "fuzz/fuzz.h"
#include "fuzz/seeds.h"
#include "record/catalogue.h"

using namespace brax;

std::vector<std::string> brax_fuzz_seeds() {
  fuzz::clear_scratch();
  Store store(fuzz::scratch_dir());
  store.kdf_iterations = 2;  // each run derives the key again
  fuzz::make_setup(store);
  const std::string dat = fuzz::get_file(store.path_of("SETUP.DAT"));
  const std::string mem = fuzz::get_file(store.path_of("SETUP.MEM"));
  fuzz::clear_scratch();
  std::string seed(2, '\0');
  seed[0] = char(dat.size() & 0xFF), seed[1] = char(dat.size() >> 8);
  return {seed + dat + mem};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t split = std::min<size_t>(size - 2, size_t(data[0]) | size_t(data[1]) << 8);
  fuzz::clear_scratch();
  fuzz::put_file("SETUP.DAT", data + 2, split);
  fuzz::put_file("SETUP.MEM", data + 2 + split, size - 2 - split);
  Store store(fuzz::scratch_dir());
  store.lockwait(0);
  File f(store, SET::DEF);
  Status s = f.share();
  if (s == kKeysMustBeRebuilt) {
    f.close();
    if (!f.open().ok() && !f.is_open()) return 0;
    if (!f.build().ok()) return 0;
  } else if (!s.ok()) {
    return 0;
  }
  (void)f.get(1);
  std::vector<std::string> problems;
  (void)f.check(problems);
  return 0;
}
