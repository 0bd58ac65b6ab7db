// The benchmarks' shops hold only the files the benchmark imported; the
// others are made empty, as the suite's other programs would make them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "record/engine.h"

namespace brax {

// Makes `def`'s file in `dir` when it is not there; a file that is there is
// left alone (opening it here would also time the setup file's key
// derivation). False, with a message, when it cannot be made.
inline bool make_if_missing(const std::string& dir, const FileDef& def) {
  if (std::filesystem::exists(dir + "/" + def.file_name)) return true;
  Store s(dir);
  File f(s, def);
  if (f.create().ok()) return true;
  std::fprintf(stderr, "cannot make %s in %s: %s\n", def.file_name, dir.c_str(), s.error().c_str());
  return false;
}

}  // namespace brax
