/*
 * Turns picture strings into Picture values, renders int64 values and text at exactly the
 * picture's width, reads typed text back and words the reason for a refusal. format is the core
 * renderer. format_text, parse_text and refusal route Number and Date through parse_value and
 * format. parse_value refuses any number whose formatted text would overflow into '#', so what can
 * be shown and what is accepted follow one width rule.
 */
#include "screen/picture.h"

#include <cassert>
#include <charconv>

#include "record/field.h"

namespace brax {

namespace {
// Leading spaces are dropped here, and trailing spaces by rtrim.
std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return rtrim(s);
}
// The whole string must be a number. An empty remainder, as in "N7.", or any trailing character
// gives nullopt.
std::optional<int> to_int(std::string_view s) {
  int v = 0;
  if (s.empty()) return std::nullopt;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}
std::string digits_of(std::string_view s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d.push_back(c);
  return d;
}
int digit_places(std::string_view pattern) {
  int n = 0;
  for (char c : pattern) n += c == '#';
  return n;
}
// The text is cut to `width` first, then right-padded with spaces to exactly `width`.
std::string pad(std::string_view s, int width) {
  std::string out(s.substr(0, size_t(width)));
  out.resize(size_t(width), ' ');
  return out;
}
}  // namespace

std::optional<Picture> Picture::parse(std::string_view t) {
  Picture p;
  // An empty text gives the None picture, with width 0.
  if (t.empty()) return p;
  switch (t[0]) {
    case 'S': {
      auto w = to_int(t.substr(1));
      if (!w || *w < 1 || *w > 255) return std::nullopt;
      p.kind = Kind::String;
      p.width = *w;
      return p;
    }
    case 'D':
      if (t.size() != 1) return std::nullopt;
      p.kind = Kind::Date;
      p.width = 8;
      return p;
    case 'P':
      // At least one '#' is required, so "P()-" is refused. The width is the pattern's length, for
      // example 13 for "(###)###-####".
      if (t.size() < 2 || digit_places(t.substr(1)) == 0) return std::nullopt;
      p.kind = Kind::Pattern;
      p.pattern = std::string(t.substr(1));
      p.width = int(p.pattern.size());
      return p;
    case 'N': {
      size_t i = 1;
      for (; i < t.size(); ++i) {
        if (t[i] == ',') p.thousands = true;
        else if (t[i] == '-') p.sign = true;
        else if (t[i] == '_') p.blank_zero = true;
        else if (t[i] == '0' && i + 1 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9') p.zero_fill = true;
        else break;
      }
      std::string_view rest = t.substr(i);
      const size_t dot = rest.find('.');
      auto w = to_int(rest.substr(0, dot));
      if (!w || *w < 1 || *w > 31) return std::nullopt;
      p.width = *w;
      if (dot != std::string_view::npos) {
        auto pl = to_int(rest.substr(dot + 1));
        // Places must be 1 to width−1, so "N7.7" is refused. Without a '.', places stays 0.
        if (!pl || *pl < 1 || *pl >= p.width) return std::nullopt;
        p.places = *pl;
      }
      p.kind = Kind::Number;
      return p;
    }
    default:
      return std::nullopt;
  }
}

Picture Picture::of(std::string_view text) {
  auto p = parse(text);
  // A bad picture asserts in debug builds. Otherwise the None picture is returned.
  assert(p && "bad picture");
  return p ? *p : Picture{};
}

std::string Picture::format(int64_t v) const {
  switch (kind) {
    case Kind::None:
      return {};
    case Kind::String:
      return pad(std::to_string(v), width);
    case Kind::Date:
      // Non-positive values, and values beyond int32, show as 8 spaces. This is how a day number
      // of 0 displays blank.
      return v > 0 && v <= INT32_MAX ? date_text(int32_t(v)) : std::string(8, ' ');
    case Kind::Pattern:
      // A non-positive value passes no digits to apply_pattern.
      return apply_pattern(pattern, v > 0 ? std::to_string(v) : std::string());
    case Kind::Number:
      break;
  }
  if (v == 0 && blank_zero) return std::string(size_t(width), ' ');
  const bool neg = v < 0;
  // Places up to 18 use the in-buffer path. Larger place counts, which parse allows up to width−1,
  // use the string path below. The buffer needs at most 19 digits, 6 commas, a point and 18
  // places, which is 44 bytes.
  if (places >= 0 && places <= 18) {
    // The body (digits, commas, point) is made from the right in place;
    // reports format a number of every line this way.
    char buf[48];
    char* const end = buf + sizeof buf;
    char* p = end;
    // Computing the magnitude as -(v+1)+1 avoids negating INT64_MIN: its magnitude, 2^63, fits in
    // uint64.
    uint64_t u = neg ? uint64_t(-(v + 1)) + 1 : uint64_t(v);
    if (places > 0) {
      // The place digits are written even when u runs out. For example, 5 in N6.2 gives "05", then
      // ".", then a whole part of "0", so "0.05".
      for (int i = 0; i < places; ++i, u /= 10) *--p = char('0' + u % 10);
      *--p = '.';
    }
    int n = 0;  // whole-number digits so far
    do {
      // A comma goes before every fourth, seventh and later whole digit counted from the right.
      // For example, 1000 gives "1,000".
      if (thousands && n > 0 && n % 3 == 0) *--p = ',';
      *--p = char('0' + u % 10);
      u /= 10;
      ++n;
    } while (u != 0);
    const size_t body = size_t(end - p);
    // For example, -999999 in N-8.2 has the 7-character body "9999.99", so room is 8−7−1 = 0,
    // giving "-9999.99". In N7.2, 1000000 has the body "10000.00" (8 characters), so room is
    // negative and the result is "#######".
    const int room = width - int(body) - (neg ? 1 : 0);
    if (room < 0) return std::string(size_t(width), '#');
    std::string out(size_t(room) + (neg ? 1 : 0), zero_fill ? '0' : ' ');
    // With zero fill, the '-' goes first and the zeros follow. Otherwise the '-' sits just before
    // the body.
    if (neg) out[zero_fill ? 0 : size_t(room)] = '-';
    out.append(p, body);
    return out;
  }
  std::string digits = std::to_string(neg ? -(v + 1) + uint64_t(1) : uint64_t(v));
  // The digits are zero-padded so that at least one whole digit remains. For example, "5" with 2
  // places becomes "005", which splits into "0" and "05".
  if (int(digits.size()) <= places) digits.insert(0, size_t(places + 1 - int(digits.size())), '0');
  std::string ip = digits.substr(0, digits.size() - size_t(places));
  std::string fp = digits.substr(digits.size() - size_t(places));
  if (thousands) {
    std::string g;
    for (size_t i = 0; i < ip.size(); ++i) {
      // A comma goes wherever the number of digits still to come is a multiple of three.
      if (i > 0 && (ip.size() - i) % 3 == 0) g.push_back(',');
      g.push_back(ip[i]);
    }
    ip = g;
  }
  std::string body = places > 0 ? ip + "." + fp : ip;
  const int room = width - int(body.size()) - (neg ? 1 : 0);
  if (room < 0) return std::string(size_t(width), '#');
  if (zero_fill) return (neg ? "-" : "") + std::string(size_t(room), '0') + body;
  return std::string(size_t(room), ' ') + (neg ? "-" : "") + body;
}

std::string Picture::format_text(std::string_view value) const {
  switch (kind) {
    case Kind::None:
      return {};
    case Kind::String:
      return pad(value, width);
    case Kind::Pattern: {
      // A value that already has the pattern's shape (digits or spaces at each '#', the literal
      // characters elsewhere) is kept as it is. Any other value has its digits extracted and
      // placed into the pattern.
      if (value.size() == pattern.size()) {
        bool shaped = true;
        for (size_t i = 0; i < value.size() && shaped; ++i)
          shaped = pattern[i] == '#' ? (value[i] == ' ' || (value[i] >= '0' && value[i] <= '9')) : value[i] == pattern[i];
        if (shaped) return std::string(value);
      }
      return apply_pattern(pattern, digits_of(value));
    }
    case Kind::Date:
    case Kind::Number: {
      auto v = parse_value(value);
      // Text that parses is reformatted. For example, "  12.50" in N7.2 is read as 1250 and shown
      // again. Text that does not parse is shown trimmed and padded.
      return v ? format(*v) : pad(trim(value), width);
    }
  }
  return {};
}

std::optional<int64_t> Picture::parse_value(std::string_view text) const {
  std::string t(trim(text));
  switch (kind) {
    case Kind::None:
      return 0;
    case Kind::String: {
      // A String picture reads non-blank text as a plain number, up to 31 wide with no places.
      if (t.empty()) return 0;
      NumericPicture np{31, 0, false, false};
      return parse_numeric(np, t);
    }
    case Kind::Date: {
      // Six bare digits are read as MMDDYY. For example, "070495" becomes "07/04/95".
      if (t.size() == 6 && digits_of(t).size() == 6) t = t.substr(0, 2) + "/" + t.substr(2, 2) + "/" + t.substr(4);
      auto d = parse_date_text(t);
      if (!d) return std::nullopt;
      return *d;
    }
    case Kind::Pattern: {
      const std::string d = digits_of(t);
      // The digit count is capped by the number of '#' positions and by 18, so stoll cannot
      // overflow.
      if (int(d.size()) > digit_places(pattern) || d.size() > 18) return std::nullopt;
      return d.empty() ? 0 : std::stoll(d);
    }
    case Kind::Number:
      break;
  }
  std::string plain;
  for (char c : t)
    if (c != ',') plain.push_back(c);
  if (plain.empty()) return 0;
  // A '-' is refused unless the picture has the sign flag, even though format itself shows
  // negatives.
  if (!sign && plain[0] == '-') return std::nullopt;
  NumericPicture np{width, places, false, false};
  auto v = parse_numeric(np, plain);
  if (!v) return std::nullopt;
  // Formatting is the width check. For example, "10000" in N7.2 is 1000000, which formats as '#'
  // and is refused.
  if (format(*v).find('#') != std::string::npos) return std::nullopt;  // too wide
  return v;
}

std::optional<std::string> Picture::parse_text(std::string_view text) const {
  switch (kind) {
    case Kind::None:
      return std::string();
    case Kind::String:
      // The text is cut to the width first, and then its trailing spaces are dropped.
      return std::string(rtrim(text.substr(0, size_t(width))));
    case Kind::Pattern: {
      const std::string d = digits_of(text);
      if (int(d.size()) > digit_places(pattern)) return std::nullopt;
      return d.empty() ? std::string() : apply_pattern(pattern, d);
    }
    case Kind::Date:
    case Kind::Number: {
      auto v = parse_value(text);
      if (!v) return std::nullopt;
      // A blank date is stored as "". A zero number is still stored formatted, as "   0.00" in
      // N7.2.
      if (*v == 0 && kind == Kind::Date) return std::string();
      return format(*v);
    }
  }
  return std::nullopt;
}

std::string Picture::refusal(std::string_view text) const {
  const std::string t(trim(text));
  switch (kind) {
    case Kind::Date:
      return "NOT A DATE: TYPE MM/DD/YY";
    case Kind::Pattern:
      return "TOO MANY DIGITS";
    case Kind::Number:
      break;
    default:
      return "NOT ACCEPTED HERE";
  }
  std::string plain;
  for (char c : t)
    if (c != ',') plain.push_back(c);
  const size_t dot = plain.find('.');
  // A '-' is allowed only first, and a '.' only at the first dot, so a second dot is "NOT A
  // NUMBER".
  for (size_t i = 0; i < plain.size(); ++i) {
    const char c = plain[i];
    if (c == '-' && i == 0) continue;
    if (c == '.' && i == dot) continue;
    if (c < '0' || c > '9') return "NOT A NUMBER";
  }
  if (!plain.empty() && plain[0] == '-' && !sign) return "NO MINUS SIGN HERE";
  if (dot != std::string::npos && int(plain.size() - dot - 1) > places)
    return places == 0 ? "NO DECIMALS HERE" : "AT MOST " + std::to_string(places) + " DECIMAL PLACES";
  // The largest value the picture shows.
  int64_t largest = 0;
  // Tries 9, 99, and so on up to 18 nines while they fit. In N7.2, 999999 ("9999.99") fits but
  // 9999999 ("99999.99") does not, so largest is 999999.
  for (int digits = 1; digits <= 18; ++digits) {
    int64_t v = 0;
    for (int i = 0; i < digits; ++i) v = v * 10 + 9;
    if (format(v).find('#') != std::string::npos) break;
    largest = v;
  }
  // A 31-wide copy without commas, zero fill or blank zero prints the largest value plainly. For
  // example, N7.2 gives "TOO LARGE: AT MOST 9999.99".
  Picture plain_picture = *this;
  plain_picture.thousands = false;
  plain_picture.zero_fill = false;
  plain_picture.blank_zero = false;
  plain_picture.width = 31;
  return "TOO LARGE: AT MOST " + std::string(trim(plain_picture.format(largest)));
}

std::string Picture::edit_text(std::string_view shown) const {
  if (kind == Kind::Number) return std::string(trim(shown));
  return std::string(shown);
}

std::string center(std::string_view text, int width) {
  text = trim(text);
  if (width <= 0) return {};
  if (int(text.size()) >= width) return std::string(text.substr(0, size_t(width)));
  // The odd space goes on the right. For example, "ABCD" in 7 columns gets 1 space on the left and
  // 2 on the right.
  const size_t left = (size_t(width) - text.size()) / 2;
  std::string out(left, ' ');
  out += text;
  out.resize(size_t(width), ' ');
  return out;
}

}  // namespace brax
