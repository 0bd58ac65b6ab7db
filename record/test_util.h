// Helpers shared by the record store's tests: a fresh temporary data
// directory per test, and small record builders.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "record/engine.h"
#include "record/format.h"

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

// Damages record `pos` (from 1) of an unenciphered file in `dir`: its
// slot's state byte becomes one no slot has. Close the file first.
inline void damage_record(const std::string& dir, const FileDef& def, uint32_t pos) {
  const int fd = ::open((dir + "/" + def.file_name).c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const off_t at = off_t(fmt::kDataHeaderSize) + off_t(pos - 1) * off_t(fmt::kSlotOverhead + def.record_length);
  const char bad = 'X';
  EXPECT_EQ(::pwrite(fd, &bad, 1, at), 1);
  ::close(fd);
}

}  // namespace brax::testing
