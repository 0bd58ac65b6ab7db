/*
 * Checks the value conventions of record/field.h against fixed worked examples: day numbers and
 * their calendar inverse, date text in two-digit, four-digit and ISO forms, the packed decimal
 * byte layout with its range and damage checks, numeric and pattern pictures, and the
 * space-insensitive comparison. A second group makes the prepared EncodingCheck agree with
 * field_encoding_problem on sound and damaged stored bytes, and exercises rtrim around its
 * eight-byte steps. Every test builds its own buffers, so they run in any order.
 */
#include "record/field.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace brax {
namespace {

TEST(DayNumber, FixedPoints) {
  struct Case {
    int y, m, d;
    int32_t n;
  };
  // Neighbouring pairs pin the leap rules: 1900-02-28 and 1900-03-01 are consecutive (36221,
  // 36222) because 1900 has no 29 February, while 2000-02-29 exists as 72746.
  const Case cases[] = {
      {1801, 1, 1, 4},
      {1900, 2, 28, 36221},
      {1900, 3, 1, 36222},  // 1900 is not a leap year
      {2000, 2, 29, 72746},
      {2000, 3, 1, 72747},
      {99, 1, 1, *day_number(1999, 1, 1)},  // two-digit year is 19xx
  };
  for (const Case& c : cases) EXPECT_EQ(day_number(c.y, c.m, c.d), c.n) << c.y << "-" << c.m << "-" << c.d;
}

// One rejection each: 1900 is not a leap year, month 13, 31 April, 2100 past the last year, 1800
// before the first day, and month 0.
TEST(DayNumber, InvalidDatesHaveNoNumber) {
  EXPECT_FALSE(day_number(1900, 2, 29));
  EXPECT_FALSE(day_number(2001, 13, 1));
  EXPECT_FALSE(day_number(2001, 4, 31));
  EXPECT_FALSE(day_number(2100, 1, 1));
  EXPECT_FALSE(day_number(1800, 12, 31));
  EXPECT_FALSE(day_number(2001, 0, 1));
}

TEST(DayNumber, RoundTripsOverTheWholeRange) {
  // Starting one below the first number makes the first valid date prove it is 4 - 1 + 1; after
  // that, each valid date must be exactly one more than the last, so the numbering has no gap or
  // repeat over 1801..2099.
  int32_t prev = *day_number(1801, 1, 1) - 1;
  for (int y = 1801; y <= 2099; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= 31; ++d) {
        auto n = day_number(y, m, d);
        // Day 31 is asked of every month; impossible days such as 30 February have no number and
        // are skipped, not counted.
        if (!n) continue;
        ASSERT_EQ(*n, prev + 1) << y << "-" << m << "-" << d;
        prev = *n;
        const CivilDate c = civil_date(*n);
        ASSERT_EQ(c.year, y);
        ASSERT_EQ(c.month, m);
        ASSERT_EQ(c.day, d);
      }
}

// Two-digit years go through the pivot of 50: "95" is 1995 and "26" is 2026, while a four-digit
// "1926" is taken as written. Eight blanks parse to 0, the same value date_text(0) prints as eight
// blanks.
TEST(DateText, BothWays) {
  EXPECT_EQ(date_text(*day_number(1995, 7, 4)), "07/04/95");
  EXPECT_EQ(date_text(0), "        ");
  EXPECT_EQ(parse_date_text("07/04/95"), day_number(1995, 7, 4));
  EXPECT_EQ(parse_date_text("12/12/26"), day_number(2026, 12, 12));
  EXPECT_EQ(parse_date_text("12/12/1926"), day_number(1926, 12, 12));
  EXPECT_EQ(parse_date_text("        "), 0);
  EXPECT_FALSE(parse_date_text("02/30/95"));
  EXPECT_FALSE(parse_date_text("13/01/95"));
  EXPECT_FALSE(parse_date_text("ab/cd/ef"));
  EXPECT_EQ(iso_date(*day_number(2026, 1, 2)), "2026-01-02");
  EXPECT_EQ(parse_iso_date("2026-01-02"), day_number(2026, 1, 2));
  EXPECT_EQ(parse_iso_date(""), 0);
  EXPECT_FALSE(parse_iso_date("2026-02-30"));
}

TEST(PackedDecimal, RoundTripAndLimits) {
  struct Case {
    int digits;
    int64_t v;
  };
  const Case cases[] = {{7, 0}, {7, 1250}, {7, -1250}, {7, 9999999}, {7, -9999999},
                        {9, 123456789}, {15, 999999999999999}, {3, 150}, {5, 1234}, {4, -9999}};
  for (const Case& c : cases) {
    std::array<uint8_t, 8> buf{};
    // packed_width gives (t + 2) / 2 bytes: 7 digits take 4, 4 digits take 3, and 15 digits take
    // all 8 bytes of the buffer.
    std::span<uint8_t> b(buf.data(), packed_width(c.digits));
    ASSERT_TRUE(pack_decimal(b, c.digits, c.v)) << c.v;
    EXPECT_EQ(unpack_decimal(b, c.digits), c.v);
  }
  // The buffer starts non-zero so the test can see that a refused pack leaves it untouched;
  // 10000000 has eight digits, one more than DECIMAL(7) holds.
  std::array<uint8_t, 4> b{1, 2, 3, 4};
  EXPECT_FALSE(pack_decimal(b, 7, 10000000));  // refused, not wrapped
  EXPECT_FALSE(pack_decimal(b, 7, -10000000));
  EXPECT_EQ(b, (std::array<uint8_t, 4>{1, 2, 3, 4}));
}

TEST(PackedDecimal, ByteLayoutAndDamagedBytes) {
  std::array<uint8_t, 4> b{};
  ASSERT_TRUE(pack_decimal(b, 7, -1250));
  // -1250 as DECIMAL(7): sign nibble F, then the seven digits 0001250 right aligned, so F0 00 12
  // 50 with no pad nibble.
  EXPECT_EQ(b, (std::array<uint8_t, 4>{0xF0, 0x00, 0x12, 0x50}));
  std::array<uint8_t, 4> zero{};
  EXPECT_EQ(unpack_decimal(zero, 7), 0);  // blank bytes are zero
  std::array<uint8_t, 4> bad{0x00, 0x0A, 0x00, 0x00};
  EXPECT_FALSE(unpack_decimal(bad, 7));
  // Sign nibble 5 is neither 0 nor F.
  std::array<uint8_t, 4> badsign{0x50, 0, 0, 0};
  EXPECT_FALSE(unpack_decimal(badsign, 7));
  // DECIMAL(4) is three bytes: sign, one pad nibble, four digits; a pad nibble of 1 makes the
  // bytes unreadable.
  std::array<uint8_t, 3> pad{0x01, 0x00, 0x00};  // DECIMAL(4): pad nibble set
  EXPECT_FALSE(unpack_decimal(pad, 4));
}

TEST(NumericPicture, FormatAndParse) {
  struct Case {
    const char* pic;
    int64_t v;
    const char* text;
  };
  // Worked forms: N7.2 puts 1250 units as "  12.50" in seven characters; N05 zero-fills 1234 to
  // "01234"; N_ stores zero as all spaces; N7.5 gives 7500 units as "0.07500".
  const Case cases[] = {
      {"N7.2", 1250, "  12.50"}, {"N7.2", 0, "   0.00"}, {"N7.2", -5, "  -0.05"},
      {"N05", 1234, "01234"},    {"N_05", 1234, "01234"}, {"N_05", 0, "     "},
      {"N_7.2", 0, "       "},   {"N7.5", 7500, "0.07500"}, {"N2", 3, " 3"},
      {"N10", 4711, "      4711"}, {"N6.2", 4500, " 45.00"},
  };
  for (const Case& c : cases) {
    auto pic = parse_numeric_picture(c.pic);
    ASSERT_TRUE(pic) << c.pic;
    EXPECT_EQ(format_numeric(*pic, c.v), std::string(c.text)) << c.pic;
    EXPECT_EQ(parse_numeric(*pic, c.text), c.v) << c.pic;
  }
  // 10000000 units at two places is "100000.00", nine characters for a width of seven.
  EXPECT_FALSE(format_numeric(*parse_numeric_picture("N7.2"), 10000000));  // too wide
  EXPECT_FALSE(parse_numeric(*parse_numeric_picture("N7.2"), "12a"));
  // Fewer places than the picture's are scaled up: "12.5" is 1250 units at two places.
  EXPECT_EQ(parse_numeric(*parse_numeric_picture("N7.2"), "12.5"), 1250);
  EXPECT_FALSE(parse_numeric_picture("(###)###-####"));
}

TEST(Pattern, FillsDigitPositions) {
  // Digits fill '#' positions in order; with too few digits, the rest become spaces, as in "555-
  // ".
  EXPECT_EQ(apply_pattern("(###)###-####", "5551234567"), "(555)123-4567");
  EXPECT_EQ(apply_pattern("(<<<)", "555"), "(555)");
  EXPECT_EQ(apply_pattern("###-####", "555"), "555-    ");
}

TEST(CompareText, TrailingSpacesNeverMatter) {
  EXPECT_EQ(compare_text("   ", ""), 0);
  EXPECT_EQ(compare_text("AB ", "AB"), 0);
  EXPECT_EQ(compare_text(" ", "    "), 0);
  EXPECT_LT(compare_text("AB", "ABC"), 0);
  EXPECT_GT(compare_text("b", "a"), 0);
  EXPECT_LT(compare_text("A", "a"), 0);  // case-sensitive outside keys
  // The longer side's tail is compared against a space: 0x20 is above 0x01, so "A " sorts after
  // "A\x01".
  EXPECT_GT(compare_text("A ", std::string_view("A\x01", 2)), 0);
}

}  // namespace
}  // namespace brax

