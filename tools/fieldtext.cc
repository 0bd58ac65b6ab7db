/*
 * Converts between the stored bytes of record fields and text, in both directions. Going out, it
 * turns CP437 text into UTF-8, packed decimals and numeric pictures into plain decimals, and
 * day-number dates into YYYY-MM-DD, for display or for CSV. FieldFormat holds a field with its
 * numeric picture parsed once. CsvRowWriter builds these once per column, works out a worst-case
 * row size, and writes rows straight into the caller's buffer; less common forms fall back to
 * append_csv_field. Coming in, set_field_text parses text into a record and returns an empty
 * string or the reason it refused. kFixedSets drives both the single-character flag checks and the
 * import defaults.
 */
#include "tools/fieldtext.h"

#include <array>
#include <charconv>
#include <cstring>
#include <unordered_map>

#include "record/catalogue.h"
#include "screen/cell.h"
#include "tools/csv.h"

namespace brax {

namespace {

// Code point -> CP437 byte for the upper half and the graphic forms of the
// control range.
const std::unordered_map<char32_t, uint8_t>& reverse_map() {
  // Built once, on first use. Bytes run from 255 down to 1, so when two bytes give the same code
  // point the lower byte, assigned later, wins. Code points below 0x80 are left out because ASCII
  // passes through unchanged.
  static const std::unordered_map<char32_t, uint8_t> m = [] {
    std::unordered_map<char32_t, uint8_t> r;
    for (int b = 255; b >= 1; --b)
      if (kCp437ToUnicode[size_t(b)] >= 0x80) r[kCp437ToUnicode[size_t(b)]] = uint8_t(b);
    return r;
  }();
  return m;
}

// Without trailing spaces; eight bytes at a time, as most stored text is
// mostly padding.
std::string_view trim_right(std::string_view s) {
  constexpr uint64_t kSpaces = 0x2020202020202020ull;
  size_t n = s.size();
  // Whole words of trailing spaces go first, then single bytes. For "AB" plus 10 spaces, the last
  // 8 bytes drop (n = 4), then two more, leaving "AB".
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + n - 8, 8);
    if (w != kSpaces) break;
    n -= 8;
  }
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// LONG values above this day number are not shown as dates but as raw numbers.
const int32_t kLastDay = *day_number(2099, 12, 31);

// The fields whose values are a fixed set of single characters; an empty
// value is allowed (a flag not set) except where `empty_is` stands in.
constexpr const char* kYesNo = "YN";
constexpr const char* kYesNoWords = "Y or N";
// fixed_set() looks entries up by field address. Only PAY::DEPOSITED gives a value to store for
// empty, N.
const FixedSet kFixedSets[] = {
    {&PAY::DEPOSITED, kYesNo, "Y (deposited) or N (waiting for the next deposit)", "N"},
    {&SET::PRINT_ADV, "0123456789", "a digit 0 to 9"},
    {&SET::NESDA_ADV, "0123456789", "a digit 0 to 9"},
    {&SET::NUMBER_LABEL, "12345", "a digit 1 to 5"},
    {&SET::TAX_LABOR, kYesNo, kYesNoWords},
    {&SET::TAX_OTHER, kYesNo, kYesNoWords},
    {&SET::TAX_FREIGHT, kYesNo, kYesNoWords},
    {&SET::TAX_SCALL, kYesNo, kYesNoWords},
    {&SET::TAX_PUDEL, kYesNo, kYesNoWords},
    {&SET::TAX_SAFE, kYesNo, kYesNoWords},
    {&SET::SAFETYCERT, kYesNo, kYesNoWords},
    {&SET::PRINT_PRICE, kYesNo, kYesNoWords},
    {&SET::PRINT_INV_NO, kYesNo, kYesNoWords},
    {&NAR::ESTIMATE_YN, kYesNo, kYesNoWords},
    {&NAR::PAID, kYesNo, kYesNoWords},
    {&NAR::PRINT_INV_NO, kYesNo, kYesNoWords},
    {&NAR::SERV_CALL, kYesNo, kYesNoWords},
    {&NAR::PAID_, kYesNo, kYesNoWords},
    {&NAR::TAX_1, kYesNo, kYesNoWords},
    {&NAR::TAX_2, kYesNo, kYesNoWords},
    {&NAR::TAX_3, kYesNo, kYesNoWords},
    {&NAR::TAX_4, kYesNo, kYesNoWords},
    {&NAR::TAX_5, kYesNo, kYesNoWords},
    {&NAR::TAX_6, kYesNo, kYesNoWords},
    {&NAR::TAX_7, kYesNo, kYesNoWords},
    {&NAR::TAX_8, kYesNo, kYesNoWords},
    {&NAR::TAX_9, kYesNo, kYesNoWords},
    {&NAR::TAX_FREIGHT, kYesNo, kYesNoWords},
    {&NAR::TAX_LABOR, kYesNo, kYesNoWords},
    {&NAR::TAX_OTHER, kYesNo, kYesNoWords},
    {&NAR::TAX_PUDEL, kYesNo, kYesNoWords},
    {&NAR::TAX_SAFE, kYesNo, kYesNoWords},
    {&NAR::TAX_SCALL, kYesNo, kYesNoWords},
    {&NAR::TRANSMITTER, kYesNo, kYesNoWords},
    {&VEN::VENDOR_YN, kYesNo, kYesNoWords},
    {&PAR::TAXABLE, kYesNo, kYesNoWords},
};



// Writes a scaled integer with `places` decimals, building the digits backwards from the end of a
// stack buffer. The loop runs until every decimal and one whole digit are out, so 5 with places 2
// gives 0.05 and -12345 gives -123.45; places 0 writes no point.
void append_decimal(std::string& out, int64_t units, int places) {
  char buf[32];
  char* p = buf + sizeof buf;
  const bool neg = units < 0;
  uint64_t v = neg ? uint64_t(-units) : uint64_t(units);
  int digits = 0;
  do {
    if (digits == places && places > 0) *--p = '.';
    *--p = char('0' + v % 10);
    v /= 10;
    ++digits;
  } while (v > 0 || digits <= places);
  if (neg) *--p = '-';
  out.append(p, size_t(buf + sizeof buf - p));
}

// A plain decimal with at most `places` decimals, scaled by 10^places.
bool parse_decimal(std::string_view s, int places, int64_t& units, std::string& error) {
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  // Splits at the first point. "5." and ".5" are accepted; a lone "." or an empty string is not.
  const size_t dot = s.find('.');
  std::string_view whole = s.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  // With at most 18 whole digits, building the whole part cannot overflow int64; the scaling loop
  // checks for overflow at each step.
  if ((whole.empty() && frac.empty()) || whole.size() > 18) {
    error = "not a number";
    return false;
  }
  for (char c : whole)
    if (c < '0' || c > '9') return error = "not a number", false;
  for (char c : frac)
    if (c < '0' || c > '9') return error = "not a number", false;
  // Decimals beyond the field's places must be zeros.
  while (int(frac.size()) > places) {
    if (frac.back() != '0') {
      error = "more than " + std::to_string(places) + " decimal places";
      return false;
    }
    frac.remove_suffix(1);
  }
  // For "12.3" with places 2, v goes 12, then 123, then 1230. For "1.500", the extra 0 was dropped
  // before this point.
  int64_t v = 0;
  for (char c : whole) v = v * 10 + (c - '0');
  for (int i = 0; i < places; ++i) {
    if (v > INT64_MAX / 10) return error = "too large", false;
    v = v * 10 + (i < int(frac.size()) ? frac[size_t(i)] - '0' : 0);
  }
  units = neg ? -v : v;
  return true;
}

// The reason a number does not fit: "too large (at most 99999.99)".
std::string out_of_range(int64_t v, int64_t limit, int places) {
  std::string shown;
  append_decimal(shown, limit, places);
  // The sign of v picks the wording, and callers pass limit with v's sign, so -5 against -999
  // gives "too small (at least -999)".
  return v < 0 ? "too small (at least " + shown + ")" : "too large (at most " + shown + ")";
}

}  // namespace

