#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morkavet/program.h"
#include "morkavet/screen_shop.h"

namespace brax {
namespace {

using testing::morkavet::Shop;

// ---- Duplicate entries ----------------------------------------------------------

// Every form whose file has a unique key checks its key field as soon as
// it is completed, in adds and changes, comparing as the key does (letter
// case does not count); a change that keeps its own value is no duplicate.
TEST(DuplicateEntries, EveryFormRefusesAnExistingKeyValueAtItsField) {
  struct Form {
    const char* name;
    void (*proc)(Morkavet&);
    File Morkavet::*file;
    void (*set)(Record&, const std::string&);
  };
  const Form forms[] = {
      {"UPD_CUSTOMER", UPD_CUSTOMER, &Morkavet::CUS, [](Record& r, const std::string& v) { r.set_text(CUS::CUSTOMER, v); }},
      {"UPD_DEALER", UPD_DEALER, &Morkavet::DEA, [](Record& r, const std::string& v) { r.set_text(DEA::DEALER, v); }},
      {"ENTER_CODES", ENTER_CODES, &Morkavet::REP,
       [](Record& r, const std::string& v) { r.set_text(REP::SYMCODE, v); r.set_text(REP::SYM_DESCRIP, "D " + v); }},
      {"UPD_REPCOD", UPD_REPCOD, &Morkavet::REP,
       [](Record& r, const std::string& v) { r.set_text(REP::REPCODE, v); r.set_text(REP::DESCRIPTION, "D " + v); }},
      {"UPD_TECH", UPD_TECH, &Morkavet::REP, [](Record& r, const std::string& v) { r.set_text(REP::TECHNICIAN, v); }},
      {"ADD_STATUS", ADD_STATUS, &Morkavet::REP, [](Record& r, const std::string& v) { r.set_text(REP::STATUS, v); }},
      {"ADD_PHONE", ADD_PHONE, &Morkavet::VEN, [](Record& r, const std::string& v) { r.set_text(VEN::VENDOR, v); }},
  };
  struct Case {
    int request;          // 1 add, 2 change the record "B2"
    const char* typed;    // into the key field
    bool duplicate;
  };
  const Case cases[] = {
      {1, "A1", true}, {1, "a1", true}, {1, "C3", false}, {2, "A1", true}, {2, "a1", true}, {2, "B2", false},
  };
  for (const Form& form : forms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(form.name) + " " + std::to_string(c.request) + " " + c.typed);
      Shop s;
      File& f = s.p.*form.file;
      s.add(f, [&](Record& r) { form.set(r, "A1"); });
      const int32_t b2 = s.add(f, [&](Record& r) { form.set(r, "B2"); });
      if (c.request == 2) {
        ASSERT_EQ(f.get(b2).code(), kOk);
      } else {
        f.rec.clear();
      }
      s.p.g.RequestCode = int16_t(c.request);
      s.vt.type(c.typed).keys("Enter").check([&] {
        EXPECT_EQ(s.shows("CREATES DUPLICATE ENTRY"), c.duplicate) << s.screen();
      }).keys("CtrlEsc");
      form.proc(s.p);
      EXPECT_EQ(s.vt.beeps(), c.duplicate ? 1 : 0);
    }
  }
}

