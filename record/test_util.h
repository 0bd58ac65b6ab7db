// Helpers shared by the record store's tests: a fresh temporary data
// directory per test, and small record builders.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "record/engine.h"

namespace brax::testing {

// A temporary directory removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "braxen-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A store on `dir` with a fast key derivation (tests open files often).
inline Store test_store(const std::string& dir) {
  Store s(dir);
  s.kdf_iterations = 1000;
  return s;
}

// Creates and shares a file, failing the test when that does not work.
inline void create_and_share(File& f) {
  ASSERT_EQ(f.create().code(), kOk);
  ASSERT_EQ(f.share().code(), kOk);
}

}  // namespace brax::testing
