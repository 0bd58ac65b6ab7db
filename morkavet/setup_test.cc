#include <gtest/gtest.h>

#include <map>
#include <string>

#include "morkavet/program.h"
#include "morkavet/screen_shop.h"
#include "record/test_util.h"
#include "screen/keys.h"

namespace brax {
namespace {

using testing::morkavet::Shop;
using testing::test_store;

// Setup record 1 as another station reads it.
struct StoredSetup {
  explicit StoredSetup(Shop& s) : store(test_store(s.dir.path())), f(store, SET::DEF) {
    EXPECT_EQ(f.share().code(), kOk);
  }
  Record& get() {
    f.rec.clear();
    EXPECT_EQ(f.get(1).code(), kOk);
    return f.rec;
  }
  void change(const FieldDef& field, const std::string& value) {
    get();
    f.rec.set_text(field, value);
    EXPECT_EQ(f.put().code(), kOk);
  }
  Store store;
  File f;
};

// Every field of the record as text (numbers as their stored units).
std::map<std::string, std::string> fields_of(const Record& r) {
  std::map<std::string, std::string> out;
  for (const FieldDef* f : SET::DEF.fields) {
    const bool number = f->type == FieldType::Decimal || std::string(f->picture).rfind('N', 0) == 0;
    out[f->name] = number ? std::to_string(r.number(*f)) : r.text(*f);
  }
  out["WARR_CERT"] = r.memo();
  return out;
}

std::string memo_of(int lines) {
  std::string m;
  for (int i = 1; i <= lines; ++i) {
    std::string line = "LINE " + std::to_string(i) + " OF THE CERTIFICATE";
    line.resize(78, '.');
    m += line;
  }
  return m;
}

// The three pages typed through from page 1 to page 3: every field of the
// record is stored, the shop's name is kept, and the chain ends in the
// menu.
TEST(Setup, ThreePagesStoreEveryField) {
  Shop s;
  s.add(s.p.REP, [](Record& r) { r.set_text(REP::STATUS, "IN SHOP"); });
  s.add(s.p.REP, [](Record& r) { r.set_text(REP::STATUS, "PART ORDERED"); });
  s.add(s.p.REP, [](Record& r) { r.set_text(REP::TECHNICIAN, "BOB"); });
  StoredSetup other(s);
  other.change(SET::STRING, "SECRET");
  // Page 1.
  s.vt.keys("3 Enter 4 Enter").type("12 MAIN ST").keys("Enter").type("URBANA IL 61801").keys("Enter")
      .type("217-555-0100").keys("Enter").type("2175550199").keys("Enter").type("217").keys("Enter")
      .type("61801").keys("Enter").type("0.0725").keys("Enter").type("35").keys("Enter")
      .keys("Y Enter Y Enter N Enter Y Enter N Enter Y Enter")
      .type("IN SHOP").keys("Enter").type("BOB").keys("Enter").type("PART ORDERED").keys("Enter");
  for (int i = 1; i <= 7; ++i) s.vt.type("INVOICE LINE " + std::to_string(i)).keys("Enter");
  s.vt.keys("Enter")  // field 28 writes
      .check([&] {
        EXPECT_EQ(other.get().text(SET::ADDRESS), "12 MAIN ST");
        EXPECT_TRUE(s.shows("Setup Page 2")) << s.screen();
      });
  // Page 2.
  s.vt.type("FIRST BANK").keys("Enter").type("CHAMPAIGN").keys("Enter").type("12345-678").keys("Enter")
      .keys("4 Enter");
  for (int i = 1; i <= 6; ++i) s.vt.type("CARD LINE " + std::to_string(i)).keys("Enter");
  s.vt.keys("N Enter").type("PU/DEL").keys("Enter").type("CLEAN").keys("Enter").type("12.50").keys("Enter")
      .keys("Y Enter N Enter Enter")
      .check([&] { EXPECT_TRUE(s.shows("Type Credit Cards you Accept:")) << s.screen(); });
  // Page 3.
  s.vt.type("VISA/MASTERCARD").keys("Enter").type("\\027W1").keys("Enter").type("\\027W0").keys("Enter")
      .type("\\018").keys("Enter").type("\\015\\\\").keys("Enter")
      .type("NINETY DAYS PARTS").keys("Enter").type("AND LABOUR").keys("Tab");
  s.p.g.RequestCode = 7;
  SETUP(s.p);
  EXPECT_EQ(s.p.g.RequestCode, 0);
  EXPECT_EQ(s.vt.pending(), 0u);

  std::map<std::string, std::string> want = fields_of(other.get());
  const std::map<std::string, std::string> typed = {
      {"NESDA_ADV", "3"}, {"PRINT_ADV", "4"}, {"COMPANY", "BRAXEN TV"}, {"ADDRESS", "12 MAIN ST"},
      {"CITY_STA_ZIP", "URBANA IL 61801"}, {"PHONE", "217-555-0100"}, {"FAX", "(217)555-0199"},
      {"AREACODE", "(217)"}, {"ZIPCODE", "61801"}, {"TAX_PCT", "7250"}, {"PARTPCT", "35"},
      {"TAX_LABOR", "Y"}, {"TAX_FREIGHT", "Y"}, {"TAX_PUDEL", "N"}, {"TAX_OTHER", "Y"}, {"TAX_SCALL", "N"},
      {"TAX_SAFE", "Y"}, {"STATUS", "IN SHOP"}, {"TECH", "BOB"}, {"PART_STATUS", "PART ORDERED"},
      {"INVLINE1", "INVOICE LINE 1"}, {"INVLINE2", "INVOICE LINE 2"}, {"INVLINE3", "INVOICE LINE 3"},
      {"INVLINE4", "INVOICE LINE 4"}, {"INVLINE5", "INVOICE LINE 5"}, {"INVLINE6", "INVOICE LINE 6"},
      {"INVLINE7", "INVOICE LINE 7"}, {"YOUR_BANK", "FIRST BANK"}, {"BANK_CITY", "CHAMPAIGN"},
      {"BANK_ACCOUNT", "12345-678"}, {"NUMBER_LABEL", "4"}, {"PCARD1", "CARD LINE 1"}, {"PCARD2", "CARD LINE 2"},
      {"PCARD3", "CARD LINE 3"}, {"PCARD4", "CARD LINE 4"}, {"PCARD5", "CARD LINE 5"}, {"PCARD6", "CARD LINE 6"},
      {"PRINT_PRICE", "N"}, {"EXTRAFIELD1", "PU/DEL"}, {"EXTRAFIELD2", "CLEAN"}, {"SAFETY", "1250"},
      {"PRINT_INV_NO", "Y"}, {"SAFETYCERT", "N"}, {"CRED_CARDS", "VISA/MASTERCARD"},
      {"CPI_5_BEGIN", "\x1bW1"}, {"CPI_5_END", "\x1bW0"}, {"CPI_10", "\x12"}, {"CPI_17", "\x0f\\"},
      {"STRING", "SECRET"},
  };
  for (const auto& [name, value] : typed) EXPECT_EQ(want[name], value) << name;
  EXPECT_EQ(want.size(), typed.size() + 1);  // every field of the record, and the memo
  std::string memo = "NINETY DAYS PARTS";
  memo.resize(78, ' ');
  EXPECT_EQ(want["WARR_CERT"], memo + "AND LABOUR");
}

// Menus and every other field keep their stored values when the pages are
// completed at once; a 20-line memo stays whole.
TEST(Setup, CtrlEnterThroughThePagesChangesNothing) {
  Shop s;
  s.add(s.p.REP, [](Record& rep) { rep.set_text(REP::STATUS, "WAITING FOR CUSTOMER"); });
  StoredSetup other(s);
  Record& r = other.get();
  for (const FieldDef* f : {&SET::NESDA_ADV, &SET::PRINT_ADV}) r.set_text(*f, "7");
  for (const FieldDef* f : {&SET::TAX_LABOR, &SET::TAX_FREIGHT, &SET::TAX_PUDEL, &SET::TAX_OTHER, &SET::TAX_SCALL,
                            &SET::TAX_SAFE, &SET::PRINT_PRICE, &SET::PRINT_INV_NO, &SET::SAFETYCERT})
    r.set_text(*f, "Y");
  r.set_text(SET::NUMBER_LABEL, "5");
  r.set_text(SET::STATUS, "WAITING FOR CUSTOMER");  // 20 wide, entered 15 wide
  r.set_text(SET::CPI_10, "\x1b" "P");
  r.memo() = memo_of(20);
  ASSERT_EQ(other.f.put().code(), kOk);
  const std::map<std::string, std::string> before = fields_of(other.get());
  s.vt.keys("CtrlEnter CtrlEnter CtrlEnter");
  SETUP(s.p);
  EXPECT_EQ(s.p.g.RequestCode, 0);
  EXPECT_EQ(fields_of(other.get()), before);
  EXPECT_EQ(other.get().memo().size(), size_t(20 * 78));
}

// Leaving page 2 returns to page 1 with what is stored; page 1's own
// changes are stored already. Changes another station made meanwhile to
// fields of another page stay.
TEST(Setup, LeavingPageTwoKeepsPageOneAndOtherStationsChanges) {
  Shop s;
  StoredSetup other(s);
  s.vt.keys("Enter Enter").type("NEW ADDRESS").keys("CtrlEnter")
      .check([&] {
        EXPECT_EQ(other.get().text(SET::ADDRESS), "NEW ADDRESS");
        other.change(SET::YOUR_BANK, "THEIR BANK");
        other.change(SET::STRING, "PW");
      })
      .keys("Esc")  // page 2 left from its first field
      .check([&] {
        EXPECT_FALSE(s.shows("Setup Page 2"));
        EXPECT_TRUE(s.shows("NEW ADDRESS")) << s.screen();
      })
      .keys("CtrlEsc");
  SETUP(s.p);
  Record& r = other.get();
  EXPECT_EQ(r.text(SET::YOUR_BANK), "THEIR BANK");
  EXPECT_EQ(r.text(SET::STRING), "PW");
  EXPECT_EQ(r.text(SET::COMPANY), "BRAXEN TV");
}

// On an empty setup file the first page adds record 1, blank.
TEST(Setup, AnEmptyFileGetsRecordOne) {
  Shop s;
  ASSERT_EQ(s.p.SET.get(1).code(), kOk);
  ASSERT_EQ(s.p.SET.remove().code(), kOk);
  ASSERT_EQ(s.p.SET.records(), 0u);
  s.vt.keys("Esc");
  SETUP(s.p);
  StoredSetup other(s);
  EXPECT_EQ(other.get().text(SET::COMPANY), "");
  EXPECT_EQ(other.f.records(), 1u);
}

// The password: typed twice, shown as stars, never the stored one; two
// different entries are refused. Ctrl+2 opens it from any field of page 1,
// which keeps what it shows.
TEST(Password, TypedTwiceMaskedAndStoredAlone) {
  Shop s;
  StoredSetup other(s);
  other.change(SET::STRING, "OLDPW");
  s.vt.keys("Enter Enter").type("TYPED").keys("Ctrl2")
      .check([&] {
        EXPECT_TRUE(s.shows("ENTER PASSWORD FOR PELVORAN:"));
        EXPECT_FALSE(s.shows("OLDPW"));
      })
      .type("NEWPW").keys("Enter")
      .check([&] {
        EXPECT_TRUE(s.shows("*****")) << s.screen();
        EXPECT_FALSE(s.shows("NEWPW"));
        other.change(SET::ADDRESS, "THEIRS");  // not the password window's
      })
      .type("NEWPX").keys("Enter")
      .check([&] {
        EXPECT_TRUE(s.shows("THE TWO ENTRIES DIFFER")) << s.screen();
        EXPECT_EQ(other.get().text(SET::STRING), "OLDPW");
      })
      .type("NEWPW").keys("Enter").type("NEWPW").keys("Enter")
      .check([&] {
        EXPECT_EQ(other.get().text(SET::STRING), "NEWPW");
        EXPECT_EQ(other.get().text(SET::ADDRESS), "THEIRS");
        EXPECT_TRUE(s.shows("TYPED")) << s.screen();  // page 1 as it was
      })
      .keys("CtrlEsc");
  SETUP(s.p);
  EXPECT_EQ(other.get().text(SET::STRING), "NEWPW");
}

TEST(PrinterCodes, NotationRoundTrips) {
  struct Case {
    const char* text;
    const char* bytes;  // nullptr: refused
  };
  const Case cases[] = {
      {"\\027E", "\x1b" "E"}, {"\\\\", "\\"}, {"A\\000", nullptr /* NUL ends a C string: checked below */},
      {"\\27", nullptr},      {"\\256", nullptr}, {"\\x1b", nullptr}, {"plain", "plain"}, {"", ""},
  };
  for (const Case& c : cases) {
    const auto b = printer_code_bytes(c.text);
    if (std::string(c.text) == "A\\000") {
      ASSERT_TRUE(b.has_value());
      EXPECT_EQ(*b, std::string("A\0", 2));
      continue;
    }
    EXPECT_EQ(b.has_value(), c.bytes != nullptr) << c.text;
    if (b && c.bytes) {
      EXPECT_EQ(*b, c.bytes);
      EXPECT_EQ(printer_code_text(*b), c.text);
    }
  }
}

}  // namespace
}  // namespace brax
