// A small mutation driver for the fuzz targets when libFuzzer is not used:
// runs every seed (brax_fuzz_seeds() and the files of any directories
// given), then mutated copies of them (bit flips, byte values, cut, copy,
// splice) until the time or run budget is spent. The sanitizers of the test
// build report what goes wrong; the input of a run that dies is written to
// crash-<name> in the current directory first.
//
//   fuzz_keyfile [--seconds N] [--runs N] [--seed N] [DIR...]
#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fuzz/fuzz.h"

extern "C" void __sanitizer_set_death_callback(void (*)(void)) __attribute__((weak));

namespace {

std::string g_current;  // the input being run
std::string g_name;

void write_crash() {
  std::ofstream("crash-" + g_name, std::ios::binary).write(g_current.data(), std::streamsize(g_current.size()));
  std::fprintf(stderr, "fuzz: the failing input is in crash-%s\n", g_name.c_str());
}

void run(const std::string& input) {
  g_current = input;
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(g_current.data()), g_current.size());
}

std::string mutate(const std::vector<std::string>& pool, std::mt19937_64& rng) {
  std::string s = pool[rng() % pool.size()];
  const int steps = 1 + int(rng() % 4);
  for (int i = 0; i < steps; ++i) {
    const size_t n = s.size();
    switch (rng() % 7) {
      case 0:  // flip a bit
        if (n) s[rng() % n] ^= char(1u << (rng() % 8));
        break;
      case 1:  // an interesting byte
        if (n) s[rng() % n] = "\x00\x01\x7f\x80\xff\x10\x20"[rng() % 7];
        break;
      case 2:  // an interesting 16- or 32-bit value
        if (n >= 4) {
          static const uint32_t vals[] = {0, 1, 0xFFFF, 0xFFFFFFFF, 0x7FFFFFFF, 4096, 65535, 2};
          const uint32_t v = vals[rng() % 8];
          std::memcpy(&s[rng() % (n - 3)], &v, rng() % 2 ? 2 : 4);
        }
        break;
      case 3:  // cut
        if (n) s.erase(rng() % n, 1 + rng() % std::min<size_t>(n, 64));
        break;
      case 4:  // copy a piece elsewhere
        if (n > 8) {
          const size_t from = rng() % n, len = 1 + rng() % std::min<size_t>(n - from, 64);
          s.insert(rng() % n, s.substr(from, len));
        }
        break;
      case 5:  // splice with another input
        if (n) {
          const std::string& o = pool[rng() % pool.size()];
          if (!o.empty()) s = s.substr(0, rng() % n) + o.substr(rng() % o.size());
        }
        break;
      default:  // random bytes
        if (n) s[rng() % n] = char(rng());
        break;
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  g_name = argv[0];
  if (const size_t slash = g_name.rfind('/'); slash != std::string::npos) g_name.erase(0, slash + 1);
  double seconds = 10;
  long runs = -1;
  uint64_t seed = 20261213;
  std::vector<std::string> pool = brax_fuzz_seeds();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--runs" && i + 1 < argc) runs = std::atol(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (DIR* d = ::opendir(a.c_str())) {
      while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(a + "/" + e->d_name, std::ios::binary);
        pool.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      ::closedir(d);
    } else {
      std::fprintf(stderr, "usage: %s [--seconds N] [--runs N] [--seed N] [DIR...]\n", argv[0]);
      return 2;
    }
  }
  if (pool.empty()) pool.emplace_back();
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(write_crash);
  for (const std::string& s : pool) run(s);
  std::mt19937_64 rng(seed);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long done = long(pool.size());
  for (; runs < 0 ? std::chrono::steady_clock::now() < until : done < runs; ++done) run(mutate(pool, rng));
  std::printf("%s: %ld runs, %zu seeds, no failure\n", g_name.c_str(), done, pool.size());
  return 0;
}