// Zip codes and tax rates are numbers: the same value typed another way is
// the same key.
TEST(DuplicateEntries, ZipCodesAndRatesCompareAsNumbers) {
  struct Case {
    void (*proc)(Morkavet&);
    const char* typed;
    bool duplicate;
  };
  const Case cases[] = {{ENTER_ZIP, "123", true}, {ENTER_ZIP, "00123", true}, {ENTER_ZIP, "1230", false},
                        {UPD_TAX, ".075", true}, {UPD_TAX, "0.07500", true}, {UPD_TAX, "7.5", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Shop s;
    s.city(123, "SMALLTOWN", "VT");
    s.add(s.p.TAX, [](Record& r) { EXPECT_TRUE(r.set_number(TAX::TAX_PCT, 7500)); });
    s.p.g.RequestCode = 1;
    s.vt.type(c.typed).keys("Enter").check([&] { EXPECT_EQ(s.shows("CREATES DUPLICATE ENTRY"), c.duplicate); })
        .keys("CtrlEsc");
    c.proc(s.p);
  }
}

// ---- The four code tables ----------------------------------------------------------

// One REPCODE.DAT holds all four kinds; each list shows its own kind only.
TEST(CodeTables, EachListShowsOnlyItsOwnKind) {
  Shop s;
  s.add(s.p.REP, [](Record& r) { r.set_text(REP::SYMCODE, "C1"); r.set_text(REP::SYM_DESCRIP, "NO PICTURE"); });
  s.add(s.p.REP, [](Record& r) { r.set_text(REP::REPCODE, "R1"); r.set_text(REP::DESCRIPTION, "REPLACED FUSE"); });
  s.add(s.p.REP, [](Record& r) { r.set_text(REP::TECHNICIAN, "BOB"); r.set_text(REP::TECH_PHONE, "555-1234"); });
  s.add(s.p.REP, [](Record& r) { r.set_text(REP::STATUS, "WAITING ON CUSTOMER1"); });
  struct Case {
    void (*list)(Morkavet&);
    const char* shown;
  };
  const Case cases[] = {{LIST_CODE, "NO PICTURE"}, {LIST_REPCODE, "REPLACED FUSE"}, {LIST_TECHS, "BOB"},
                        {LIST_STATUS, "WAITING ON CUST"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    s.vt.check([&] {
      for (const Case& other : cases) EXPECT_EQ(s.shows(other.shown), &other == &c) << other.shown << "\n" << s.screen();
      EXPECT_FALSE(s.shows("WAITING ON CUSTO"));  // a status shows 15 characters
    }).keys("Esc");
    c.list(s.p);
  }
  EXPECT_EQ(s.vt.pending(), 0u);
}

// A code, technician or status whose listed field is blank would never
// be listed again: the form refuses to write it and says why.
TEST(CodeTables, ABlankListedFieldIsRefused) {
  struct Case {
    void (*form)(Morkavet&);
    const char* keys;  // typed before Ctrl+Enter
    const char* message;
  };
  const Case cases[] = {{ENTER_CODES, "C 9", "A DESCRIPTION IS REQUIRED"},
                        {UPD_REPCOD, "R 9", "A DESCRIPTION IS REQUIRED"},
                        {UPD_TECH, "", "A TECHNICIAN NAME IS REQUIRED"},
                        {ADD_STATUS, "", "A STATUS IS REQUIRED"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Shop s;
    s.p.REP.rec.clear();
    s.p.g.RequestCode = 1;
    if (*c.keys) s.vt.keys(c.keys);
    s.vt.keys("CtrlEnter").check([&] { EXPECT_TRUE(s.shows(c.message)) << s.screen(); }).keys("CtrlEsc");
    c.form(s.p);
    EXPECT_EQ(s.p.g.RequestCode, 1);
    EXPECT_EQ(s.p.REP.records(), 0u);
  }
}

// A 20-character status is shown and typed 15 wide: changing the form
// without touching the status keeps all 20; typing a new one replaces it.
TEST(CodeTables, ALongStatusKeepsItsTailUnlessChanged) {
  for (const char* typed : {"", "DONE"}) {
    SCOPED_TRACE(typed);
    Shop s;
    s.add(s.p.REP, [](Record& r) { r.set_text(REP::STATUS, "WAITING ON CUSTOMER1"); });
    s.vt.keys("CtrlEnter");  // change the status on the bar
    if (*typed) s.vt.type(typed).keys("Enter");
    else s.vt.keys("CtrlEnter");
    s.vt.keys("Esc");
    LIST_STATUS(s.p);
    EXPECT_EQ(s.stored(REP::DEF, REP::BY_STATUS, {&REP::STATUS}),
              std::vector<std::string>{*typed ? typed : "WAITING ON CUSTOMER1"});
  }
}

// Called with RequestCode 4 (from the shop setup), Enter returns the
// technician on the bar; Ctrl+Enter there edits it.
TEST(CodeTables, TheTechnicianListChoosesInSelectionMode) {
  Shop s;
  s.add(s.p.REP, [](Record& r) { r.set_text(REP::TECHNICIAN, "ANN"); });
  s.add(s.p.REP, [](Record& r) { r.set_text(REP::TECHNICIAN, "BOB"); });
  s.p.REP.rec.clear();
  s.p.g.RequestCode = 4;
  s.vt.keys("Down CtrlEnter").check([&] { EXPECT_TRUE(s.shows("Misc Info")); }).keys("Enter").type("BENCH 2")
      .keys("Enter Enter");
  LIST_TECHS(s.p);
  EXPECT_EQ(s.p.g.RequestCode, 0);
  EXPECT_EQ(s.p.REP.rec.text(REP::TECHNICIAN), "BOB");
  EXPECT_EQ(s.p.REP.rec.text(REP::TECH_PHONE), "BENCH 2");
}

// ---- Zip codes, phone directory, tax rates -----------------------------------------

// A zip code typed short is stored with leading zeros; two cities of one
// name in different states are both listed in city order.
TEST(ZipCodes, ShortZipCodesAndCitiesOfOneName) {
  Shop s;
  s.city(62701, "SPRINGFIELD", "IL");
  s.p.CIT.rec.clear();
  s.p.g.RequestCode = 1;
  s.vt.type("1103").keys("Enter").type("SPRINGFIELD").keys("Enter").type("MA").keys("Enter");
  ENTER_ZIP(s.p);
  EXPECT_EQ(s.stored(CIT::DEF, CIT::BY_CITY, {&CIT::CITY, &CIT::STATE, &CIT::ZIP}),
            (std::vector<std::string>{"SPRINGFIELD/IL/62701", "SPRINGFIELD/MA/01103"}));
  s.vt.check([&] {
    EXPECT_TRUE(s.shows("SPRINGFIELD          IL 62701"));
    EXPECT_TRUE(s.shows("SPRINGFIELD          MA 01103"));
  }).keys("Esc");
  SHOW_CITY(s.p);
  // The locator takes the typed digits as the start of a zip code, as a
  // clerk types it: "627" is 62701, not the first code above 00627.
  s.city(61820, "CHAMPAIGN", "IL");
  s.vt.check([&] { EXPECT_NE(s.screen().find("01103 ║ SPRINGFIELD          ║ MA"), std::string::npos) << s.screen(); })
      .keys("Esc");
  SHOW_ZIP(s.p);
  struct Typed {
    const char* digits;
    const char* found;  // the zip code under the bar
  };
  for (const Typed& t : std::vector<Typed>{{"6182", "61820"}, {"627", "62701"}, {"62", "62701"},
                                           {"011", "01103"}, {"0", "01103"}, {"7", "62701"}}) {
    SCOPED_TRACE(t.digits);
    s.vt.type(t.digits).later().check([&] {
      const auto at = s.find(t.found);
      ASSERT_TRUE(at.has_value()) << s.screen();
      EXPECT_EQ(s.vt.attr(at->first, at->second), reverse(attr(White, Blue))) << s.screen();
    });
    s.vt.keys("Esc");
    SHOW_ZIP(s.p);
  }
  s.vt.type("6182").later().keys("Enter");
  s.p.g.RequestCode = 4;
  SHOW_ZIP(s.p);
  EXPECT_EQ(s.p.CIT.rec.text(CIT::CITY), "CHAMPAIGN");
  EXPECT_EQ(s.vt.pending(), 0u);
}

// Two entries of one name cannot be stored; an entry without numbers
// shows blank columns between the rules; the locator ignores case.
TEST(PhoneDirectory, BlankNumbersAndTheLocator) {
  Shop s;
  for (const char* name : {"ACME SUPPLY", "SMART PARTS", "SMITH TV", "ZENITH DESK"})
    s.add(s.p.VEN, [&](Record& r) {
      r.set_text(VEN::VENDOR, name);
      if (std::string(name) != "ACME SUPPLY") r.set_text(VEN::PHONE, "(217)555-0101");
    });
  s.vt.check([&] {
        const auto acme = s.find("ACME SUPPLY");
        ASSERT_TRUE(acme.has_value());
        EXPECT_EQ(s.vt.text(acme->first, acme->second + 20, 42),
                  "║(   )   -    ║(   )   -    ║(   )   -    ") << s.screen();
        EXPECT_NE(s.screen().find("SMART PARTS         ║(217)555-0101║(   )   -    ║"), std::string::npos);
      })
      .type("sm")
      .later()
      .check([&] {
        const auto at = s.find("SMART PARTS");
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(s.vt.attr(at->first, at->second), reverse(attr(White, Blue)));
      })
      .keys("Esc");
  PHONE_LIST(s.p);
}

// A rate typed as 7.5 is stored as 7.50000; the list shows three rates at
// a time and pages by three.
TEST(TaxRates, RatesAreStoredAsTypedAndPagedByThree) {
  Shop s;
  s.p.TAX.rec.clear();
  s.p.g.RequestCode = 1;
  s.vt.type("7.5").keys("Enter");
  UPD_TAX(s.p);
  EXPECT_EQ(s.stored(TAX::DEF, TAX::BY_PCT, {&TAX::TAX_PCT}), std::vector<std::string>{"7.50000"});
  for (int64_t units : {5000, 6250, 7500}) s.add(s.p.TAX, [&](Record& r) { EXPECT_TRUE(r.set_number(TAX::TAX_PCT, units)); });
  s.vt.check([&] {
        EXPECT_TRUE(s.shows("0.05000"));
        EXPECT_FALSE(s.shows("7.50000"));
      })
      .keys("a b")  // no locator: typed characters do nothing
      .keys("PgDn")
      .check([&] {
        EXPECT_TRUE(s.shows("7.50000")) << s.screen();
        EXPECT_FALSE(s.shows("0.05000"));
      })
      .keys("Esc");
  SHOW_TAX(s.p);
}

}  // namespace
}  // namespace brax
