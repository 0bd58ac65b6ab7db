// Writes a target's seed inputs into a directory, for libFuzzer:
//   fuzz_keyfile_seeds corpus/keyfile && fuzz_keyfile corpus/keyfile
#include <cstdio>
#include <fstream>

#include "fuzz/fuzz.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  int i = 0;
  for (const std::string& s : brax_fuzz_seeds())
    std::ofstream(std::string(argv[1]) + "/seed-" + std::to_string(i++), std::ios::binary)
        .write(s.data(), std::streamsize(s.size()));
  return 0;
}
