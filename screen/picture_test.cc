/*
 * Table-driven tests for Picture parsing, formatting, reading typed text, edit text and center.
 * Expected dates are built with day_number rather than written as raw day numbers. Each failure
 * message shows the picture and the input.
 */
#include "screen/picture.h"

#include <gtest/gtest.h>

#include "record/field.h"

namespace brax {
namespace {

TEST(Picture, ParsesEveryPictureInUse) {
  struct Case {
    const char* text;
    Picture::Kind kind;
    int width, places;
    bool thousands, zero_fill, sign;
  };
  using K = Picture::Kind;
  // "N015" checks that a zero flag followed by a two-digit width is read as zero fill with width
  // 15.
  const Case cases[] = {
      {"S20", K::String, 20, 0, false, false, false},
      {"D", K::Date, 8, 0, false, false, false},
      {"N2", K::Number, 2, 0, false, false, false},
      {"N10", K::Number, 10, 0, false, false, false},
      {"N05", K::Number, 5, 0, false, true, false},
      {"N015", K::Number, 15, 0, false, true, false},
      {"N6.2", K::Number, 6, 2, false, false, false},
      {"N7.5", K::Number, 7, 5, false, false, false},
      {"N,7.1", K::Number, 7, 1, true, false, false},
      {"N,7", K::Number, 7, 0, true, false, false},
      {"N-8.2", K::Number, 8, 2, false, false, true},
      {"N,10.2", K::Number, 10, 2, true, false, false},
      {"P(###)###-####", K::Pattern, 13, 0, false, false, false},
  };
  for (const Case& c : cases) {
    auto p = Picture::parse(c.text);
    ASSERT_TRUE(p) << c.text;
    EXPECT_EQ(p->kind, c.kind) << c.text;
    EXPECT_EQ(p->width, c.width) << c.text;
    EXPECT_EQ(p->places, c.places) << c.text;
    EXPECT_EQ(p->thousands, c.thousands) << c.text;
    EXPECT_EQ(p->zero_fill, c.zero_fill) << c.text;
    EXPECT_EQ(p->sign, c.sign) << c.text;
  }
}

TEST(Picture, RefusesBadPictures) {
  // "S" and "N" lack a width, "N7." has an empty place count and "N7.7" has places equal to the
  // width. "P()-" has no '#', and "N," has a flag but no width.
  for (const char* bad : {"S", "S0", "Sx", "N", "N7.", "N7.7", "N7.9", "Dx", "P", "P()-", "X7", "N,"})
    EXPECT_FALSE(Picture::parse(bad)) << bad;
  EXPECT_EQ(Picture::parse("")->kind, Picture::Kind::None);
}

TEST(Picture, FormatsNumbers) {
  struct Case {
    const char* pic;
    int64_t value;
    const char* shown;
  };
  const Case cases[] = {
      {"N2", 7, " 7"},
      {"N3", 123, "123"},
      {"N4", 0, "   0"},
      {"N5", -12, "  -12"},
      {"N10", 1234567890, "1234567890"},
      {"N05", 42, "00042"},
      {"N09", 123456, "000123456"},
      {"N015", 7, "000000000000007"},
      {"N6.2", 1250, " 12.50"},
      {"N6.2", 5, "  0.05"},
      {"N7.2", 999999, "9999.99"},
      {"N7.2", 0, "   0.00"},
      {"N7.5", 825000, "8.25000"},
      {"N,7.1", 99999, "9,999.9"},
      {"N,7", 999999, "999,999"},
      {"N,7", 1000, "  1,000"},
      {"N,8.2", 999999, "9,999.99"},
      {"N,8.2", 12345, "  123.45"},
      {"N-8.2", -999999, "-9999.99"},
      {"N-8.2", 1250, "   12.50"},
      {"N,9.2", 9999999, "99,999.99"},
      {"N,9.2", -100, "    -1.00"},
      {"N,10.2", 12345678, "123,456.78"},
      {"N,10.2", 100000000, "##########"},  // too wide
      {"N7.2", 1000000, "#######"},
      {"N_7.2", 0, "       "},
      {"N_7.2", 1, "   0.01"},
  };
  for (const Case& c : cases) EXPECT_EQ(Picture::of(c.pic).format(c.value), c.shown) << c.pic << " " << c.value;
}

TEST(Picture, FormatsDatesAndPatternsAndStrings) {
  EXPECT_EQ(Picture::of("D").format(*day_number(1995, 7, 4)), "07/04/95");
  EXPECT_EQ(Picture::of("D").format(0), "        ");
  EXPECT_EQ(Picture::of("D").format(*day_number(2026, 12, 12)), "12/12/26");
  const Picture phone = Picture::of("P(###)###-####");
  EXPECT_EQ(phone.format(5551234567), "(555)123-4567");
  // The same display comes either from placing bare digits into the pattern or from keeping text
  // that already has the pattern's shape.
  EXPECT_EQ(phone.format_text("5551234567"), "(555)123-4567");
  EXPECT_EQ(phone.format_text("(555)123-4567"), "(555)123-4567");
  // With no digits, only the pattern's literal characters remain, and spaces fill the '#'
  // positions.
  EXPECT_EQ(phone.format_text(""), "(   )   -    ");
  EXPECT_EQ(Picture::of("S5").format_text("ABCDEFG"), "ABCDE");
  EXPECT_EQ(Picture::of("S5").format_text("AB"), "AB   ");
  // A Number picture's format_text reads the text as a value and formats it again.
  EXPECT_EQ(Picture::of("N7.2").format_text("  12.50"), "  12.50");  // a picture string field
}

TEST(Picture, ReadsTypedText) {
  struct Case {
    const char* pic;
    const char* typed;
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {"N7.2", "12.5", 1250},
      {"N7.2", "12", 1200},
      {"N7.2", ".05", 5},
      {"N7.2", "", 0},
      {"N7.2", "   ", 0},
      {"N7.2", "12.345", 1234},  // extra decimals are cut off
      {"N7.2", "9999.99", 999999},
      {"N7.2", "10000", std::nullopt},  // does not fit 4 integer digits
      {"N7.2", "-5", std::nullopt},     // no sign position
      {"N-8.2", "-5", -500},
      {"N-8.2", "-9999.99", -999999},
      {"N,9.2", "12,345.67", 1234567},
      {"N,9.2", "12345.67", 1234567},
      {"N,9.2", "123456.00", std::nullopt},
      {"N05", "42", 42},
      {"N05", "123456", std::nullopt},
      {"N3", "abc", std::nullopt},
      {"N3", "1.5", 1},
      {"D", "07/04/95", *day_number(1995, 7, 4)},
      {"D", "7/4/95", *day_number(1995, 7, 4)},
      {"D", "070495", *day_number(1995, 7, 4)},
      {"D", "12/12/26", *day_number(2026, 12, 12)},
      {"D", "01/01/49", *day_number(2049, 1, 1)},  // 00..49 are 20YY
      {"D", "01/01/50", *day_number(1950, 1, 1)},  // 50..99 are 19YY
      {"D", "123149", *day_number(2049, 12, 31)},
      {"D", "010150", *day_number(1950, 1, 1)},
      {"D", "", 0},
      {"D", "02/30/95", std::nullopt},
      {"D", "13/01/95", std::nullopt},
      {"P(###)###-####", "555 123 4567", 5551234567},
      {"P(###)###-####", "55512345678", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Picture::of(c.pic).parse_value(c.typed), c.value) << c.pic << " '" << c.typed << "'";
}

TEST(Picture, ReadsTypedTextIntoTextVariables) {
  EXPECT_EQ(Picture::of("S10").parse_text("SMITH     "), "SMITH");
  EXPECT_EQ(Picture::of("P(###)###-####").parse_text("5551234567"), "(555)123-4567");
  // Typed text with no digits stores "" rather than the empty pattern.
  EXPECT_EQ(Picture::of("P(###)###-####").parse_text("  "), "");
  EXPECT_FALSE(Picture::of("P(###)###-####").parse_text("12345678901"));
  EXPECT_EQ(Picture::of("N7.2").parse_text("12.5"), "  12.50");
  EXPECT_EQ(Picture::of("D").parse_text("070495"), "07/04/95");
  // The month, day and year are all out of range, so parse_text gives nullopt.
  EXPECT_FALSE(Picture::of("D").parse_text("99/99/99"));
}

TEST(Picture, EditTextOfNumbersIsLeftAligned) {
  // A Number drops its leading spaces for editing. A String keeps its trailing padding.
  EXPECT_EQ(Picture::of("N7.2").edit_text("  12.50"), "12.50");
  EXPECT_EQ(Picture::of("S5").edit_text("AB   "), "AB   ");
}

TEST(Picture, Center) {
  EXPECT_EQ(center("ABC", 7), "  ABC  ");
  EXPECT_EQ(center("ABCD", 7), " ABCD  ");
  // The surrounding spaces are trimmed before centring, so an exact fit returns the bare text.
  EXPECT_EQ(center("  REPAIR SHOP  ", 11), "REPAIR SHOP");
  EXPECT_EQ(center("TOO LONG TEXT", 5), "TOO L");
}

}  // namespace
}  // namespace brax
