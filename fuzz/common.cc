/*
 * Keeps one scratch directory for this process under the system temp path, made on the first call
 * and removed at exit, and writes, reads and empties files in it for the fuzz targets.
 */
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz.h"

namespace brax::fuzz {

const std::string& scratch_dir() {
  // Never destroyed: the exit handler below still needs it.
  static const std::string* dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "braxen-fuzz-XXXXXX").string();
    // mkdtemp fills in the six X characters in place, so tmpl then holds the real name; if the
    // directory cannot be made, the run aborts.
    if (!::mkdtemp(tmpl.data())) std::abort();
    auto* d = new std::string(tmpl);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch_dir(), ec);
    });
    return d;
  }();
  return *dir;
}

std::string put_file(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = scratch_dir() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return path;
}

std::string get_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void clear_scratch() {
  std::error_code ec;
  // Errors land in ec instead of throwing, so a missing entry ends quietly; only the contents are
  // removed, and the directory itself stays.
  for (const auto& e : std::filesystem::directory_iterator(scratch_dir(), ec)) std::filesystem::remove_all(e.path(), ec);
}

}  // namespace brax::fuzz
