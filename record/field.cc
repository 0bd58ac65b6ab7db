/*
 * Converts field values between their stored bytes and program values, for key positioning and
 * record checks. Packed decimals keep a sign nibble followed by digit nibbles; dates are day
 * numbers in which 1 January 1801 is day 4, printed as MM/DD/YY or ISO text; numeric pictures such
 * as N_09.2 map an integer count of the smallest unit to fixed-width text and back. compare_text
 * orders blank-padded text as if both sides had equal length, and fill_field writes blank, lowest
 * or highest values using the same decimal limits as pack_decimal. EncodingCheck gathers a
 * record's decimal and picture fields once, then tests whole records without computing any value.
 */
#include "record/field.h"

#include <cassert>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <iterator>

namespace brax {

// ---- Packed decimals -----------------------------------------------------

int64_t decimal_limit(int digits) {
  // Largest magnitude a field of that many decimal digits holds, 10^digits - 1: 5 digits gives
  // 99999. The table covers 0 to 18 digits; a negative count falls to the loop, which does not
  // run, and gives 0.
  static constexpr int64_t kLimits[] = {0,
                                        9,
                                        99,
                                        999,
                                        9999,
                                        99999,
                                        999999,
                                        9999999,
                                        99999999,
                                        999999999,
                                        9999999999,
                                        99999999999,
                                        999999999999,
                                        9999999999999,
                                        99999999999999,
                                        999999999999999,
                                        9999999999999999,
                                        99999999999999999,
                                        999999999999999999};
  if (digits >= 0 && digits < int(std::size(kLimits))) return kLimits[digits];
  int64_t v = 1;
  for (int i = 0; i < digits; ++i) v *= 10;
  return v - 1;
}

std::optional<int64_t> unpack_decimal(std::span<const uint8_t> bytes, int digits) {
  assert(bytes.size() == packed_width(digits));
  // The sign nibble, then a digit in every nibble after it, two a byte.
  const uint8_t sign = bytes[0] >> 4, first = bytes[0] & 0x0F;
  if ((sign != 0x0 && sign != 0xF) || first > 9) return std::nullopt;
  int64_t v = first;
  for (size_t i = 1; i < bytes.size(); ++i) {
    const uint8_t hi = bytes[i] >> 4, lo = bytes[i] & 0x0F;
    if (hi > 9 || lo > 9) return std::nullopt;
    v = v * 100 + hi * 10 + lo;
  }
  if (v > decimal_limit(digits)) return std::nullopt;  // pad nibble set
  return sign == 0xF ? -v : v;
}

bool pack_decimal(std::span<uint8_t> bytes, int digits, int64_t units) {
  assert(bytes.size() == packed_width(digits));
  const int64_t limit = decimal_limit(digits);
  // Both limits themselves are accepted, so fill_field can store -limit and +limit.
  if (units > limit || units < -limit) return false;
  std::memset(bytes.data(), 0, bytes.size());
  // A zero therefore never carries sign F.
  if (units == 0) return true;  // every nibble 0, the sign too (a cleared record)
  uint64_t mag = units < 0 ? uint64_t(-units) : uint64_t(units);
  const uint32_t nibbles = uint32_t(bytes.size()) * 2;
  // Fills digit nibbles from the last back to nibble 1, lowest digit first; nibble 0 stays for the
  // sign. Odd nibbles are the low half of byte n/2, even ones the high half. Example: three bytes
  // and -123 give nibbles 5, 4, 3 = 3, 2, 1, bytes 00 01 23, and the sign makes F0 01 23.
  for (uint32_t n = nibbles - 1; n >= 1; --n) {
    const uint8_t d = uint8_t(mag % 10);
    mag /= 10;
    if (n & 1)
      bytes[n / 2] |= d;
    else
      bytes[n / 2] |= uint8_t(d << 4);
  }
  if (units < 0) bytes[0] |= 0xF0;
  return true;
}

// ---- Day numbers ---------------------------------------------------------

namespace {
// Days before each month of a common year, indexed from 1; index 0 is unused.
constexpr int kDaysBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int days_in_month(int y, int m) {
  static constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m];
}
}  // namespace