// ASCII bytes are copied as they are; bytes from 0x80 up are written through append_utf8.
void append_utf8_text(std::string& out, std::string_view cp437) {
  for (char c : cp437) {
    const auto b = uint8_t(c);
    if (b < 0x80)
      out.push_back(c);
    else
      append_utf8(out, b);
  }
}

// Decodes UTF-8 and maps each character to one CP437 byte, clearing out first. On failure, out
// holds what was converted so far and error says why.
bool cp437_text(std::string_view u, std::string& out, std::string& error) {
  out.clear();
  for (size_t i = 0; i < u.size();) {
    const auto b = uint8_t(u[i]);
    if (b < 0x80) {
      out.push_back(char(b));
      ++i;
      continue;
    }
    // The sequence length comes from the lead byte; a continuation byte (0x80 to 0xBF) in the lead
    // position gives 0 and is refused.
    int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (len == 0 || i + size_t(len) > u.size()) return error = "text that is not UTF-8", false;
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For C3 A9 this gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = b & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
      const auto c = uint8_t(u[i + size_t(k)]);
      if ((c & 0xC0) != 0x80) return error = "text that is not UTF-8", false;
      cp = (cp << 6) | (c & 0x3F);
    }
    const auto& m = reverse_map();
    const auto it = m.find(cp);
    // A character with no CP437 byte is refused, naming its code point.
    if (it == m.end()) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", unsigned(cp));
      error = std::string("a character code page 437 cannot hold (") + hex + ")";
      return false;
    }
    out.push_back(char(it->second));
    i += size_t(len);
  }
  return true;
}

