#include "tools/fieldtext.h"

#include <array>
#include <charconv>
#include <unordered_map>

#include "screen/cell.h"

namespace brax {

namespace {

// Code point -> CP437 byte for the upper half and the graphic forms of the
// control range.
const std::unordered_map<char32_t, uint8_t>& reverse_map() {
  static const std::unordered_map<char32_t, uint8_t> m = [] {
    std::unordered_map<char32_t, uint8_t> r;
    for (int b = 255; b >= 1; --b)
      if (kCp437ToUnicode[size_t(b)] >= 0x80) r[kCp437ToUnicode[size_t(b)]] = uint8_t(b);
    return r;
  }();
  return m;
}

std::string_view trim_right(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

void append_decimal(std::string& out, int64_t units, int places) {
  if (units < 0) {
    out.push_back('-');
    units = -units;
  }
  std::string digits = std::to_string(units);
  if (places > 0) {
    if (int(digits.size()) <= places) digits.insert(0, size_t(places + 1 - int(digits.size())), '0');
    digits.insert(digits.size() - size_t(places), ".");
  }
  out += digits;
}

// A plain decimal with at most `places` decimals, scaled by 10^places.
bool parse_decimal(std::string_view s, int places, int64_t& units, std::string& error) {
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  const size_t dot = s.find('.');
  std::string_view whole = s.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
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
  int64_t v = 0;
  for (char c : whole) v = v * 10 + (c - '0');
  for (int i = 0; i < places; ++i) {
    if (v > INT64_MAX / 10) return error = "out of range", false;
    v = v * 10 + (i < int(frac.size()) ? frac[size_t(i)] - '0' : 0);
  }
  units = neg ? -v : v;
  return true;
}

}  // namespace

void append_utf8_text(std::string& out, std::string_view cp437) {
  for (char c : cp437) {
    const auto b = uint8_t(c);
    if (b < 0x80)
      out.push_back(c);
    else
      append_utf8(out, b);
  }
}

bool cp437_text(std::string_view u, std::string& out, std::string& error) {
  out.clear();
  for (size_t i = 0; i < u.size();) {
    const auto b = uint8_t(u[i]);
    if (b < 0x80) {
      out.push_back(char(b));
      ++i;
      continue;
    }
    int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (len == 0 || i + size_t(len) > u.size()) return error = "text that is not UTF-8", false;
    char32_t cp = b & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
      const auto c = uint8_t(u[i + size_t(k)]);
      if ((c & 0xC0) != 0x80) return error = "text that is not UTF-8", false;
      cp = (cp << 6) | (c & 0x3F);
    }
    const auto& m = reverse_map();
    const auto it = m.find(cp);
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

void append_field_text(std::string& out, const FieldDef& f, const Record& r) {
  switch (f.type) {
    case FieldType::String:
      append_utf8_text(out, trim_right(r.raw(f)));
      return;
    case FieldType::Picture: {
      const std::string_view raw = r.raw(f);
      const auto pic = parse_numeric_picture(f.picture);
      if (pic && !trim_right(raw).empty()) {
        if (auto v = parse_numeric(*pic, raw)) {
          append_decimal(out, *v, pic->places);
          return;
        }
      }
      append_utf8_text(out, trim_right(raw));
      return;
    }
    case FieldType::Decimal:
      append_decimal(out, r.number(f), f.places);
      return;
    case FieldType::Long: {
      const int32_t d = r.get_long(f);
      if (d == 0) return;
      if (d >= 4 && d <= *day_number(2099, 12, 31)) {
        out += iso_date(d);
        return;
      }
      out += std::to_string(d);
      return;
    }
    default:
      out += std::to_string(r.number(f));
      return;
  }
}

std::string set_field_text(const FieldDef& f, std::string_view text, Record& r) {
  std::string err;
  switch (f.type) {
    case FieldType::String: {
      std::string t;
      if (!cp437_text(text, t, err)) return err;
      if (trim_right(t).size() > f.width)
        return "longer than " + std::to_string(f.width) + " characters";
      r.set_text(f, t);
      return "";
    }
    case FieldType::Picture: {
      const auto pic = parse_numeric_picture(f.picture);
      if (!pic) {
        std::string t;
        if (!cp437_text(text, t, err)) return err;
        if (trim_right(t).size() > f.width) return "longer than " + std::to_string(f.width) + " characters";
        r.set_text(f, t);
        return "";
      }
      if (text.empty()) {
        r.set_text(f, "");
        return "";
      }
      int64_t v;
      if (!parse_decimal(text, pic->places, v, err)) return err;
      if (!r.set_number(f, v)) return "out of range for the picture " + std::string(f.picture);
      return "";
    }
    case FieldType::Decimal: {
      int64_t v = 0;
      if (!text.empty() && !parse_decimal(text, f.places, v, err)) return err;
      if (!r.set_number(f, v))
        return "out of range for DECIMAL(" + std::to_string(f.digits) + "," + std::to_string(f.places) + ")";
      return "";
    }
    case FieldType::Long: {
      if (text.find('-', 1) != std::string_view::npos) {
        const auto d = parse_iso_date(text);
        if (!d) return "not a date (YYYY-MM-DD)";
        r.set_long(f, *d);
        return "";
      }
      int32_t v = 0;
      if (!text.empty()) {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || p != text.data() + text.size()) return "not a date (YYYY-MM-DD)";
      }
      r.set_long(f, v);
      return "";
    }
    default:
      return "not a column";
  }
}

}  // namespace brax
