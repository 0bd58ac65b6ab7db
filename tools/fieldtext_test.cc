#include "tools/fieldtext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "record/catalogue.h"
#include "tools/csv.h"

namespace brax {
namespace {

// Fields of a small layout laid side by side, for stored bytes written by
// hand (what a program, an older tool or damage may leave).
constexpr FieldDef kText{"TEXT", FieldType::String, 0, 12};
constexpr FieldDef kMoney{"MONEY", FieldType::Picture, 12, 7, 0, 2, "N7.2"};
constexpr FieldDef kZip{"ZIP", FieldType::Picture, 19, 5, 0, 0, "N_05"};
constexpr FieldDef kPhone{"PHONE", FieldType::Picture, 24, 13, 0, 0, "(###)###-####"};
constexpr FieldDef kAmount{"AMOUNT", FieldType::Decimal, 37, 4, 7, 2};
constexpr FieldDef kCount{"COUNT", FieldType::Decimal, 41, 4, 6, 0};
constexpr FieldDef kDate{"DATE", FieldType::Long, 45, 4};
constexpr uint32_t kLength = 49;

std::vector<uint8_t> blank_record() {
  std::vector<uint8_t> r(kLength, 0);
  std::memset(r.data(), ' ', 37);
  return r;
}

std::string row_of(const std::vector<const FieldDef*>& cols, std::span<const uint8_t> rec, std::string_view memo = {},
                   bool with_memo = false) {
  const CsvRowWriter w(cols, with_memo);
  std::vector<char> buf(w.max_row(memo.size()));
  const char* end = w.write(buf.data(), rec, memo);
  EXPECT_LE(size_t(end - buf.data()), buf.size());
  return std::string(static_cast<const char*>(buf.data()), end);
}

// Each stored form and the CSV field written for it, by both the one-field
// writer and the row writer.
TEST(CsvFields, StoredFormsAndTheirText) {
  struct Case {
    const FieldDef* field;
    std::vector<uint8_t> bytes;  // the field's stored bytes
    const char* csv;
  };
  auto text = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  auto dec = [](std::initializer_list<uint8_t> b) { return std::vector<uint8_t>(b); };
  const Case cases[] = {
      {&kText, text("ALLEN, BETTY"), "\"ALLEN, BETTY\""},
      {&kText, text("SAYS \"HI\"   "), "\"SAYS \"\"HI\"\"\""},
      {&kText, text("CAF\x82       "), "CAF\xC3\xA9"},
      {&kText, text("TWO\nLINES   "), "\"TWO\nLINES\""},
      {&kText, text("  LEADING   "), "  LEADING"},
      {&kText, text("            "), ""},
      {&kText, text("EXACTLY12CHR"), "EXACTLY12CHR"},
      {&kMoney, text("  12.50"), "12.50"},
      {&kMoney, text("   0.05"), "0.05"},
      {&kMoney, text("  -3.00"), "-3.00"},
      {&kMoney, text("  -0.00"), "0.00"},      // no negative zero
      {&kMoney, text("0012.50"), "12.50"},     // leading zeros dropped
      {&kMoney, text("12.5   "), "12.50"},     // left-aligned, one decimal
      {&kMoney, text("     12"), "12.00"},
      {&kMoney, text("       "), ""},
      {&kZip, text("01234"), "1234"},  // a number, as every numeric picture
      {&kZip, text("00000"), "0"},
      {&kZip, text("     "), ""},
      {&kPhone, text("(212)555-0100"), "(212)555-0100"},
      {&kAmount, dec({0x00, 0x12, 0x34, 0x56}), "1234.56"},
      {&kAmount, dec({0xF0, 0x00, 0x00, 0x05}), "-0.05"},
      {&kAmount, dec({0xF0, 0x00, 0x00, 0x00}), "0.00"},
      {&kAmount, dec({0x00, 0x00, 0x00, 0x00}), "0.00"},
      {&kCount, dec({0x00, 0x00, 0x12, 0x30}), "1230"},
      {&kCount, dec({0xF0, 0x00, 0x00, 0x70}), "-70"},
      {&kDate, dec({4, 0, 0, 0}), "1801-01-01"},
      {&kDate, dec({0, 0, 0, 0}), ""},
      {&kDate, dec({0xFF, 0xFF, 0xFF, 0x7F}), "2147483647"},  // no day number
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> r = blank_record();
    std::memcpy(r.data() + c.field->offset, c.bytes.data(), c.bytes.size());
    std::string one;
    append_csv_field(one, FieldFormat(*c.field), r);
    EXPECT_EQ(one, c.csv) << c.field->name << " " << testing::PrintToString(c.bytes);
    EXPECT_EQ(row_of({c.field}, r), std::string(c.csv) + "\n") << c.field->name;
  }
}

// Rows of every file's random records are the fields' texts joined, the
// memo last.
TEST(CsvFields, ARowIsItsFieldsJoined) {
  std::mt19937 rng(1213);
  for (const FileDef* def : all_files()) {
    SCOPED_TRACE(def->file_name);
    std::vector<const FieldDef*> cols;
    for (const FieldDef* f : def->fields)
      if (f->type != FieldType::Group) cols.push_back(f);
    for (int n = 0; n < 50; ++n) {
      // Any bytes: text of every code, numbers stored in any form,
      // damaged nibbles.
      std::vector<uint8_t> r(def->record_length);
      for (uint8_t& b : r) b = uint8_t(rng());
      for (const FieldDef* f : cols) {
        uint8_t* b = r.data() + f->offset;
        if (f->type == FieldType::Picture) {
          // Number-like text: padding, a sign, digits, points.
          static const char kChars[] = "       --00123456789..";
          for (uint32_t i = 0; i < f->width; ++i) b[i] = uint8_t(kChars[rng() % (sizeof kChars - 1)]);
          if (rng() % 3 == 0) std::memset(b, ' ', rng() % (f->width + 1));
        } else if (f->type == FieldType::Decimal && rng() % 4 != 0) {
          for (uint32_t i = 0; i < f->width; ++i) b[i] = uint8_t((rng() % 10) << 4 | rng() % 10);
          b[0] = uint8_t((rng() % 2 ? 0xF0 : 0) | (rng() % 3 == 0 ? b[0] & 0x0F : 0));
        }
      }
      const std::string memo = n % 2 ? "A \"MEMO\", \xB0\n" : "";
      std::string want;
      for (size_t i = 0; i < cols.size(); ++i) {
        if (i) want += ',';
        append_csv_field(want, FieldFormat(*cols[i]), r);
      }
      if (def->memo_size) {
        std::string utf8;
        append_utf8_text(utf8, memo);
        want += ',';
        csv::append_field(want, utf8);
      }
      want += '\n';
      ASSERT_EQ(row_of(cols, r, memo, def->memo_size > 0), want) << "record " << n;
    }
  }
}

}  // namespace
}  // namespace brax