// pic is set only for picture fields whose picture is numeric. Every other field keeps an empty
// pic, which the writers treat as text.
FieldFormat::FieldFormat(const FieldDef& f) : field(&f) {
  if (f.type == FieldType::Picture) pic = parse_numeric_picture(f.picture);
}

// Display text of one field. A numeric picture that is blank or does not parse shows its stored
// text, and a packed decimal that fails to unpack shows 0.
void append_field_text(std::string& out, const FieldFormat& ff, std::span<const uint8_t> rec) {
  const FieldDef& f = *ff.field;
  const std::string_view raw(reinterpret_cast<const char*>(rec.data()) + f.offset, f.width);
  switch (f.type) {
    case FieldType::String:
      append_utf8_text(out, trim_right(raw));
      return;
    case FieldType::Picture: {
      if (ff.pic && !trim_right(raw).empty()) {
        if (auto v = parse_numeric(*ff.pic, raw)) {
          append_decimal(out, *v, ff.pic->places);
          return;
        }
      }
      append_utf8_text(out, trim_right(raw));
      return;
    }
    case FieldType::Decimal:
      append_decimal(out, unpack_decimal(rec.subspan(f.offset, f.width), f.digits).value_or(0), f.places);
      return;
    case FieldType::Long: {
      int32_t d;
      std::memcpy(&d, rec.data() + f.offset, 4);
      // Zero is no date and gives empty text; values outside 4 to kLastDay are written as the raw
      // number.
      if (d == 0) return;
      if (d >= 4 && d <= kLastDay) {
        // The year is written as four digits, which covers every year up to kLastDay's 2099.
        const CivilDate c = civil_date(d);
        char buf[16];
        buf[0] = char('0' + c.year / 1000);
        buf[1] = char('0' + c.year / 100 % 10);
        buf[2] = char('0' + c.year / 10 % 10);
        buf[3] = char('0' + c.year % 10);
        buf[4] = '-';
        buf[5] = char('0' + c.month / 10);
        buf[6] = char('0' + c.month % 10);
        buf[7] = '-';
        buf[8] = char('0' + c.day / 10);
        buf[9] = char('0' + c.day % 10);
        out.append(buf, 10);
        return;
      }
      out += std::to_string(d);
      return;
    }
    default:
      return;
  }
}

