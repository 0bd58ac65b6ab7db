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
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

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

  size_t reads() const { return reads_; }  // lookups that went to the file

 private:
  File& file_;
  const KeyDef& key_;
  size_t capacity_;
  size_t reads_ = 0;
  std::unordered_map<std::string, std::optional<Record>> seen_;  // by key text
};

}  // namespace brax
