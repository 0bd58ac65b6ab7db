// Field types of the record store and the value conventions every data file
// shares: packed decimals, day-number dates, picture strings, the blank /
// lowest / highest fills and the space-insensitive string comparison.
//
// Who calls it: the file catalogue (record/catalogue.*), the record engine
// (key encoding) and every program procedure through the typed accessors of
// record/record.h. It owns nothing; all functions work on caller buffers.
//
// Packed decimal layout (DECIMAL(t,p), (t + 2) div 2 bytes), documented with
// the other on-disk formats in record/format.md:
//   nibble 0 (high nibble of byte 0) is the sign: 0x0 positive, 0xF negative;
//   the remaining nibbles hold the digits, most significant first, right
//   aligned (an even t leaves one leading pad nibble, always 0).
//   So all-zero bytes are +0, the blank value.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brax {

enum class FieldType : uint8_t {
  String,   // STRING(n): n characters, space padded
  Picture,  // picture STRING: a number or pattern stored as its picture shows it
  Decimal,  // DECIMAL(t,p): packed decimal
  Long,     // LONG: signed 32-bit little-endian (dates are day numbers)
  Short,    // SHORT: signed 16-bit little-endian
  Byte,     // BYTE: unsigned 8-bit
  Group,    // GROUP: a named span over the fields that follow it
};

// One field of a record layout. Widths and offsets are in bytes.
struct FieldDef {
  const char* name;     // without the prefix, e.g. "CASH" for PAY:CASH
  FieldType type;
  uint32_t offset;
  uint32_t width;
  uint8_t digits = 0;   // DECIMAL: total digits t
  uint8_t places = 0;   // DECIMAL and numeric pictures: decimal places p
  const char* picture = "";  // Picture: "N7.2", "N05", "(###)###-####"...
};

// ---- Packed decimals -----------------------------------------------------

constexpr uint32_t packed_width(int digits) { return uint32_t(digits + 2) / 2; }

// Largest magnitude (in units of 10^-places) a DECIMAL of `digits` can hold.
int64_t decimal_limit(int digits);

// Decodes a packed decimal; nullopt when a nibble is not a digit or the sign
// nibble is unknown (bytes from disk are not trusted).
std::optional<int64_t> unpack_decimal(std::span<const uint8_t> bytes, int digits);

// Encodes `units`; false (and the bytes untouched) when out of range.
[[nodiscard]] bool pack_decimal(std::span<uint8_t> bytes, int digits, int64_t units);

// ---- Day numbers ---------------------------------------------------------

// Day number of a calendar date: days since 28 December 1800, so 1 January
// 1801 is 4. A year below 100 is 1900 + year. nullopt for an invalid date or
// one outside 1801..2099.
std::optional<int32_t> day_number(int year, int month, int day);

struct CivilDate {
  int year;
  int month;
  int day;
};
// Calendar date of a day number (> 0).
CivilDate civil_date(int32_t day_number);

// Today's day number: the setting BRAXEN_TODAY=YYYY-MM-DD when it is given
// (tests, re-running a day), else the system clock's local date.
int32_t today_day_number();

// Two-digit years typed or read as text fall in a 100-year window: 00..49
// are 2000..2049 and 50..99 are 1950..1999, so a shop entering "12/12/26"
// gets 2026 and "07/04/95" still means 1995.
constexpr int kCenturyPivot = 50;

// "MM/DD/YY" of a day number; eight spaces for 0 (no date).
std::string date_text(int32_t day_number);
// Parses "MM/DD/YY" (or "MM/DD/YYYY", and "M/D/YY" forms). Blank text is 0.
// nullopt when the text is not a valid date.
std::optional<int32_t> parse_date_text(std::string_view text);
// ISO "YYYY-MM-DD" both ways (the data tool's CSV form); empty means 0.
std::string iso_date(int32_t day_number);
std::optional<int32_t> parse_iso_date(std::string_view text);

// ---- Picture strings -----------------------------------------------------

// A numeric record picture such as N7.2, N05, N_05, N10, N_7.2.
struct NumericPicture {
  int width = 0;
  int places = 0;
  bool zero_fill = false;   // N05: leading zeros
  bool blank_zero = false;  // N_...: a zero value is stored as spaces
};
// nullopt for pattern pictures such as "(###)###-####".
std::optional<NumericPicture> parse_numeric_picture(std::string_view picture);

// Formats `units` (scaled by 10^places) as the picture stores it; nullopt
// when it does not fit the width.
std::optional<std::string> format_numeric(const NumericPicture& pic, int64_t units);
// Reads stored picture text back as a number scaled by 10^places. Blank text
// is 0; nullopt for text that is not a number.
std::optional<int64_t> parse_numeric(const NumericPicture& pic, std::string_view text);

// Fills the digit positions ('#' and '<') of a pattern picture with `digits`
// in order; other picture characters are copied. Missing digits are spaces.
std::string apply_pattern(std::string_view picture, std::string_view digits);

// ---- Checking stored bytes ------------------------------------------------

// Why field `f` of `record` (bytes read from disk) holds no value of its
// type: "" when it does. Packed decimals must have digit nibbles and a known
// sign, numeric pictures a number as their picture stores it; strings,
// pattern pictures and integers hold any bytes.
std::string field_encoding_problem(const FieldDef& f, std::span<const uint8_t> record);

// The same test over many records of one layout (whole-file checks and
// exports): each field's rule is prepared once, and only packed decimals and
// numeric pictures, the fields that can hold no value, are looked at.
class EncodingCheck {
 public:
  // REQUIRES: every field lies within the records later given to sound().
  explicit EncodingCheck(std::span<const FieldDef* const> fields);
  // True when field_encoding_problem() is "" for every field.
  bool sound(std::span<const uint8_t> record) const;

 private:
  struct Rule {
    uint32_t offset;                    // of the field in the record
    uint32_t width;                     // bytes
    uint8_t digits;                     // DECIMAL: total digits
    std::optional<NumericPicture> pic;  // numeric picture; none: a DECIMAL
  };
  std::vector<Rule> rules_;  // the fields that need a look, in record order
};

// ---- Strings -------------------------------------------------------------

// Compares as the system does: over the shorter length, then the rest of the
// longer one against spaces. Case-sensitive. <0, 0, >0.
int compare_text(std::string_view a, std::string_view b);
// The text without trailing spaces.
std::string_view rtrim(std::string_view s);

// The three fills of a field or record.
enum class Fill : int8_t { Lowest = -1, Blank = 0, Highest = 1 };

// Fills one field's bytes as `fill` requires for its type.
void fill_field(const FieldDef& f, std::span<uint8_t> record, Fill fill);

}  // namespace brax