// One CSV field; this is the slower path that CsvRowWriter::write_field falls back on. Text is
// quoted or converted to UTF-8 only when it holds a high byte, comma, quote or line break;
// otherwise it goes out as stored.
void append_csv_field(std::string& out, const FieldFormat& ff, std::span<const uint8_t> rec) {
  const FieldDef& f = *ff.field;
  if (f.type == FieldType::String || (f.type == FieldType::Picture && !ff.pic)) {
    const std::string_view raw =
        trim_right(std::string_view(reinterpret_cast<const char*>(rec.data()) + f.offset, f.width));
    bool plain = true;
    for (char c : raw) {
      const auto b = uint8_t(c);
      if (b >= 0x80 || c == ',' || c == '"' || c == '\n' || c == '\r') {
        plain = false;
        break;
      }
    }
    if (plain) {
      out.append(raw);
      return;
    }
    std::string text;
    append_utf8_text(text, raw);
    csv::append_field(out, text);
    return;
  }
  if (f.type == FieldType::Decimal) {
    // Straight from the nibbles: sign, digits without leading zeros, point.
    const uint8_t* b = rec.data() + f.offset;
    // Nibble 0 is the sign (0 or F), then the digits follow, and any nibble before first_digit
    // must be zero. With width 4 (8 nibbles), 7 digits and 2 places, the nibbles 0 0 0 1 2 3 4 5
    // give first_digit 1, point 6 and 123.45; all zeros give 0.00. With 0 places, point equals
    // nibbles and no point is written.
    const uint32_t nibbles = f.width * 2;
    char buf[40];
    size_t n = 0;
    bool ok = (b[0] >> 4) == 0 || (b[0] >> 4) == 0xF;
    const uint32_t first_digit = nibbles - f.digits;
    const uint32_t point = nibbles - f.places;  // nibble index where decimals start
    bool started = false;
    for (uint32_t i = 1; i < nibbles && ok; ++i) {
      const uint8_t d = (i & 1) ? (b[i / 2] & 0x0F) : (b[i / 2] >> 4);
      if (d > 9 || (i < first_digit && d != 0)) ok = false;
      if (i == point) {
        if (!started) buf[n++] = '0';
        buf[n++] = '.';
        started = true;
      }
      if (d != 0 || started) {
        buf[n++] = char('0' + d);
        started = true;
      }
    }
    if (ok) {
      if (!started) buf[n++] = '0';
      bool zero = true;
      for (size_t i = 0; i < n; ++i) zero = zero && (buf[i] == '0' || buf[i] == '.');
      // The minus goes only on a nonzero value, so a negative zero is written as 0.00.
      if ((b[0] >> 4) == 0xF && !zero) out.push_back('-');
      out.append(buf, n);
      return;
    }
  }
  // Zero-filled pictures skip this and are reformatted below. Trailing spaces are not trimmed
  // here, so a value padded on the right fails the check and also goes through append_field_text.
  if (ff.pic && !ff.pic->zero_fill) {
    // Text the picture wrote is already a plain decimal once trimmed.
    std::string_view t(reinterpret_cast<const char*>(rec.data()) + f.offset, f.width);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
    const size_t digits_from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    bool plain = i > digits_from;
    if (plain && ff.pic->places > 0) {
      plain = i < t.size() && t[i] == '.' && t.size() - i - 1 == size_t(ff.pic->places);
      for (size_t j = i + 1; plain && j < t.size(); ++j) plain = t[j] >= '0' && t[j] <= '9';
    } else if (plain) {
      plain = i == t.size();
    }
    // A leading zero (other than "0.xx") would not be the plain form.
    if (plain && t.size() > digits_from + 1 && t[digits_from] == '0' && t[digits_from + 1] != '.') plain = false;
    // Any text starting with -0, such as -0.50, is reformatted rather than copied.
    if (plain && t != "-0" && t.substr(0, 2) != "-0") {
      out.append(t);
      return;
    }
  }
  // Numbers and dates never need quotes.
  append_field_text(out, ff, rec);
}

