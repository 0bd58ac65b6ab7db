#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morkavet/program.h"
#include "morkavet/screen_shop.h"

namespace brax {
namespace {

using testing::morkavet::Shop;

// The text at the screen place of `label` plus `offset` columns, `width`
// wide, without trailing spaces.
std::string after(const Shop& s, std::string_view label, int offset, int width) {
  const auto at = s.find(label);
  if (!at) return "(no " + std::string(label) + ")";
  return std::string(rtrim(s.vt.text(at->first, at->second + offset, width)));
}

// A new customer starts with the shop's area code (home and work) and zip
// code, and shows the city of that zip code; opening a customer to change it
// keeps what is stored.
TEST(Customers, SetupDefaultsFillANewCustomerOnly) {
  for (int request : {1, 2}) {
    SCOPED_TRACE(request);
    Shop s;
    s.city(61820, "CHAMPAIGN", "IL");
    const int32_t pos = s.customer("JONES", 0);
    if (request == 2) {
      ASSERT_EQ(s.p.CUS.get(pos).code(), kOk);
    } else {
      s.p.CUS.rec.clear();
    }
    s.p.g.RequestCode = int16_t(request);
    s.vt.check([&] {
      if (request == 1) {
        EXPECT_EQ(after(s, "Zip :", 5, 5), "61820");
        EXPECT_EQ(after(s, "Phone :", 7, 5), "(217)");
        EXPECT_EQ(after(s, "Work Phone:", 11, 5), "(217)");
        EXPECT_EQ(after(s, "City :", 6, 20), "CHAMPAIGN");
        EXPECT_EQ(after(s, "State :", 7, 2), "IL");
      } else {
        EXPECT_EQ(after(s, "Customer:", 9, 25), "JONES");
        EXPECT_EQ(after(s, "Zip :", 5, 5), "");
        EXPECT_FALSE(s.shows("(217)"));
        EXPECT_EQ(after(s, "City :", 6, 20), "");
      }
    });
    if (request == 1) s.vt.type("SMITH");
    s.vt.keys("CtrlEnter");
    UPD_CUSTOMER(s.p);
    EXPECT_EQ(s.p.g.RequestCode, 0);
    EXPECT_EQ(s.stored(CUS::DEF, CUS::BY_CUSTOMER, {&CUS::CUSTOMER, &CUS::ZIP, &CUS::AREA_PHONE, &CUS::AREA_BUSINES}),
              request == 1 ? (std::vector<std::string>{"JONES///", "SMITH/61820/(217)/(217)"})
                           : (std::vector<std::string>{"JONES///"}));
  }
}

// A customer with a new zip code: the zip code is not in the table, so the
// zip-code list opens; Ins there opens ENTER_ZIP with the zip code filled
// in; the new zip code is chosen and the customer written with it.
TEST(Customers, AnUnknownZipCodeIsAddedThroughTheZipCodeList) {
  Shop s;
  s.city(61820, "CHAMPAIGN", "IL");
  s.customer("ADAMS", 61820);
  s.vt.keys("Ins").type("NEW CUSTOMER").keys("Enter").type("1 MAIN ST").keys("Enter").type("2345")
      .keys("Enter")
      .check([&] { EXPECT_TRUE(s.shows("ZIP CODE SEARCH")) << s.screen(); })
      .keys("Ins")
      .check([&] {
        EXPECT_TRUE(s.shows("ENTER ZIP CODE"));
        EXPECT_EQ(after(s, "ZIP :", 5, 5), "02345");
      })
      .keys("Enter").type("SPRINGFIELD").keys("Enter").type("MA").keys("Enter")
      .check([&] { EXPECT_TRUE(s.shows("02345") && s.shows("SPRINGFIELD")) << s.screen(); })
      .keys("Enter")  // chosen
      .check([&] {
        EXPECT_TRUE(s.shows("Customer File"));
        EXPECT_EQ(after(s, "City :", 6, 20), "SPRINGFIELD");
        EXPECT_EQ(after(s, "State :", 7, 2), "MA");
      })
      .keys("CtrlEnter")
      .check([&] {
        EXPECT_TRUE(s.shows("CUSTOMERS"));
        EXPECT_TRUE(s.shows("SPRINGFIELD          MA 02345")) << s.screen();
      })
      .keys("Esc");
  SHO_CUSTOMER(s.p);
  EXPECT_EQ(s.vt.pending(), 0u);
  EXPECT_EQ(s.stored(CUS::DEF, CUS::BY_CUSTOMER, {&CUS::CUSTOMER, &CUS::ADDRESS, &CUS::ZIP}),
            (std::vector<std::string>{"ADAMS//61820", "NEW CUSTOMER/1 MAIN ST/02345"}));
  EXPECT_EQ(s.stored(CIT::DEF, CIT::BY_ZIP, {&CIT::ZIP, &CIT::CITY, &CIT::STATE}),
            (std::vector<std::string>{"02345/SPRINGFIELD/MA", "61820/CHAMPAIGN/IL"}));
}

// Esc in the zip-code list chooses nothing: back on the zip field with the
// typed value; F2 lists the zip codes by city and comes back to the field.
TEST(Customers, EscInTheZipListAndF2ComeBackToTheField) {
  Shop s;
  s.city(61820, "CHAMPAIGN", "IL");
  s.p.CUS.rec.clear();
  s.p.g.RequestCode = 1;
  s.vt.type("SMITH").keys("Enter Enter").type("99").keys("Enter")
      .check([&] { EXPECT_TRUE(s.shows("ZIP CODE SEARCH")); })
      .keys("Esc")
      .check([&] {
        EXPECT_FALSE(s.shows("ZIP CODE SEARCH"));
        EXPECT_EQ(after(s, "Zip :", 5, 5), "00099");
        const auto zip = s.find("Zip :");
        EXPECT_EQ(s.vt.cursor().row, zip->first);
      })
      .keys("F2")
      .check([&] {
        EXPECT_TRUE(s.shows("Type in a city name and the"));
        EXPECT_TRUE(s.shows("CHAMPAIGN            IL 61820")) << s.screen();
      })
      .keys("Esc")
      .check([&] { EXPECT_EQ(s.vt.cursor().row, s.find("Zip :")->first); })
      .keys("CtrlEsc");
  UPD_CUSTOMER(s.p);
  EXPECT_EQ(s.p.g.RequestCode, 1);
  EXPECT_EQ(s.p.CUS.records(), 0u);
}

// A zip code without a zip-code record: city and state blank in the list
// and in the form; a known one shows its city.
TEST(Customers, AZipCodeWithoutACityShowsBlanks) {
  Shop s;
  s.city(61820, "CHAMPAIGN", "IL");
  s.customer("ADAMS", 61820, "1 ELM ST");
  s.customer("BAKER", 99999, "2 OAK ST");
  s.vt.check([&] {
        EXPECT_EQ(s.vt.text(8, 29, 29), "CHAMPAIGN            IL 61820");  // entry 1, line 2
        EXPECT_EQ(s.vt.text(10, 29, 29), "                        99999");
      })
      .keys("Down Enter")
      .check([&] {
        EXPECT_EQ(after(s, "Customer:", 9, 25), "BAKER");
        EXPECT_EQ(after(s, "City :", 6, 20), "");
        EXPECT_EQ(after(s, "State :", 7, 2), "");
      })
      .keys("Esc Esc");
  SHO_CUSTOMER(s.p);
  EXPECT_EQ(s.vt.pending(), 0u);
}

// The set form: a customer of the claims under the brand in the claim
// buffer is taken as typed; any other name opens SHOW_CUSTOM, whose choice
// is taken (or nothing, and the field again).
TEST(CustomerSets, TheSetFormFindsItsCustomerOrOpensTheList) {
  struct Case {
    const char* brand_in_buffer;
    const char* typed;
    const char* in_list;  // keys in SHOW_CUSTOM; "" when it must not open
    const char* stored;   // the set's customer, "" when nothing was written
  };
  const Case cases[] = {
      {"SONY", "SMITH", "", "SMITH"},
      {"RCA", "SMITH", "Enter", "SMITH"},       // only under another brand: the list, at SMITH
      {"SONY", "SMYTHE", "Down Enter", "WILSON"},
      {"SONY", "NOBODY", "Esc", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Shop s;
    s.claim("SMITH", "SONY");
    s.claim("WILSON", "RCA");
    s.claim("ADAMS", "RCA");
    s.customer("WILSON", 0, "9 PINE ST");
    s.p.NAR.rec.clear();
    s.p.NAR.rec.set_text(NAR::BRAND, c.brand_in_buffer);
    s.p.MOD.rec.clear();
    s.p.g.RequestCode = 1;
    s.vt.type(c.typed).keys("Enter");
    if (*c.in_list) {
      s.vt.check([&] {
        EXPECT_TRUE(s.shows("Shows Customers In Invoice Section"));
        EXPECT_TRUE(s.shows("WILSON                    9 PINE ST")) << s.screen();
      }).keys(c.in_list);
    }
    if (*c.stored) {
      s.vt.check([&] { EXPECT_EQ(after(s, "CUSTOMER :", 10, 25), c.stored); }).type("SONY").keys("CtrlEnter");
    } else {
      s.vt.check([&] {
        EXPECT_EQ(after(s, "CUSTOMER :", 10, 25), c.typed);
        EXPECT_EQ(s.vt.cursor().row, s.find("CUSTOMER :")->first);
      }).keys("CtrlEsc");
    }
    UPD_MODELS(s.p);
    EXPECT_EQ(s.vt.pending(), 0u);
    const std::vector<std::string> sets = s.stored(MOD::DEF, MOD::BY_CUSTOMER, {&MOD::CUSTOMER, &MOD::BRAND});
    if (*c.stored) {
      EXPECT_EQ(sets, std::vector<std::string>{std::string(c.stored) + "/SONY"});
    } else {
      EXPECT_TRUE(sets.empty());
    }
  }
}

// F1 shows the topics the screens name, from the shipped help file.
TEST(MorkavetHelp, TheListAndFormTopicsAreInTheHelpFile) {
  struct Case {
    void (*procedure)(Morkavet&);
    int request;
    const char* title;
  };
  const Case cases[] = {{SHO_CUSTOMER, 0, "Lists"}, {SHOW_ZIP, 0, "Lists"}, {UPD_CUSTOMER, 1, "Forms"},
                        {ENTER_ZIP, 1, "Forms"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Shop s;
    s.customer("ADAMS");
    s.city(61820, "CHAMPAIGN", "IL");
    s.p.ui.help(std::string(BRAXEN_SOURCE_DIR_PATH) + "/data/CLAIM.HLP");
    s.p.g.RequestCode = int16_t(c.request);
    s.vt.keys("F1").check([&] { EXPECT_TRUE(s.shows(c.title)) << s.screen(); }).keys("Esc CtrlEsc");
    c.procedure(s.p);
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

}  // namespace
}  // namespace brax
