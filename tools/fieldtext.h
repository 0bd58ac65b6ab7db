// Fields as CSV text: how the data tool writes a record's fields and reads
// them back. Text is UTF-8 outside and code page 437 inside; dates are
// YYYY-MM-DD (empty for none); DECIMALs and numeric pictures plain decimals
// such as -12.50; pattern pictures their stored text; trailing spaces are
// dropped. Exporting a record and importing the text gives the same bytes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record/layout.h"

namespace brax {

// CP437 bytes as UTF-8; bytes below 128 (control characters included, as
// printer codes hold them) stay as they are.
void append_utf8_text(std::string& out, std::string_view cp437);
// UTF-8 as CP437; false with `error` set for a character CP437 cannot hold
// or bytes that are not UTF-8.
bool cp437_text(std::string_view utf8, std::string& out, std::string& error);

// A field prepared for writing many records: its picture parsed once.
struct FieldFormat {
  explicit FieldFormat(const FieldDef& f);
  const FieldDef* field;
  std::optional<NumericPicture> pic;  // numeric pictures only
};

// Appends the CSV text (unquoted) of a field of the record `rec`.
void append_field_text(std::string& out, const FieldFormat& f, std::span<const uint8_t> rec);
void append_field_text(std::string& out, const FieldDef& f, const Record& r);
// The same as one CSV field: quoted when it must be.
void append_csv_field(std::string& out, const FieldFormat& f, std::span<const uint8_t> rec);

// Whole CSV rows of chosen fields for exports: each field's form prepared
// once, a row written straight into the caller's buffer. A row's fields are
// exactly what append_csv_field() gives for them, then the memo (as UTF-8,
// quoted when it must be), then a line feed. Safe to use from several
// threads at once.
class CsvRowWriter {
 public:
  CsvRowWriter(const std::vector<const FieldDef*>& columns, bool with_memo);
  // The most bytes write() gives for a row whose memo has `memo_len` bytes.
  size_t max_row(size_t memo_len) const { return fixed_max_ + (with_memo_ ? 3 * memo_len + 3 : 0); }
  // Writes the row at `p` and returns its end.
  // REQUIRES: room for max_row(memo.size()) bytes at `p`.
  char* write(char* p, std::span<const uint8_t> rec, std::string_view memo) const;

 private:
  char* write_field(char* p, const FieldFormat& f, std::span<const uint8_t> rec) const;
  std::vector<FieldFormat> cols_;  // the fields, in column order
  bool with_memo_;                 // the memo is the last column
  size_t fixed_max_ = 1;           // most bytes of the fields, commas and line end
};

// Sets field `f` of `r` from CSV text. Returns "" or the reason it cannot.
// Fields whose values are a fixed set (the Y/N flags, the setup's digit
// choices) take a value of the set in either case and store it upper-case;
// anything else is refused ("must be Y or N").
std::string set_field_text(const FieldDef& f, std::string_view text, Record& r);

// A field whose values are a fixed set of single characters.
struct FixedSet {
  const FieldDef* field;
  const char* values;        // the allowed characters, upper-case
  const char* words;         // for the reason of a refusal
  const char* empty_is = "";  // what an empty value stores; "" keeps it empty
};
// The fixed set of `f`, or nullptr when its values are free.
const FixedSet* fixed_set(const FieldDef& f);

// The values a record of `def` has before its row's columns are set: a
// payment imported without its DEPOSITED column (or with it empty) waits
// for the next deposit ("N"), so it is never left out of every deposit.
void set_import_defaults(const FileDef& def, Record& r);

}  // namespace brax
