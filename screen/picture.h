// Pictures: how a field's value is shown on the screen and how typed text
// is read back.
//
// Who calls it: the screen engine (display, entry and screen-string
// elements) and the report engine. Pictures are written as short strings:
//
//   S20             string of 20 characters, left-aligned
//   D               date, 8 characters MM/DD/YY (a day number; 0 is blank)
//   N[flags]W[.P]   number W columns wide with P decimal places; flags:
//                     ,  thousands separators      (N,9.2   99,999.99)
//                     0  leading zeros             (N05     00042)
//                     -  a leading "-" sign place  (N-8.2   -9999.99)
//                     _  zero is shown blank       (N_7.2)
//   P<pattern>      fixed characters with '#' digit positions
//                     (P(###)###-####   (555)123-4567)
//
// Numbers are int64 in units of 10^-P (so 12.50 in an N7.2 is 1250). A
// value too wide for its picture is shown as W '#' characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brax {

struct Picture {
  enum class Kind : uint8_t { None, String, Date, Number, Pattern };
  Kind kind = Kind::None;  // None: an invisible field has no picture
  int width = 0;           // columns the value occupies on the screen
  int places = 0;          // Number: decimal places
  bool thousands = false;  // Number: "," between groups of three digits
  bool zero_fill = false;  // Number: leading zeros instead of spaces
  bool sign = false;       // Number: negative values may be typed
  bool blank_zero = false; // Number: zero shows as spaces
  std::string pattern;     // Pattern: the characters, '#' for digits

  // Parses a picture string such as "S20" or "N,9.2"; nullopt when it is
  // not one. An empty string is the None picture.
  static std::optional<Picture> parse(std::string_view text);
  // As parse, but a bad picture is a programming error (asserts; None).
  static Picture of(std::string_view text);

  bool numeric() const { return kind == Kind::Number || kind == Kind::Date; }

  // The text shown for a number (Number: scaled units; Date: day number;
  // Pattern: its digits). Always exactly `width` characters.
  std::string format(int64_t value) const;
  // The text shown for a string value (String: cut or padded; Pattern: its
  // digits placed, or the text itself when it already has the pattern's
  // shape; Number and Date: the text read as a value first).
  std::string format_text(std::string_view value) const;

  // Reads typed text back as a number; nullopt when the text does not fit
  // the picture (not a number, too many digits, a sign where none may be, an
  // invalid date). Blank text is 0.
  std::optional<int64_t> parse_value(std::string_view text) const;
  // Reads typed text back as the string stored in a text variable: String
  // keeps the text (trailing spaces dropped); Pattern stores the pattern
  // filled with the digits typed (or "" for none); Number and Date store
  // their formatted text. nullopt when the text does not fit.
  std::optional<std::string> parse_text(std::string_view text) const;

  // Why typed text was refused (parse_value or parse_text gave nullopt, or
  // the value does not fit its variable), in words for the message line:
  // "NOT A DATE: TYPE MM/DD/YY", "TOO LARGE: AT MOST 99999.99". At most 30
  // characters.
  std::string refusal(std::string_view text) const;

  // The text an entry field starts editing from: numbers left-aligned
  // without spaces, everything else as shown.
  std::string edit_text(std::string_view shown) const;
};

// `text` centred in `width` columns (cut when longer): CENTER(text, width).
std::string center(std::string_view text, int width);

}  // namespace brax
