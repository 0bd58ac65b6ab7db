/*
 * Tests the data tool's operations on fresh temporary stores. Random records for every catalogued
 * file must survive export and import byte for byte. An import with any bad row is refused whole
 * and leaves the file as it was. Exports follow the named key, reach a sink in bounded pieces and
 * refuse an unsound record before writing anything. Check and rebuild must find and repair damage
 * written straight into the data and key files, and the demo shop must pass check. all_records
 * reads files back as raw bytes for exact comparison, while slurp and spill plant damage; each
 * test builds its own TempDir and Store, so no state crosses tests.
 */
#include "tools/dataops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "record/catalogue.h"
#include "record/format.h"
#include "record/test_util.h"
#include "tools/fieldtext.h"

namespace brax {
namespace {

using testing::TempDir;
using testing::test_store;

// A random value for every field, valid for its type: text over the whole
// printable code page (box characters, accents, quotes, commas), numbers
// and dates across their ranges.
void randomize(Record& r, std::mt19937& rng) {
  // Modulo draw in 0..n-1, so n must be nonzero; every random choice below goes through it.
  auto pick = [&](uint32_t n) { return uint32_t(rng() % n); };
  for (const FieldDef* f : r.def().fields) {
    switch (f->type) {
      case FieldType::String: {
        // When empty_is is a nonempty string, only the n set values are drawn; otherwise the extra
        // draw k == n gives the empty text, so an empty flag also gets tested.
        if (const FixedSet* set = fixed_set(*f)) {  // a flag: one of its values
          const size_t n = std::strlen(set->values);
          const uint32_t k = pick(uint32_t(n) + (*set->empty_is ? 0 : 1));
          r.set_text(*f, k < n ? std::string(1, set->values[k]) : std::string());
          break;
        }
        std::string s;
        // Length runs 0..width inclusive, so empty and full-width texts both occur.
        const uint32_t len = pick(f->width + 1);
        for (uint32_t i = 0; i < len; ++i) {
          const uint32_t k = pick(10);
          // Of ten draws, six give an upper-case letter, one a space, one a comma, double quote,
          // apostrophe or newline (the characters CSV quoting must handle), and two a byte
          // 0x80..0xFE.
          s.push_back(k < 6 ? char('A' + pick(26)) : k < 7 ? ' ' : k < 8 ? ",\"'\n"[pick(4)] : char(0x80 + pick(0x7F)));
        }
        r.set_text(*f, s);
        break;
      }
      case FieldType::Picture:
        // A numeric picture gets a value below lim = 10^(width-1), negated one time in four when
        // width > 2, then divided by 10; e.g. width 5 gives 0..9999, at most 999 after the
        // division. The status of set_number is ignored.
        if (auto pic = parse_numeric_picture(f->picture)) {
          int64_t lim = 1;
          for (int i = 1; i < pic->width; ++i) lim *= 10;
          (void)r.set_number(*f, int64_t(rng() % uint64_t(lim)) * (pick(4) == 0 && pic->width > 2 ? -1 : 1) / 10);
        } else {
          // Any other picture gets twelve random digits shaped by apply_pattern, so the stored
          // text always fits the pattern.
          std::string digits;
          for (int i = 0; i < 12; ++i) digits.push_back(char('0' + pick(10)));
          r.set_text(*f, apply_pattern(f->picture, digits));
        }
        break;
      case FieldType::Decimal: {
        // The value is in 0..lim-1, and one draw in three is negated.
        const int64_t lim = decimal_limit(f->digits);
        (void)r.set_number(*f, int64_t(rng() % uint64_t(lim)) * (pick(3) == 0 ? -1 : 1));
        break;
      }
      case FieldType::Long:
        // One Long in five is zero, the rest run from 4 to 100003.
        r.set_long(*f, pick(5) == 0 ? 0 : int32_t(4 + pick(100000)));
        break;
      default:
        break;
    }
  }
  // Files with a memo all get the same text, holding a newline, a comma, quotes and a byte above
  // 0x7F, so the memo column must be quoted on export and read back exactly.
  if (r.def().memo_size) {
    r.memo() = "FIRST LINE\nSECOND, \"QUOTED\" \x9B LINE";
  }
}

// Reads every record of def's file in scan order as raw bytes, plus each memo when memos is given.
// Failures use EXPECT, so they are reported but the test goes on with whatever was read; the
// callback returns true to keep the scan going.
std::vector<std::vector<uint8_t>> all_records(Store& store, const FileDef& def, std::vector<std::string>* memos = nullptr) {
  File f(store, def);
  EXPECT_TRUE(f.share().ok()) << def.file_name << ": " << store.error();
  std::vector<std::vector<uint8_t>> out;
  EXPECT_TRUE(f.scan([&](uint32_t, std::span<const uint8_t> r, const std::string& m) {
                 out.emplace_back(r.begin(), r.end());
                 if (memos) memos->push_back(m);
                 return true;
               }).ok());
  return out;
}

TEST(DataTool, EveryFileRoundTripsThroughCsv) {
  // A fixed seed makes the random records, and so any failure, repeatable.
  std::mt19937 rng(20261212);
  for (const FileDef* def : all_files()) {
    SCOPED_TRACE(def->file_name);
    TempDir a, b;
    Store sa = test_store(a.path()), sb = test_store(b.path());
    {
      File f(sa, *def);
      testing::create_and_share(f);
      // INV takes a single record (see SingleRecordFiles), so it and SET get one, and the other
      // files get forty.
      const int n = (def == &SET::DEF || def == &INV::DEF) ? 1 : 40;
      for (int i = 0; i < n; ++i) {
        randomize(f.rec, rng);
        (void)f.add();  // the odd unique-key clash is simply skipped
      }
    }
    std::string csv, msg;
    // Everything, the PELVORAN password included.
    ASSERT_EQ(export_csv(sa, *def, "", csv, msg, true), 0) << msg;
    // replace is true, so sb's file is emptied first; here it is new anyway.
    ASSERT_EQ(import_csv(sb, *def, csv, true, msg), 0) << msg;
    std::vector<std::string> ma, mb;
    const auto ra = all_records(sa, *def, &ma), rb = all_records(sb, *def, &mb);
    ASSERT_EQ(ra.size(), rb.size());
    // Compared in position order, so the import must keep row order and produce the very same
    // bytes, padding included.
    for (size_t i = 0; i < ra.size(); ++i) ASSERT_TRUE(ra[i] == rb[i]) << "record " << i + 1 << " differs";
    EXPECT_EQ(ma, mb);
    std::string again;
    ASSERT_EQ(export_csv(sb, *def, "", again, msg, true), 0) << msg;
    // A second export equal to the first shows the text depends only on the records, not on how
    // the file was filled.
    EXPECT_TRUE(csv == again) << "the second export differs";
    // The imported file's keys must also pass check.
    EXPECT_EQ(check_file(sb, *def, msg), 0) << msg;
  }
}

TEST(DataTool, ExportInKeyOrder) {
  TempDir d;
  Store s = test_store(d.path());
  std::string msg;
  // Rows are deliberately out of date and name order, in mixed case, with the columns in a
  // different order from the record's.
  ASSERT_EQ(import_csv(s, PAY::DEF,
                       "CUSTOMER,DATE,CASH\n"
                       "carter,2026-03-01,1.50\n"
                       "Adams,2026-01-15,-2\n"
                       "BAKER,2025-12-31,0\n",
                       false, msg),
            0)
      << msg;
  // The file's first key (BY_DATE) and a later one, both unlike the order
  // of the rows.
  struct Case {
    const char* key;
    std::vector<std::string> order;
  };
  // By date, 2025-12-31 (BAKER) comes before 2026-01-15 (Adams) and 2026-03-01 (carter). The
  // second key is named in lower case with a file prefix, so key names are matched that way as
  // well.
  const Case cases[] = {{"BY_DATE", {"BAKER", "Adams", "carter"}}, {"pay:by_customer", {"Adams", "BAKER", "carter"}}};
  std::string out;
  for (const Case& c : cases) {
    out.clear();
    ASSERT_EQ(export_csv(s, PAY::DEF, c.key, out, msg), 0) << msg;
    // rfind at 0 tests the prefix: the header lists every field in record order, whatever the
    // import order was.
    EXPECT_EQ(out.rfind("CASH,NUMBER,CHECK,CHECK_NO,CLAIM_NO,CREDIT,CUSTOMER,DATE,DATEDEP,DESCRIPTION,DEPOSITED\n", 0), 0u);
    const size_t a = out.find(c.order[0]), b = out.find(c.order[1]), z = out.find(c.order[2]);
    EXPECT_TRUE(a < b && b < z && z != std::string::npos) << c.key << ":\n" << out;
  }
  // The Adams row: cash -2 is written with two decimals, and fields absent from the import come
  // out as zeros or empty.
  EXPECT_NE(out.find("-2.00,0,0.00,,,0.00,Adams,2026-01-15,,,"), std::string::npos) << out;
  out.clear();
  // An unknown key is wrong usage (2), not refused data.
  EXPECT_EQ(export_csv(s, PAY::DEF, "BY_NOTHING", out, msg), 2);
}

// Writes payments in the import format, one bad row at `bad_line` when given.
std::string payments_csv(int rows) {
  std::string csv = "CUSTOMER,DESCRIPTION,DATE,CASH,CHECK_NO,DEPOSITED\n";
  for (int i = 0; i < rows; ++i)
    csv += "CUSTOMER " + std::to_string(i) + ",PAYMENT " + std::to_string(i) + ",2026-0" + std::to_string(1 + i % 9) +
           "-1" + std::to_string(i % 10) + "," + std::to_string(i % 1000) + ".25," + std::to_string(100000 + i) + ",Y\n";
  return csv;
}

std::string replace_line(std::string csv, int line, const std::string& with) {
  size_t pos = 0;
  for (int l = 1; l < line; ++l) pos = csv.find('\n', pos) + 1;
  const size_t end = csv.find('\n', pos);
  return csv.replace(pos, end - pos, with);
}

// The bad row comes after 3000 good ones, so the refusal must undo rows already streamed in, not
// just reject before starting.
TEST(DataTool, ABadRowRefusesTheWholeImport) {
  struct Case {
    std::string row;     // replaces line 3001
    std::string expect;  // in the message
  };
  const Case cases[] = {
      {"X,Y,2026-02-30,1,2,Y", "line 3001, column DATE: not a date"},
      {"X,Y,2026-02-03,1.234,2,Y", "line 3001, column CASH: more than 2 decimal places"},
      {"X,Y,2026-02-03,100000.00,2,Y", "line 3001, column CASH: too large (at most 99999.99)"},
      {"X,Y,2026-02-03,-100000.00,2,Y", "line 3001, column CASH: too small (at least -99999.99)"},
      {"X,Y,2026-02-03,twelve,2,Y", "line 3001, column CASH: not a number"},
      {"X,Y,2026-02-03,1,2,YES", "line 3001, column DEPOSITED: must be Y (deposited) or N"},
      {"X,Y,2026-02-03,1,2,Q", "line 3001, column DEPOSITED: must be Y (deposited) or N"},
      {"X\xE2\x82\xAC,Y,2026-02-03,1,2,Y", "line 3001, column CUSTOMER: a character code page 437 cannot hold (U+20AC)"},
      {"X,Y,2026-02-03,1,2", "line 3001: 5 fields, the header names 6"},
      {"\"X,Y,2026-02-03,1,2,Y", "a quoted field is never closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    TempDir d;
    Store s = test_store(d.path());
    std::string msg;
    // One hundred rows already in the file give the refused imports something they must leave
    // untouched.
    ASSERT_EQ(import_csv(s, PAY::DEF, payments_csv(100), false, msg), 0) << msg;
    const auto before = all_records(s, PAY::DEF);
    msg.clear();
    EXPECT_EQ(import_csv(s, PAY::DEF, replace_line(payments_csv(5000), 3001, c.row), false, msg), 1);
    EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
    EXPECT_EQ(all_records(s, PAY::DEF), before);
    msg.clear();
    // With replace the file would be emptied first; refused, it must still hold the earlier
    // hundred records.
    EXPECT_EQ(import_csv(s, PAY::DEF, replace_line(payments_csv(5000), 3001, c.row), true, msg), 1);
    EXPECT_EQ(all_records(s, PAY::DEF), before);
    // Keys stay sound after both refusals, not only the records.
    EXPECT_EQ(check_file(s, PAY::DEF, msg), 0) << msg;
  }
}

// Fields whose values are a fixed set: either case is taken and stored
// upper-case, anything else refused with its line and column; a payment
// without a deposit status waits for the next deposit.
TEST(DataTool, FixedSetValuesAreCheckedOnImport) {
  struct Case {
    const FileDef* def;
    std::string csv;
    const FieldDef* field;
    std::string stored;  // the value stored, when the import is taken
    std::string refused;  // else in the message
  };
  const Case cases[] = {
      {&PAY::DEF, "CUSTOMER,DEPOSITED\nA,n\n", &PAY::DEPOSITED, "N", ""},
      {&PAY::DEF, "CUSTOMER,DEPOSITED\nA,y\n", &PAY::DEPOSITED, "Y", ""},
      {&PAY::DEF, "CUSTOMER,DEPOSITED\nA,\n", &PAY::DEPOSITED, "N", ""},
      {&PAY::DEF, "CUSTOMER,CASH\nA,1.00\n", &PAY::DEPOSITED, "N", ""},
      {&PAY::DEF, "CUSTOMER,DEPOSITED\nA,Y\nB,Q\n", nullptr, "", "line 3, column DEPOSITED: must be Y (deposited) or N"},
      {&PAY::DEF, "CUSTOMER,DEPOSITED\nA,no\n", nullptr, "", "line 2, column DEPOSITED: must be Y"},
      {&PAR::DEF, "PARTNO,TAXABLE\nP1,y\n", &PAR::TAXABLE, "Y", ""},
      {&PAR::DEF, "PARTNO,TAXABLE\nP1,\n", &PAR::TAXABLE, "", ""},
      {&PAR::DEF, "PARTNO,TAXABLE\nP1,X\n", nullptr, "", "line 2, column TAXABLE: must be Y or N, or empty"},
      {&SET::DEF, "COMPANY,NUMBER_LABEL\nS,3\n", &SET::NUMBER_LABEL, "3", ""},
      {&SET::DEF, "COMPANY,NUMBER_LABEL\nS,7\n", nullptr, "", "column NUMBER_LABEL: must be a digit 1 to 5"},
      {&SET::DEF, "COMPANY,TAX_LABOR\nS,n\n", &SET::TAX_LABOR, "N", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    TempDir d;
    Store s = test_store(d.path());
    std::string msg;
    // A case without a field expects refusal (1) and the message text.
    if (c.field == nullptr) {
      EXPECT_EQ(import_csv(s, *c.def, c.csv, false, msg), 1);
      EXPECT_NE(msg.find(c.refused), std::string::npos) << msg;
      continue;
    }
    ASSERT_EQ(import_csv(s, *c.def, c.csv, false, msg), 0) << msg;
    const auto recs = all_records(s, *c.def);
    ASSERT_EQ(recs.size(), 1u);
    Record r(*c.def);
    // The raw bytes are copied into a Record so the field can be read through its definition.
    std::copy(recs[0].begin(), recs[0].end(), r.bytes().begin());
    EXPECT_EQ(r.text(*c.field), c.stored);
  }
}

TEST(DataTool, UnknownColumnsAndDuplicateKeysAreRefused) {
  TempDir d;
  Store s = test_store(d.path());
  std::string msg;
  EXPECT_EQ(import_csv(s, CUS::DEF, "CUSTOMER,TOWN\nA,B\n", false, msg), 1);
  // The message gives the header line, the column's number and name, and the file.
  EXPECT_NE(msg.find("line 1, column 2 (TOWN): CUS has no field TOWN"), std::string::npos) << msg;
  msg.clear();
  ASSERT_EQ(import_csv(s, CUS::DEF, "CUSTOMER,CITY\nSMITH,X\nJONES,Y\n", false, msg), 0) << msg;
  msg.clear();
  // smith clashes with SMITH already in the file: the unique key compares without regard to case,
  // and the message quotes the row's own spelling.
  EXPECT_EQ(import_csv(s, CUS::DEF, "CUSTOMER\nBROWN\nsmith\n", false, msg), 1);
  EXPECT_NE(msg.find("line 3: the value \"smith\" of the unique key CUS:BY_CUSTOMER is already in the file"),
            std::string::npos)
      << msg;
  msg.clear();
  EXPECT_EQ(import_csv(s, CUS::DEF, "CUSTOMER\nBROWN\nGREEN\nbrown\n", false, msg), 1);
  EXPECT_NE(msg.find("line 4: the value \"brown\" of the unique key CUS:BY_CUSTOMER is also on line 2"),
            std::string::npos)
      << msg;
  // Both refused imports left the two records of the accepted one.
  EXPECT_EQ(all_records(s, CUS::DEF).size(), 2u);
  // With --replace the file's own values do not count.
  msg.clear();
  // With replace, SMITH no longer clashes with the file's own SMITH, and the file ends with this
  // one record.
  EXPECT_EQ(import_csv(s, CUS::DEF, "CUSTOMER\nSMITH\n", true, msg), 0) << msg;
  EXPECT_EQ(all_records(s, CUS::DEF).size(), 1u);
}

TEST(DataTool, CheckFindsATamperedKeyFile) {
  TempDir d;
  Store s = test_store(d.path());
  std::string msg;
  ASSERT_EQ(import_csv(s, PAY::DEF, payments_csv(2000), false, msg), 0) << msg;
  ASSERT_EQ(check_file(s, PAY::DEF, msg), 0) << msg;
  {
    // Change one byte inside the first leaf page's entries.
    std::fstream kf(d.file("PAYMENTS.KEY"), std::ios::in | std::ios::out | std::ios::binary);
    // The offset lands inside the first leaf page's entries, as the comment above says. XOR 0x40
    // flips one bit, so the key entry no longer matches the data.
    kf.seekg(4096 + 16 + 3);
    char c;
    kf.get(c);
    kf.seekp(4096 + 16 + 3);
    kf.put(char(c ^ 0x40));
  }
  msg.clear();
  EXPECT_EQ(check_file(s, PAY::DEF, msg), 1);
  // Check names the data file as damaged even though it was the key file that changed.
  EXPECT_NE(msg.find("PAYMENTS.DAT is damaged"), std::string::npos) << msg;
  msg.clear();
  // Rebuilding regenerates the keys from the data, after which check passes.
  EXPECT_EQ(rebuild_file(s, PAY::DEF, msg), 0) << msg;
  EXPECT_EQ(check_file(s, PAY::DEF, msg), 0) << msg;
}

TEST(DataTool, SingleRecordFiles) {
  TempDir d;
  Store s = test_store(d.path());
  std::string msg;
  ASSERT_EQ(import_csv(s, INV::DEF, "LAST_INVOICE,LAST_CERT\n1041,77\n", false, msg), 0) << msg;
  // Without replace, a single-record file has its record overwritten, not a second one added.
  ASSERT_EQ(import_csv(s, INV::DEF, "LAST_INVOICE\n2000\n", false, msg), 0) << msg;
  File f(s, INV::DEF);
  ASSERT_TRUE(f.share().ok());
  ASSERT_TRUE(f.get(1).ok());
  EXPECT_EQ(f.rec.number(INV::LAST_INVOICE), 2000);
  EXPECT_EQ(f.records(), 1u);
  msg.clear();
  // Two rows for a single-record file are refused whole.
  EXPECT_EQ(import_csv(s, INV::DEF, "LAST_INVOICE\n1\n2\n", false, msg), 1);
  EXPECT_NE(msg.find("holds a single record"), std::string::npos);
}

TEST(DataTool, DemoShopPassesCheckAndOpensInEveryProgram) {
  TempDir d;
  std::string msg;
  const std::string shop = d.path() + "/shop";
  // An empty help_file is accepted; the shop directory is created since it does not exist.
  ASSERT_EQ(make_demo_shop(shop, "", msg), 0) << msg;
  Store s(shop);
  for (const FileDef* def : all_files()) {
    msg.clear();
    EXPECT_EQ(check_file(s, *def, msg), 0) << msg;
    File f(s, *def);
    ASSERT_TRUE(f.share().ok()) << def->file_name;
    // Every file gets at least one record and passes check.
    EXPECT_GT(f.records(), 0u) << def->file_name;
  }
  File set(s, SET::DEF);
  ASSERT_TRUE(set.share().ok());
  ASSERT_TRUE(set.get(1).ok());
  EXPECT_EQ(set.rec.text(SET::STRING), "");  // no PELVORAN password
  EXPECT_FALSE(set.rec.text(SET::COMPANY).empty());
  // Some payments wait for the next deposit, others were deposited.
  File pay(s, PAY::DEF);
  ASSERT_TRUE(pay.share().ok());
  // Clear the record, then look up DEPOSITED = N with an empty description. The next record found
  // must still be N, so at least one demo payment is undeposited.
  pay.rec.clear();
  pay.rec.set_text(PAY::DEPOSITED, "N");
  pay.rec.set_text(PAY::DESCRIPTION, "");
  ASSERT_TRUE(pay.set_from(PAY::BY_DEPOSITED).ok());
  ASSERT_TRUE(pay.next().ok());
  EXPECT_EQ(pay.rec.text(PAY::DEPOSITED), "N");
  // Each part's price is what the parts form makes of its cost and markup
  // (a margin on the price, to the nearest cent), so opening a part and
  // leaving it unchanged does not change its price.
  File par(s, PAR::DEF);
  ASSERT_TRUE(par.share().ok());
  ASSERT_TRUE(par.set(PAR::BY_PART_NO).ok());
  while (par.next().ok()) {
    // PRICE is read as the cost and PERCENT as a margin on the selling price: each*(100-markup)
    // must be within (100-markup)/2 of cost*100. For example, cost 60.00 (6000) and markup 40 give
    // each 100.00 (10000), and 10000*60 - 6000*100 = 0 ≤ 30.
    const int64_t cost = par.rec.number(PAR::PRICE), markup = par.rec.number(PAR::PERCENT);
    const int64_t each = par.rec.number(PAR::EACH);
    EXPECT_LE(std::llabs(each * (100 - markup) - cost * 100), (100 - markup) / 2) << par.rec.text(PAR::PARTNO);
  }
  // A second demo into the same place is refused rather than mixed in.
  msg.clear();
  // The directory now holds data files, so a second demo is refused (1).
  EXPECT_EQ(make_demo_shop(shop, "", msg), 1);
}

// ---- Damaged files -----------------------------------------------------------

std::string slurp(const std::string& path) {
  // Reads the whole file as bytes; a missing file gives an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void spill(const std::string& path, const std::string& bytes) {
  // Truncates and rewrites the whole file with the bytes given.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// One damaged slot: export names it and points to rebuild; rebuild keeps the
// other 47 and sets the one aside; export then works.
TEST(DataTool, RebuildSalvagesWhatExportCannotRead) {
  TempDir d;
  Store s = test_store(d.path());
  std::string msg, out;
  ASSERT_EQ(import_csv(s, PAY::DEF, payments_csv(48), false, msg), 0) << msg;
  // A record's slot is the overhead plus the record length. Position p (from 1) starts at
  // kDataHeaderSize + (p-1)*slot, so 16*slot is position 17, and '?' overwrites the first byte of
  // its slot.
  const size_t slot = fmt::kSlotOverhead + PAY::DEF.record_length;
  std::string dat = slurp(d.file("PAYMENTS.DAT"));
  dat[fmt::kDataHeaderSize + 16 * slot] = '?';
  spill(d.file("PAYMENTS.DAT"), dat);
  // Both the position-order and key-order paths must stop at the bad slot and leave out empty.
  for (const char* key : {"", "BY_DATE"}) {
    msg.clear();
    EXPECT_EQ(export_csv(s, PAY::DEF, key, out, msg), 1);
    EXPECT_NE(msg.find("the record at position 17 cannot be read"), std::string::npos) << msg;
    EXPECT_NE(msg.find("braxdata rebuild PAYMENTS.DAT"), std::string::npos) << msg;
    EXPECT_EQ(out, "");
  }
  msg.clear();
  EXPECT_EQ(check_file(s, PAY::DEF, msg), 1);
  EXPECT_NE(msg.find("record 17: unreadable slot"), std::string::npos) << msg;
  msg.clear();
  ASSERT_EQ(rebuild_file(s, PAY::DEF, msg), 0) << msg;
  // Rebuild keeps the 47 readable records and writes the bad one to PAYMENTS.BAD beside the data
  // file.
  EXPECT_NE(msg.find("keys rebuilt over 47 records"), std::string::npos) << msg;
  EXPECT_NE(msg.find("1 unreadable record (or memos) set aside in " + d.file("PAYMENTS.BAD")), std::string::npos)
      << msg;
  EXPECT_EQ(export_csv(s, PAY::DEF, "", out, msg), 0) << msg;
  // Forty-eight newlines: the header and the 47 records that were kept.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 48);  // header and 47 records
  EXPECT_EQ(check_file(s, PAY::DEF, msg), 0) << msg;
}

// A large export reaches its sink in pieces of bounded size, in the key's
// order across the pieces (they are made on several threads), and nothing
// reaches it when a record is unsound, even the last one.
TEST(DataTool, AnExportStreamsInPiecesInTheKeysOrder) {
  TempDir d;
  Store s = test_store(d.path());
  std::string msg, by_position;
  ASSERT_EQ(import_csv(s, PAY::DEF, payments_csv(3000), false, msg), 0) << msg;
  ASSERT_EQ(export_csv(s, PAY::DEF, "", by_position, msg), 0) << msg;
  std::vector<std::string> lines;  // the header, then the record at each position
  // Lines keep their newline. Index 0 is the header, so index p is the record at position p.
  for (size_t at = 0, nl; (nl = by_position.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(by_position.substr(at, nl + 1 - at));
  ASSERT_EQ(lines.size(), 3001u);
  for (const char* key : {"BY_CUSTOMER", "BY_DATE", "BY_CHECK_NO"}) {
    SCOPED_TRACE(key);
    std::vector<uint32_t> order;
    {
      File f(s, PAY::DEF);
      ASSERT_TRUE(f.share().ok());
      // key_order gives record positions in the key's order, which turns the position-order lines
      // into the expected text.
      ASSERT_TRUE(f.key_order(*PAY::DEF.keys[size_t(PAY::DEF.find_key(key))], order).ok());
    }
    std::string want = lines[0];
    for (uint32_t pos : order) want += lines[pos];
    std::string got;
    size_t pieces = 0, largest = 0;
    ASSERT_EQ(export_csv(
                  s, PAY::DEF, key,
                  [&](std::string_view piece) {
                    ++pieces, largest = std::max(largest, piece.size());
                    got.append(piece);
                    return true;
                  },
                  msg),
              0)
        << msg;
    EXPECT_TRUE(got == want);
    EXPECT_GT(pieces, 3u);
    // More than three pieces, none as large as a third of the text: the export is not handed over
    // in one block.
    EXPECT_LT(largest, want.size() / 3);
  }
  // A sink that cannot write stops the export.
  size_t calls = 0;
  // The sink accepts the first piece and refuses the second, so the export stops after exactly two
  // calls and returns 1.
  EXPECT_EQ(export_csv(s, PAY::DEF, "BY_DATE", [&](std::string_view) { return ++calls < 2; }, msg), 1);
  EXPECT_EQ(calls, 2u);
  // The last record damaged: refused before the sink hears of anything.
  const size_t slot = fmt::kSlotOverhead + PAY::DEF.record_length;
  std::string dat = slurp(d.file("PAYMENTS.DAT"));
  // Position 3000, the last, starts at 2999 slots. The byte at the start of its CASH field is
  // overwritten, so CASH is no longer a packed decimal.
  dat[fmt::kDataHeaderSize + 2999 * slot + fmt::kSlotOverhead + PAY::CASH.offset] = char(0x5C);
  spill(d.file("PAYMENTS.DAT"), dat);
  for (const char* key : {"", "BY_CUSTOMER"}) {
    msg.clear();
    calls = 0;
    // This sink would accept everything; zero calls shows every record is checked before the first
    // piece goes out.
    EXPECT_EQ(export_csv(s, PAY::DEF, key, [&](std::string_view) { return ++calls > 0; }, msg), 1);
    EXPECT_EQ(calls, 0u);
    EXPECT_NE(msg.find("the record at position 3000: PAY:CASH is not a packed decimal"), std::string::npos) << msg;
  }
}

TEST(DataTool, AFieldThatIsNoValueOfItsTypeRefusesTheExport) {
  TempDir d;
  Store s = test_store(d.path());
  std::string msg, out;
  ASSERT_EQ(import_csv(s, PAY::DEF, payments_csv(5), false, msg), 0) << msg;
  const size_t slot = fmt::kSlotOverhead + PAY::DEF.record_length;
  std::string dat = slurp(d.file("PAYMENTS.DAT"));
  // Position 3 starts at 2*slot; the fourth byte of its CASH field is overwritten.
  dat[fmt::kDataHeaderSize + 2 * slot + fmt::kSlotOverhead + PAY::CASH.offset + 3] = char(0x5C);
  spill(d.file("PAYMENTS.DAT"), dat);
  for (const char* key : {"", "BY_CUSTOMER"}) {
    msg.clear();
    EXPECT_EQ(export_csv(s, PAY::DEF, key, out, msg), 1);
    EXPECT_NE(msg.find("the record at position 3: PAY:CASH is not a packed decimal"), std::string::npos) << msg;
  }
  msg.clear();
  EXPECT_EQ(check_file(s, PAY::DEF, msg), 1);
  // Check reports the same field, under record 3.
  EXPECT_NE(msg.find("record 3: PAY:CASH is not a packed decimal"), std::string::npos) << msg;
}

TEST(DataTool, TheSetupExportLeavesThePasswordOutUnlessAsked) {
  TempDir d;
  Store s = test_store(d.path());
  std::string msg, out;
  ASSERT_EQ(import_csv(s, SET::DEF, "COMPANY,STRING\nRADIO DOCTOR,SECRET\n", false, msg), 0) << msg;
  ASSERT_EQ(export_csv(s, SET::DEF, "", out, msg), 0) << msg;
  // By default both the password value and the STRING column are left out.
  EXPECT_EQ(out.find("SECRET"), std::string::npos) << out;
  EXPECT_EQ(out.find(",STRING,"), std::string::npos) << out;
  EXPECT_NE(out.find("RADIO DOCTOR"), std::string::npos);
  // Brought back in, it keeps the password the file has.
  std::string changed = out;
  // 12 is the length of RADIO DOCTOR.
  changed.replace(changed.find("RADIO DOCTOR"), 12, "TV DOCTOR");
  // The reimported CSV has no STRING column, and the file's password stays as it was.
  ASSERT_EQ(import_csv(s, SET::DEF, changed, false, msg), 0) << msg;
  std::string full;
  ASSERT_EQ(export_csv(s, SET::DEF, "", full, msg, true), 0) << msg;
  EXPECT_NE(full.find(",SECRET,"), std::string::npos) << full;
  EXPECT_NE(full.find("TV DOCTOR"), std::string::npos) << full;
}

// ---- Import values -------------------------------------------------------------

TEST(DataTool, DatesAreYearMonthDayWithinTheDayNumbers) {
  struct Case {
    const char* text;
    bool taken;
  };
  // Only four-digit-year YYYY-MM-DD from 1801-01-01 to 2099-12-31 is taken: 2024-02-29 is a leap
  // day, 2025-02-29 is not, and one-digit months and other layouts are refused. An empty date is
  // taken.
  const Case cases[] = {{"2024-02-29", true},  {"", true},           {"1801-01-01", true},  {"2099-12-31", true},
                        {"20250115", false},   {"45678", false},     {"2025-02-29", false}, {"2100-01-01", false},
                        {"1800-12-31", false}, {"2025-1-15", false}, {"01/15/25", false},   {"-5", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir d;
    Store s = test_store(d.path());
    std::string msg;
    const int rc = import_csv(s, PAY::DEF, std::string("CUSTOMER,DATE\nA,2026-01-01\nB,") + c.text + "\n", false, msg);
    if (c.taken) {
      EXPECT_EQ(rc, 0) << msg;
    } else {
      EXPECT_EQ(rc, 1);
      // The whole message is compared exactly: line, column, the allowed range and the text as
      // given, ending in a newline.
      EXPECT_EQ(msg, std::string("line 3, column DATE: not a date YYYY-MM-DD from 1801-01-01 to 2099-12-31 (\"") +
                         c.text + "\")\n");
    }
  }
}

TEST(DataTool, MessagesShowControlCharactersInsteadOfSendingThem) {
  TempDir d;
  Store s = test_store(d.path());
  std::string msg;
  EXPECT_EQ(import_csv(s, PAY::DEF, "CUSTOMER,DATE\nA,\x1b[2J\x07\x9b\xc2\x9bM\xc3\xbcller\n", false, msg), 1);
  // Escaped bytes appear as \xNN in upper-case hex; everything else is copied into the message as
  // given.
  EXPECT_EQ(msg, "line 2, column DATE: not a date YYYY-MM-DD from 1801-01-01 to 2099-12-31 "
                 "(\"\\x1B[2J\\x07\\x9B\\xC2\\x9BM\xc3\xbcller\")\n");
  msg.clear();
  EXPECT_EQ(import_csv(s, PAY::DEF, "CUSTOMER,\x1b]0;owned\x07\nA,B\n", false, msg), 1);
  // A bad header cell is quoted with its control characters escaped too, so no raw ESC byte
  // reaches msg.
  EXPECT_EQ(msg.find('\x1b'), std::string::npos) << msg;
  EXPECT_NE(msg.find("\\x1B]0;owned\\x07"), std::string::npos) << msg;
}

}  // namespace
}  // namespace brax
