// Sorting key entries in a fixed memory budget, for whole-file key builds
// (rebuilding a file's keys, the data tool's import).
//
// Entries of every key of a file are added in any order. They collect in
// memory; when the budget is reached, each key's entries are sorted and
// written as one run to a temporary file (unnamed, so nothing is left
// behind when the process dies). Reading a key back merges its runs, the
// entries still in memory and, when given, one more source that is sorted
// already (the entries of an existing key file).
//
// Who calls it: the record engine (record/engine.cc). Not thread-safe, except
// that read() of different keys may run in parallel once finish() returned.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "record/status.h"

namespace brax {

class EntrySorter {
 public:
  // `sizes`: entry size of each key; `tmp_dir`: where runs are written;
  // `budget`: bytes of entries held in memory before a spill.
  EntrySorter(std::string tmp_dir, std::vector<uint32_t> sizes, size_t budget);
  ~EntrySorter();
  EntrySorter(const EntrySorter&) = delete;
  EntrySorter& operator=(const EntrySorter&) = delete;

  // Adds one entry of key `key` (entry size bytes).
  Status add(int key, std::string_view entry);
  // Sorts what is still in memory. REQUIRES: called once after the last add().
  Status finish();

  // Entries added for key `key`.
  uint64_t count(int key) const;
  // Number of runs written to disk so far (for tests and benchmarks).
  size_t spills() const { return spills_; }

  // A sorted source of entries besides the added ones: next() gives one
  // entry at a time, an empty view at the end.
  using Source = std::function<std::string_view()>;
  // Calls `out` with key `key`'s entries in ascending byte order, merged
  // with `extra` when given. Stops at the first error `out` returns.
  Status read(int key, const Source* extra, const std::function<Status(std::string_view)>& out) const;

 private:
  struct Key;
  Status spill();

  std::string dir_;                   // where run files are made
  size_t budget_;                     // bytes of entries kept in memory
  size_t held_ = 0;                   // bytes of entries now in memory
  size_t spills_ = 0;                 // runs written
  std::vector<std::unique_ptr<Key>> keys_;  // per key: memory part and runs
};

// An unnamed temporary file in `dir` (or, when the file system cannot make
// one, a named one removed at once); -1 on failure with errno set.
int make_temp_file(const std::string& dir);

}  // namespace brax
