// Record layouts: what a data file is (name, prefix, fields, keys, memo) and
// the record buffer through which programs read and write its fields.
//
// Each data file is defined once, in record/catalogue.h, as a namespace named
// by its prefix holding one constant per field and key (PAY::CASH,
// PAY::BY_DATE) and a FileDef that lists them. The record engine
// (record/engine.h) works from the FileDef alone.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record/field.h"

namespace brax {

// A key: an ordering of a file by one or more of its fields.
struct KeyDef {
  const char* name;                           // "BY_DATE" (without prefix)
  std::span<const FieldDef* const> parts;     // components in order
  bool unique = false;                        // no two equal key values
  bool skip_blank = false;                    // records whose components are all
                                              // blank take no part in this key
};

// A data file's complete definition.
struct FileDef {
  const char* file_name;                      // "PAYMENTS.DAT"
  const char* prefix;                         // "PAY"
  uint32_t record_length;
  std::vector<const FieldDef*> fields;        // declaration order, groups included
  std::vector<const KeyDef*> keys;
  uint32_t memo_size = 0;                     // bytes of the memo, 0 = none
  const char* memo_name = "";                 // "WARR_CERT"
  bool enciphered = false;                    // stored under the owner password

  // Index of `k` in `keys`, or -1.
  int key_index(const KeyDef& k) const;
  // The field named `name` (without prefix, case-insensitive), or nullptr.
  const FieldDef* find_field(std::string_view name) const;
  // The key named "BY_DATE" or "PAY:BY_DATE" (case-insensitive), or -1.
  int find_key(std::string_view name) const;
  // Stable fingerprint of the record layout and keys; files remember it so a
  // file of another layout is refused instead of misread.
  uint64_t layout_hash() const;
};

// The record buffer of one file: exactly the record's bytes, plus the memo.
// Typed accessors convert between the stored form and program values.
class Record {
 public:
  explicit Record(const FileDef& def);

  const FileDef& def() const { return *def_; }
  std::span<uint8_t> bytes() { return bytes_; }
  std::span<const uint8_t> bytes() const { return bytes_; }
  std::string& memo() { return memo_; }
  const std::string& memo() const { return memo_; }

  // CLEAR of the record (and its memo) to a fill.
  void clear(Fill fill = Fill::Blank);
  void clear(const FieldDef& f, Fill fill = Fill::Blank) { fill_field(f, bytes_, fill); }

  // Text of a STRING, picture STRING or GROUP, trailing spaces kept.
  std::string_view raw(const FieldDef& f) const;
  // The text without trailing spaces.
  std::string text(const FieldDef& f) const;
  // Sets a STRING/picture/GROUP to `s`, space padded; longer text is cut.
  void set_text(const FieldDef& f, std::string_view s);

  // Numbers in units of 10^-places: DECIMAL, LONG, numeric pictures.
  // Damaged stored values read as 0.
  int64_t number(const FieldDef& f) const;
  // false (buffer unchanged) when the value does not fit the field.
  [[nodiscard]] bool set_number(const FieldDef& f, int64_t units);

  // LONG fields (dates).
  int32_t get_long(const FieldDef& f) const;
  void set_long(const FieldDef& f, int32_t v);

  bool operator==(const Record& o) const { return bytes_ == o.bytes_ && memo_ == o.memo_; }

 private:
  const FileDef* def_;
  std::vector<uint8_t> bytes_;  // the record, record_length bytes
  std::string memo_;            // the memo text, at most memo_size bytes
};

}  // namespace brax
