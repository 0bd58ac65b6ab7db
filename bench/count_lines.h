// The lines of a report file, for the benchmarks' output: counted in
// blocks, so the count costs little beside the report it follows (the
// benchmark scripts time whole processes).
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace brax {

inline long lines_of(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::vector<char> block(1 << 16);
  long n = 0;
  for (size_t got; (got = std::fread(block.data(), 1, block.size(), f)) > 0;)
    n += std::count(block.begin(), block.begin() + long(got), '\n');
  std::fclose(f);
  return n;
}

}  // namespace brax