std::optional<int32_t> day_number(int y, int m, int d) {
  // Years below 100 are taken as 19xx, so 99 means 1999.
  if (y < 100) y += 1900;
  if (y < 1801 || y > 2099 || m < 1 || m > 12 || d < 1 || d > days_in_month(y, m))
    return std::nullopt;
  // Each whole year since 1801 counts 1461/4 days, so every fourth year brings a leap day: after
  // three years the sum is 1095, after four 1461. The +3 makes 1 January 1801 day 4.
  int32_t n = ((y - 1801) * 1461) / 4 + kDaysBefore[m] + d + 3;
  // 1900 was no leap year, but the 1461/4 average counted a day for it, so later years lose that
  // day.
  if (y > 1900) n -= 1;
  // This year's own 29 February counts only once March has begun.
  if (m > 2 && leap(y)) n += 1;
  return n;
}

CivilDate civil_date(int32_t n) {
  // Day 4 is 1 January 1801; the calendar is proleptic Gregorian, so convert
  // through days since 1 March of year 0 (era arithmetic).
  constexpr int64_t kDay4 = 657742;  // days from 0000-03-01 to 1801-01-01
  // z counts days from 1 March of year 0; era is its 400-year block of 146097 days, the division
  // rounded down for negative z.
  int64_t z = int64_t(n) - 4 + kDay4;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The year within the era corrects the 365-day estimate for leap days at 4, 100 and 400 years;
  // doy is the day from 1 March, and mp the month from March, 0 to 11.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  // mp 10 and 11 are January and February, which fall in the next calendar year, so the year gains
  // one for them.
  const int y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
  // Example: n = 4 gives z = 657742, era 4, doe 73354, yoe 200, doy 306, mp 10, so day 1, month 1,
  // year 1801.
  return {y, m, d};
}

