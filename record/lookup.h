// Lookups by value that a listing repeats: the customer of every claim,
// the city of every customer's zip. A KeyedLookup reads a file by a key of
// one text field, as GET by that key does, and remembers what it read for
// the rest of its life, so a value met again costs no read.
//
// Who uses it: report procedures, for the length of one run (a run reads
// without holds; a record another station changes meanwhile may show as
// it was at its first lookup, as it would had the run reached it first).
// It keeps at most `capacity` values: beyond that it starts afresh, so its
// memory stays bounded whatever the size of the files.
//
// A file of at most capacity / 2 records (the orders, the cities of a
// small shop, an empty file) is read whole at the first lookup, and a value
// it does not hold is then answered without a read for as long as no
// station changes the file (File::change_mark); after a change, values
// not met before are read one by one again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "record/engine.h"

namespace brax {

class KeyedLookup {
 public:
  // REQUIRES: `key` is a key of `file` made of one field.
  KeyedLookup(File& file, const KeyDef& key, size_t capacity = 4096);

  // The record whose key field holds `value` (compared as the key compares
  // text) into the file's buffer; false, and the buffer cleared, when
  // there is none or it cannot be read. Does not move the key sequence.
  bool find(std::string_view value);

  size_t reads() const { return reads_; }  // lookups that went to the file (reading it whole: one)

 private:
  void read_whole();

  // The value as the key holds it ("Smith" is "SMITH"), from `probe_`,
  // a blank record with only the key field set.
  const std::string& key_of(std::string_view value);

  File& file_;
  const KeyDef& key_;
  size_t capacity_;
  size_t reads_ = 0;
  std::optional<Record> probe_;
  std::string k_;
  bool tried_whole_ = false;
  uint64_t whole_mark_ = 0;  // the file's change mark when read whole; 0: not read whole
  std::unordered_map<std::string, std::optional<Record>> seen_;  // by key text
};

// Lookups whose values mostly come in the order of the key they look up
// (the contract of each certificate, in certificate order): instead of a
// search for every value, the lookup reads the key's entries a window at a
// time (File::key_entries, one lock for 256 entries) and answers from the
// window while no station changes the file, reading a record only for a
// value the file holds. A value outside the window starts a new window
// there. It answers as GET by the key would (the first record with the
// value), and does not move the key sequence.
class OrderedLookup {
 public:
  // REQUIRES: `key` is a key of `file` made of one field.
  OrderedLookup(File& file, const KeyDef& key);

  // As KeyedLookup::find.
  bool find(std::string_view value);

 private:
  const std::string& key_of(std::string_view value);  // as KeyedLookup's
  bool covers(const std::string& k) const;
  bool get(std::string_view value);

  static constexpr size_t kWindow = 256;
  File& file_;
  const KeyDef& key_;
  std::vector<File::KeyEntry> window_;  // every entry from `from_` on, in key order
  std::string from_;
  bool at_end_ = false;   // no entry follows the window's last
  uint64_t mark_ = 0;     // the file's change mark when read; 0: no window
  bool failed_ = false;   // the keys could not be read: every value is searched for
  std::optional<Record> probe_;
  std::string k_, got_;
};

}  // namespace brax