namespace {

// True when CSV text of these bytes needs neither quotes nor UTF-8
// conversion: no byte above 127, no comma, quote or line break. Eight
// bytes at a time: most stored text is plain.
bool plain_text(const char* s, size_t n) {
  // Testing a word against kHigh finds any byte at or above 0x80. has() xors each byte with c, so
  // matching bytes become zero, and (x - ones) & ~x & high is nonzero exactly when some byte of x
  // is zero.
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  auto has = [](uint64_t w, uint8_t c) {
    const uint64_t x = w ^ (kOnes * c);
    return ((x - kOnes) & ~x & kHigh) != 0;
  };
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, s + i, 8);
    if ((w & kHigh) || has(w, ',') || has(w, '"') || has(w, '\n') || has(w, '\r')) return false;
  }
  // The tail of fewer than eight bytes is checked byte by byte.
  for (; i < n; ++i) {
    const char c = s[i];
    if (uint8_t(c) >= 0x80 || c == ',' || c == '"' || c == '\n' || c == '\r') return false;
  }
  return true;
}

// Copies with no bounds check, so the caller's buffer must have room, as sized by CsvRowWriter's
// fixed_max_.
char* put(char* p, std::string_view s) {
  std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

// The CSV field of CP437 text: as it stands when plain, else as UTF-8 and
// quoted when it must be.
char* put_text(char* p, std::string_view cp437) {
  if (plain_text(cp437.data(), cp437.size())) return put(p, cp437);
  std::string text, quoted;
  append_utf8_text(text, cp437);
  csv::append_field(quoted, text);
  return put(p, quoted);
}

}  // namespace

// Builds each column's FieldFormat once, so pictures are parsed once per writer rather than once
// per row. fixed_max_ adds one byte per column for its comma or the newline; it does not depend on
// the memo's length.
CsvRowWriter::CsvRowWriter(const std::vector<const FieldDef*>& columns, bool with_memo) : with_memo_(with_memo) {
  for (const FieldDef* f : columns) {
    cols_.emplace_back(*f);
    // Text may grow to three bytes a character as UTF-8, plus quotes;
    // numbers hold at most 19 digits, a sign, a point and a leading zero.
    fixed_max_ += 3 * size_t(f->width) + 2 + 24 + 1;
  }
  fixed_max_ += with_memo ? 1 : 0;
}

// Writes one row at p and returns the byte after its newline. The memo, when enabled, comes after
// the fields and gets a comma only if fields come before it.
char* CsvRowWriter::write(char* p, std::span<const uint8_t> rec, std::string_view memo) const {
  for (size_t i = 0; i < cols_.size(); ++i) {
    if (i) *p++ = ',';
    p = write_field(p, cols_[i], rec);
  }
  if (with_memo_) {
    if (!cols_.empty()) *p++ = ',';
    p = put_text(p, memo);
  }
  *p++ = '\n';
  return p;
}