namespace brax {
namespace {

// The prepared check of many records agrees with the one-field test on
// every stored form, sound or not.
TEST(EncodingCheck, AgreesWithTheFieldTest) {
  // The five fields lie back to back, 0..41, filling the 42-byte record built below.
  static constexpr FieldDef kMoney{"MONEY", FieldType::Picture, 0, 7, 0, 2, "N7.2"};
  static constexpr FieldDef kWide{"WIDE", FieldType::Picture, 7, 22, 0, 0, "N22"};
  // DECIMAL(7) uses all eight nibbles of four bytes; DECIMAL(6) in four bytes leaves one pad
  // nibble after the sign.
  static constexpr FieldDef kOdd{"ODD", FieldType::Decimal, 29, 4, 7, 2};   // no pad nibble
  static constexpr FieldDef kEven{"EVEN", FieldType::Decimal, 33, 4, 6, 0};  // one pad nibble
  static constexpr FieldDef kPhone{"PHONE", FieldType::Picture, 37, 5, 0, 0, "(###)"};
  const FieldDef* const fields[] = {&kMoney, &kWide, &kOdd, &kEven, &kPhone};
  struct Case {
    const FieldDef* field;
    std::string bytes;
    bool sound;
  };
  const Case cases[] = {
      {&kMoney, "  12.50", true},
      {&kMoney, "       ", true},
      {&kMoney, "-12    ", true},
      {&kMoney, "  -.5  ", true},
      {&kMoney, "  12.5.", false},
      {&kMoney, "  1 2.5", false},
      {&kMoney, "   -   ", false},
      {&kMoney, "  12-  ", false},
      {&kMoney, "  .    ", false},
      {&kMoney, std::string("  12\0  ", 7), false},
      {&kWide, "    999999999999999999", true},   // 18 digits
      {&kWide, "9999999999999999999999", false},  // does not fit
      {&kWide, "0000000000000000000001", true},   // leading zeros add nothing
      {&kOdd, std::string("\x00\x12\x34\x56", 4), true},
      {&kOdd, std::string("\xF0\x00\x00\x05", 4), true},
      {&kOdd, std::string("\x10\x00\x00\x05", 4), false},  // sign nibble
      {&kOdd, std::string("\x00\x00\x0A\x05", 4), false},  // a nibble that is no digit
      {&kOdd, std::string("\x09\x99\x99\x99", 4), true},
      {&kEven, std::string("\x00\x99\x99\x99", 4), true},
      {&kEven, std::string("\x01\x00\x00\x00", 4), false},  // pad nibble set
      {&kPhone, "ab#@!", true},              // a pattern holds any text
  };
  const EncodingCheck check(fields);
  for (const Case& c : cases) {
    std::string rec(42, ' ');
    // The base record is blank: spaces for the pictures and zero bytes (+0) for the two decimals
    // at 29..36, so each case's verdict comes from the one field it replaces.
    std::memset(rec.data() + 29, 0, 8);
    rec.replace(c.field->offset, c.field->width, c.bytes);
    const std::span<const uint8_t> r(reinterpret_cast<const uint8_t*>(rec.data()), rec.size());
    // The one-field test and the prepared check must give the same verdict on every case.
    EXPECT_EQ(field_encoding_problem(*c.field, r).empty(), c.sound) << c.field->name << " \"" << c.bytes << "\"";
    EXPECT_EQ(check.sound(r), c.sound) << c.field->name << " \"" << c.bytes << "\"";
  }
  // A field beyond a short record is no value.
  const std::string short_rec(20, ' ');
  EXPECT_FALSE(check.sound(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(short_rec.data()), 20)));
}

// Trailing blanks go, eight at a time and then one by one; a blank inside
// the text or a character in the last eight stops it.
TEST(Rtrim, Cases) {
  // Runs of 8, 9, 16 and 17 blanks exercise the eight-at-a-time step and the one-by-one tail; a
  // blank inside the text or before a final character must stay.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"        ", ""},
      {"                 ", ""},
      {"A", "A"},
      {"A       ", "A"},
      {"A        ", "A"},
      {"AB CD           ", "AB CD"},
      {"       X", "       X"},
      {"X                X ", "X                X"},
      {"SMITH, JOHN A.          ", "SMITH, JOHN A."},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(rtrim(text), want) << '"' << text << '"';
}

}  // namespace
}  // namespace brax