int32_t today_day_number() {
  // BRAXEN_TODAY, in ISO form, overrides the clock; a blank or unreadable value parses to 0 or
  // nothing and falls through to the local date.
  if (const char* t = std::getenv("BRAXEN_TODAY"))
    if (auto d = parse_iso_date(t); d && *d > 0) return *d;
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return *day_number(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

namespace {
// Writes only the last two digits, so 123 gives "23".
void put2(std::string& s, int v) {
  s.push_back(char('0' + (v / 10) % 10));
  s.push_back(char('0' + v % 10));
}
// The whole text must be a number: "12x" and the empty string give nothing.
std::optional<int> parse_int(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}
// Strips blanks at both ends; other whitespace stays.
std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return rtrim(s);
}
}  // namespace

std::string date_text(int32_t n) {
  // A zero or negative day number is an empty date and prints as eight blanks.
  if (n <= 0) return std::string(8, ' ');
  // A report prints the same few dates line after line.
  thread_local int32_t last_n = 0;
  thread_local char last[8];
  if (n == last_n) return std::string(last, 8);
  // Example: day 4 prints as 01/01/01.
  const CivilDate c = civil_date(n);
  std::string s;
  put2(s, c.month);
  s.push_back('/');
  put2(s, c.day);
  s.push_back('/');
  put2(s, c.year % 100);
  if (s.size() == 8) {
    std::memcpy(last, s.data(), 8);
    last_n = n;
  }
  return s;
}

std::optional<int32_t> parse_date_text(std::string_view text) {
  text = trim(text);
  // A blank date reads as day 0, the empty date.
  if (text.empty()) return 0;
  const size_t a = text.find('/');
  if (a == std::string_view::npos) return std::nullopt;
  const size_t b = text.find('/', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  auto m = parse_int(text.substr(0, a));
  auto d = parse_int(text.substr(a + 1, b - a - 1));
  std::string_view ys = text.substr(b + 1);
  auto y = parse_int(ys);
  // Month and day may have any digit count; the year must be two or four digits.
  if (!m || !d || !y || (ys.size() != 2 && ys.size() != 4)) return std::nullopt;
  int year = *y;
  // Two-digit years below kCenturyPivot are in the 2000s, the rest in the 1900s; day_number then
  // checks the whole date and the 1801–2099 range.
  if (ys.size() == 2) year += year < kCenturyPivot ? 2000 : 1900;
  return day_number(year, *m, *d);
}

std::string iso_date(int32_t n) {
  if (n <= 0) return {};
  const CivilDate c = civil_date(n);
  std::string s = std::to_string(c.year);
  s.push_back('-');
  put2(s, c.month);
  s.push_back('-');
  put2(s, c.day);
  return s;
}

std::optional<int32_t> parse_iso_date(std::string_view text) {
  text = trim(text);
  if (text.empty()) return 0;
  // Exactly YYYY-MM-DD after trimming.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto y = parse_int(text.substr(0, 4));
  auto m = parse_int(text.substr(5, 2));
  auto d = parse_int(text.substr(8, 2));
  // Years below 1801 are refused here, before day_number could read a year under 100 as 19xx.
  if (!y || !m || !d || *y < 1801) return std::nullopt;
  return day_number(*y, *m, *d);
}

// ---- Picture strings -----------------------------------------------------

std::optional<NumericPicture> parse_numeric_picture(std::string_view p) {
  // A picture is 'N', an optional '_' for blank when zero, an optional '0' for zero fill, a width
  // of 1 to 31, and an optional '.' with places below the width. Example: N_09.2 is blank-zero and
  // zero-filled, width 9 with 2 places.
  if (p.size() < 2 || p[0] != 'N') return std::nullopt;
  NumericPicture pic;
  size_t i = 1;
  if (p[i] == '_') {
    pic.blank_zero = true;
    ++i;
  }
  // A '0' means zero fill only when more characters follow; alone it is read as the width and
  // refused.
  if (i < p.size() && p[i] == '0' && i + 1 < p.size()) {
    pic.zero_fill = true;
    ++i;
  }
  const size_t dot = p.find('.', i);
  auto w = parse_int(p.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i));
  if (!w || *w <= 0 || *w > 31) return std::nullopt;
  pic.width = *w;
  if (dot != std::string_view::npos) {
    auto pl = parse_int(p.substr(dot + 1));
    if (!pl || *pl < 0 || *pl >= pic.width) return std::nullopt;
    pic.places = *pl;
  }
  return pic;
}

// units counts the smallest unit, 10^-places: with 2 places, 1234 prints as 12.34.
std::optional<std::string> format_numeric(const NumericPicture& pic, int64_t units) {
  if (units == 0 && pic.blank_zero) return std::string(size_t(pic.width), ' ');
  const bool neg = units < 0;
  uint64_t mag = neg ? uint64_t(-units) : uint64_t(units);
  std::string digits = std::to_string(mag);
  if (pic.places > 0) {
    // Too few digits get leading zeros so one stays before the point: -5 with 2 places becomes
    // 0.05, then -0.05.
    if (int(digits.size()) <= pic.places) digits.insert(0, size_t(pic.places + 1 - int(digits.size())), '0');
    digits.insert(digits.size() - size_t(pic.places), ".");
  }
  if (neg) digits.insert(0, "-");
  // Refused when sign, digits and point do not fit the width.
  if (int(digits.size()) > pic.width) return std::nullopt;
  const size_t pad = size_t(pic.width) - digits.size();
  if (pic.zero_fill) {
    // Leading zeros go between the sign and the digits.
    digits.insert(neg ? 1 : 0, pad, '0');
    return digits;
  }
  // Otherwise padded with leading blanks: -0.05 in width 6 is " -0.05", or "-00.05" with zero
  // fill.
  return std::string(pad, ' ') + digits;
}

std::optional<int64_t> parse_numeric(const NumericPicture& pic, std::string_view text) {
  text = trim(text);
  // Blank text is zero.
  if (text.empty()) return 0;
  bool neg = false;
  // Only a leading minus counts as a sign.
  if (text.front() == '-') {
    neg = true;
    text.remove_prefix(1);
  }
  int64_t units = 0;
  int frac = -1;  // digits seen after the point; -1 before it
  bool any = false;
  for (char c : text) {
    if (c == '.') {
      if (frac >= 0) return std::nullopt;
      frac = 0;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    any = true;
    if (frac >= 0) {
      if (frac >= pic.places) continue;  // extra decimals are cut off
      ++frac;
    }
    // Stops before units * 10 + 9 could pass INT64_MAX.
    if (units > (INT64_MAX - 9) / 10) return std::nullopt;
    units = units * 10 + (c - '0');
  }
  // A lone minus or point has no digits and is refused.
  if (!any) return std::nullopt;
  // Scales up by the places not given: with 2 places "1.5" reads 15, then 150; "1.239" stops at
  // 123.
  for (int f = frac < 0 ? 0 : frac; f < pic.places; ++f) units *= 10;
  return neg ? -units : units;
}

// Each '#' or '<' in the picture takes the next digit in order; once the digits run out they
// become blanks, and digits beyond the last placeholder are dropped. Example: "##-##" with "123"
// gives "12-3 ".
std::string apply_pattern(std::string_view picture, std::string_view digits) {
  std::string out(picture);
  size_t k = 0;
  for (char& c : out) {
    if (c == '#' || c == '<') c = k < digits.size() ? digits[k++] : ' ';
  }
  return out;
}

// ---- Strings -------------------------------------------------------------

std::string_view rtrim(std::string_view s) {
  // Eight blanks at a time first: fields are mostly blank at their end.
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  while (s.size() >= 8) {
    uint64_t tail;
    std::memcpy(&tail, s.data() + s.size() - 8, 8);
    if (tail != kBlanks) break;
    s.remove_suffix(8);
  }
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

int compare_text(std::string_view a, std::string_view b) {
  // Bytes compare unsigned over the common length; after that the longer side's tail is compared
  // with blanks, so trailing blanks do not count: "AB" equals "AB  ", and a tail byte below a
  // blank sorts the longer side first.
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = uint8_t(a[i]), y = uint8_t(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  std::string_view rest = a.size() > n ? a.substr(n) : b.substr(n);
  const int sign = a.size() > n ? 1 : -1;
  for (char c : rest) {
    if (uint8_t(c) != ' ') return uint8_t(c) < ' ' ? -sign : sign;
  }
  return 0;
}

// Blank gives spaces in text fields and zero in numeric ones; Lowest and Highest give the smallest
// and largest value each type stores, for positioning a key before or after every real value.
void fill_field(const FieldDef& f, std::span<uint8_t> rec, Fill fill) {
  assert(f.offset + f.width <= rec.size());
  std::span<uint8_t> b = rec.subspan(f.offset, f.width);
  switch (f.type) {
    case FieldType::String:
    case FieldType::Picture:
    case FieldType::Group:
      std::memset(b.data(), fill == Fill::Blank ? ' ' : fill == Fill::Lowest ? 0x00 : 0xFF, b.size());
      return;
    case FieldType::Decimal: {
      const int64_t lim = decimal_limit(f.digits);
      const bool ok = pack_decimal(b, f.digits, fill == Fill::Blank ? 0 : fill == Fill::Lowest ? -lim : lim);
      // ±limit comes from the same decimal_limit that pack_decimal checks against, so this cannot
      // fail.
      assert(ok);
      (void)ok;
      return;
    }
    case FieldType::Long: {
      const int32_t v = fill == Fill::Blank ? 0 : fill == Fill::Lowest ? INT32_MIN : INT32_MAX;
      std::memcpy(b.data(), &v, 4);
      return;
    }
    case FieldType::Short: {
      const int16_t v = fill == Fill::Blank ? 0 : fill == Fill::Lowest ? INT16_MIN : INT16_MAX;
      std::memcpy(b.data(), &v, 2);
      return;
    }
    case FieldType::Byte:
      // A byte has no blank value; Blank and Lowest both give 0.
      b[0] = fill == Fill::Highest ? 0xFF : 0;
      return;
  }
}

// Returns what is wrong with the field, or an empty string when it reads back; only decimals and
// pictures that parse as numeric are checked, so any other field passes.
std::string field_encoding_problem(const FieldDef& f, std::span<const uint8_t> record) {
  if (size_t(f.offset) + f.width > record.size()) return "lies outside the record";
  const auto bytes = record.subspan(f.offset, f.width);
  if (f.type == FieldType::Decimal) {
    if (!unpack_decimal(bytes, f.digits)) return "is not a packed decimal (a nibble is not a digit or sign)";
  } else if (f.type == FieldType::Picture) {
    if (const auto pic = parse_numeric_picture(f.picture)) {
      const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      if (!parse_numeric(*pic, text)) return std::string("is not a number of picture ") + f.picture;
    }
  }
  return "";
}

// Keeps only decimal and numeric-picture fields, with the offset and width needed to find them, so
// sound() need not look at field definitions again.
EncodingCheck::EncodingCheck(std::span<const FieldDef* const> fields) {
  for (const FieldDef* f : fields) {
    if (f->type == FieldType::Decimal) {
      rules_.push_back({f->offset, f->width, f->digits, std::nullopt});
    } else if (f->type == FieldType::Picture) {
      // A picture that does not parse as numeric gets no rule, as in field_encoding_problem.
      if (auto pic = parse_numeric_picture(f->picture)) rules_.push_back({f->offset, f->width, 0, pic});
    }
  }
}

bool EncodingCheck::sound(std::span<const uint8_t> record) const {
  for (const Rule& r : rules_) {
    // A rule lying outside the record fails the whole record.
    if (size_t(r.offset) + r.width > record.size()) return false;
    const uint8_t* b = record.data() + r.offset;
    if (r.pic) {
      // What parse_numeric() takes, without computing the value: spaces, an
      // optional minus, digits with at most one point, spaces. Only a long
      // run of digits needs the full reading (it may not fit).
      const char* t = reinterpret_cast<const char*>(b);
      uint32_t i = 0, digits = 0;
      bool point = false;
      for (uint64_t w; i + 8 <= r.width; i += 8) {  // padding, eight bytes at a time
        std::memcpy(&w, t + i, 8);
        if (w != 0x2020202020202020ull) break;
      }
      while (i < r.width && t[i] == ' ') ++i;
      if (i == r.width) continue;  // blank: zero
      if (t[i] == '-') ++i;
      for (; i < r.width && t[i] != ' '; ++i) {
        if (t[i] >= '0' && t[i] <= '9')
          ++digits;
        else if (t[i] == '.' && !point)
          point = true;
        else
          return false;
      }
      for (; i < r.width; ++i)
        if (t[i] != ' ') return false;
      // A lone minus or point is refused, as parse_numeric does.
      if (digits == 0) return false;
      // Past 18 digits the value may not fit in int64, so parse_numeric, which refuses overflow,
      // decides.
      if (digits > 18 && !parse_numeric(*r.pic, std::string_view(t, r.width))) return false;
      continue;
    }
    // Sign nibble 0 or F, every other nibble a digit, and an even digit
    // count's pad nibble 0 (as unpack_decimal() reads them).
    const uint8_t sign = b[0] >> 4;
    if ((sign != 0x0 && sign != 0xF) || (b[0] & 0x0F) > 9) return false;
    // With an even digit count, the low nibble of the first byte is that pad nibble.
    if ((r.digits & 1) == 0 && (b[0] & 0x0F) != 0) return false;
    for (uint32_t i = 1; i < r.width; ++i)
      if ((b[i] & 0x0F) > 9 || (b[i] >> 4) > 9) return false;
  }
  return true;
}

}  // namespace brax