// Writes the common forms straight into the buffer. Any case that breaks out of the switch goes
// through append_csv_field into a temporary string: zero-filled or irregular pictures, bad packed
// decimals, out-of-range dates and other types.
char* CsvRowWriter::write_field(char* p, const FieldFormat& ff, std::span<const uint8_t> rec) const {
  const FieldDef& f = *ff.field;
  const char* raw = reinterpret_cast<const char*>(rec.data()) + f.offset;
  switch (f.type) {
    case FieldType::String:
      return put_text(p, trim_right(std::string_view(raw, f.width)));
    case FieldType::Picture: {
      const std::string_view t = trim_right(std::string_view(raw, f.width));
      if (!ff.pic) return put_text(p, t);
      if (t.empty()) return p;  // blank: no number
      if (ff.pic->zero_fill) break;
      // Text the picture wrote is already a plain decimal once trimmed:
      // digits (no leading zero but the one of "0.xx"), the point and
      // exactly the picture's places, a minus only before a digit other
      // than 0.
      std::string_view n = t;
      while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
      const size_t from = (!n.empty() && n[0] == '-') ? 1 : 0;
      size_t i = from;
      while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
      // Needs at least one digit and no leading zero except a lone 0 before the point, so 0.50
      // passes and 05.00 does not.
      bool plain = i > from && (n[from] != '0' || i == from + 1);
      if (plain && ff.pic->places > 0) {
        plain = i < n.size() && n[i] == '.' && n.size() - i - 1 == size_t(ff.pic->places);
        for (size_t j = i + 1; plain && j < n.size(); ++j) plain = n[j] >= '0' && n[j] <= '9';
      } else if (plain) {
        plain = i == n.size();
      }
      if (plain && from == 1 && n[1] == '0') plain = false;  // "-0.xx" and "-0"
      if (plain) return put(p, n);
      break;
    }
    case FieldType::Decimal: {
      // Straight from the nibbles: sign, digits without leading zeros,
      // point; a zero has no sign.
      const auto* b = reinterpret_cast<const uint8_t*>(raw);
      const uint8_t sign = b[0] >> 4;
      // A sign nibble other than 0 or F leaves the value to the fallback.
      if (sign != 0 && sign != 0xF) break;
      const uint32_t nibbles = f.width * 2, first_digit = nibbles - f.digits, point = nibbles - f.places;
      char buf[48];
      size_t n = 0;
      bool started = false, ok = true, zero = true;
      for (uint32_t i = 1; i < nibbles; ++i) {
        const uint8_t d = (i & 1) ? (b[i / 2] & 0x0F) : (b[i / 2] >> 4);
        if (d > 9 || (i < first_digit && d != 0)) {
          ok = false;
          break;
        }
        if (i == point) {
          if (!started) buf[n++] = '0';
          buf[n++] = '.';
          started = true;
        }
        if (d != 0 || started) {
          buf[n++] = char('0' + d);
          started = true;
          // zero stays true only while every digit written is 0, so a negative zero gets no minus.
          zero = zero && d == 0;
        }
      }
      if (!ok) break;
      if (!started) buf[n++] = '0';
      if (sign == 0xF && !zero) *p++ = '-';
      return put(p, std::string_view(buf, n));
    }
    case FieldType::Long: {
      int32_t d;
      std::memcpy(&d, raw, 4);
      if (d == 0) return p;
      // Zero gives an empty field; a day number outside the date range falls back and is written
      // as the raw number.
      if (d < 4 || d > kLastDay) break;
      const CivilDate c = civil_date(d);
      p[0] = char('0' + c.year / 1000);
      p[1] = char('0' + c.year / 100 % 10);
      p[2] = char('0' + c.year / 10 % 10);
      p[3] = char('0' + c.year % 10);
      p[4] = '-';
      p[5] = char('0' + c.month / 10);
      p[6] = char('0' + c.month % 10);
      p[7] = '-';
      p[8] = char('0' + c.day / 10);
      p[9] = char('0' + c.day % 10);
      return p + 10;
    }
    default:
      break;
  }
  // Decimals, numeric pictures and the rare forms: as append_csv_field()
  // has them, which needs no allocation for text this short.
  std::string text;
  append_csv_field(text, ff, rec);
  return put(p, text);
}

// Convenience form for one record; it builds a new FieldFormat on each call, parsing the field's
// picture again.
void append_field_text(std::string& out, const FieldDef& f, const Record& r) {
  append_field_text(out, FieldFormat(f), r.bytes());
}

// Linear search of kFixedSets by field address; returns nullptr when the field takes free text.
const FixedSet* fixed_set(const FieldDef& f) {
  for (const FixedSet& s : kFixedSets)
    if (s.field == &f) return &s;
  return nullptr;
}

// Writes the empty-value default of each fixed set whose field belongs to def, so an imported
// record that leaves such a column out still holds it. With the table above, this sets
// PAY::DEPOSITED to N.
void set_import_defaults(const FileDef& def, Record& r) {
  for (const FixedSet& s : kFixedSets)
    if (*s.empty_is)
      for (const FieldDef* f : def.fields)
        if (f == s.field) r.set_text(*f, s.empty_is);
}

// Parses text into field f of r, returning an empty string on success or the reason the text was
// refused.
std::string set_field_text(const FieldDef& f, std::string_view text, Record& r) {
  std::string err;
  switch (f.type) {
    case FieldType::String: {
      if (const FixedSet* set = fixed_set(f)) {
        // Fixed-set values are trimmed on both sides and empty takes empty_is. A single lowercase
        // letter is raised to uppercase, so " y " stores Y, while "yes" is refused.
        std::string_view v = trim_right(text);
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        if (v.empty()) {
          r.set_text(f, set->empty_is);
          return "";
        }
        const char c = v.size() == 1 && v[0] >= 'a' && v[0] <= 'z' ? char(v[0] - 32) : v[0];
        if (v.size() != 1 || std::strchr(set->values, c) == nullptr)
          return std::string("must be ") + set->words + (*set->empty_is ? "" : ", or empty");
        r.set_text(f, std::string(1, c));
        return "";
      }
      std::string t;
      if (!cp437_text(text, t, err)) return err;
      // Only trailing spaces beyond the width are forgiven; the length is counted in CP437
      // characters, one byte each.
      if (trim_right(t).size() > f.width)
        return "longer than " + std::to_string(f.width) + " characters";
      r.set_text(f, t);
      return "";
    }
    case FieldType::Picture: {
      // The picture is parsed again on every call here.
      const auto pic = parse_numeric_picture(f.picture);
      if (!pic) {
        std::string t;
        if (!cp437_text(text, t, err)) return err;
        if (trim_right(t).size() > f.width) return "longer than " + std::to_string(f.width) + " characters";
        r.set_text(f, t);
        return "";
      }
      // Empty text clears a numeric picture field rather than storing zero.
      if (text.empty()) {
        r.set_text(f, "");
        return "";
      }
      int64_t v;
      if (!parse_decimal(text, pic->places, v, err)) return err;
      if (!r.set_number(f, v)) {
        // The largest magnitude the picture's width holds.
        int64_t most = 0;
        // Tries 9, 99, 999 and so on, in scaled units, until the picture can no longer format the
        // value. For a picture with five whole digits and two places, most ends at 9999999, shown
        // as 99999.99.
        for (int64_t m = 9; m < INT64_MAX / 10 && format_numeric(*pic, v < 0 ? -m : m); m = m * 10 + 9) most = m;
        return out_of_range(v, v < 0 ? -most : most, pic->places);
      }
      return "";
    }
    case FieldType::Decimal: {
      int64_t v = 0;
      // Empty text stores zero in a packed decimal.
      if (!text.empty() && !parse_decimal(text, f.places, v, err)) return err;
      if (!r.set_number(f, v)) {
        const int64_t most = decimal_limit(f.digits);
        return out_of_range(v, v < 0 ? -most : most, f.places);
      }
      return "";
    }
    case FieldType::Long: {
      // Every LONG of the files is a date: only YYYY-MM-DD within the days
      // the day numbers cover, never a raw number (20250115 is no date).
      const auto d = parse_iso_date(text);
      if (!d) return "not a date YYYY-MM-DD from 1801-01-01 to 2099-12-31";
      r.set_long(f, *d);
      return "";
    }
    default:
      return "not a column";
  }
}

}  // namespace brax
