#include <gtest/gtest.h>

#include <string>

#include "morkavet/program.h"
#include "morkavet/screen_shop.h"
#include "record/test_util.h"
#include "screen/keys.h"

namespace brax {
namespace {

using testing::morkavet::Shop;
using testing::test_store;

// The part `partno` as another station reads it: "cost markup each dud
// taxable", or "(none)".
std::string stored_part(Shop& s, const std::string& partno) {
  Store st = test_store(s.dir.path());
  File f(st, PAR::DEF);
  EXPECT_EQ(f.share().code(), kOk);
  f.rec.clear();
  f.rec.set_text(PAR::PARTNO, partno);
  if (!f.get(PAR::BY_PART_NO).ok()) return "(none)";
  return std::to_string(f.rec.number(PAR::PRICE)) + " " + std::to_string(f.rec.number(PAR::PERCENT)) + " " +
         std::to_string(f.rec.number(PAR::EACH)) + " " + std::to_string(f.rec.number(PAR::DUD)) + " " +
         f.rec.text(PAR::TAXABLE);
}

TEST(PartPrice, IsAMarginOnThePriceRoundedToTheCent) {
  struct Case {
    int64_t cost, markup, price;
  };
  const Case cases[] = {
      {1000, 20, 1250}, {1000, 50, 2000}, {1000, 0, 1000}, {1000, 100, 0}, {100, 30, 143},  // 1.428..
      {100, 10, 111},   {5, 50, 10},      {0, 40, 0},      {1, 99, 100},   {9999999, 0, 9999999},
  };
  for (const Case& c : cases)
    EXPECT_EQ(part_price(c.cost, c.markup), c.price) << c.cost << " at " << c.markup << "%";
}

// Cost and markup typed into the form give the stored price each and the
// projected prices shown; prices that cannot be stored are refused where
// they were typed, and the part is not written.
TEST(AddParts, StoresThePriceComputedFromCostAndMarkup) {
  struct Case {
    const char* cost;
    const char* markup;
    const char* shown;    // on the screen once the markup is completed
    const char* refusal;  // "" = written
    const char* stored;
  };
  const Case cases[] = {
      {"10.00", "20", "12.50", "", "1000 20 1250 0 Y"},
      {"10", "0", "10.00", "", "1000 0 1000 0 Y"},
      {"1", "30", "1.43", "", "100 30 143 0 Y"},
      {"60000", "50", "", "PRICE TOO LARGE FOR ITS FIELD", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cost) + " at " + c.markup);
    Shop s;
    s.p.PAR.rec.clear();
    s.p.g.RequestCode = 1;
    s.vt.type("TR-1").keys("Enter").type("TRANSISTOR").keys("Enter").type(c.cost).keys("Enter").type(c.markup)
        .keys("Enter")
        .check([&] {
          if (*c.shown) {
            EXPECT_TRUE(s.shows("EACH: " + std::string(8 - std::string(c.shown).size(), ' ') + c.shown))
                << s.screen();
          }
          if (*c.refusal) {
            EXPECT_TRUE(s.shows(c.refusal)) << s.screen();
          }
        })
        .keys(*c.refusal ? "CtrlEsc" : "Enter Enter Enter");
    ADD_PARTS(s.p);
    EXPECT_EQ(stored_part(s, "TR-1"), c.stored);
  }
}

TEST(AddParts, ProjectedPricesAreTheCostDividedByTheMargin) {
  Shop s;
  s.p.PAR.rec.clear();
  s.p.g.RequestCode = 1;
  s.vt.type("TR-1").keys("Enter Enter").type("10").keys("Enter")
      .check([&] {
        for (const char* line : {"COST          10.00", "COST + 10%    11.11", "COST + 20%    12.50",
                                 "COST + 30%    14.29", "COST + 40%    16.67", "COST + 50%    20.00"})
          EXPECT_TRUE(s.shows(line)) << line << "\n" << s.screen();
      })
      .keys("CtrlEsc");
  ADD_PARTS(s.p);
}

// A new part starts with the shop's default markup; a stored part keeps
// its own, even a markup of 0, and later setup changes leave it alone.
TEST(AddParts, ANewPartTakesTheDefaultMarkup) {
  Shop s;
  ASSERT_EQ(s.p.SET.get(1).code(), kOk);
  ASSERT_TRUE(s.p.SET.rec.set_number(SET::PARTPCT, 40));
  ASSERT_EQ(s.p.SET.put().code(), kOk);
  s.p.PAR.rec.clear();
  s.p.g.RequestCode = 1;
  s.vt.type("NEW").keys("Enter Enter").type("6").keys("CtrlEnter");
  ADD_PARTS(s.p);
  EXPECT_EQ(stored_part(s, "NEW"), "600 40 1000 0 Y");

  const int32_t at_zero = s.add(s.p.PAR, [](Record& r) {
    r.set_text(PAR::PARTNO, "OLD");
    EXPECT_TRUE(r.set_number(PAR::PRICE, 500));
    r.set_text(PAR::TAXABLE, "N");
  });
  ASSERT_EQ(s.p.PAR.get(at_zero).code(), kOk);
  s.p.g.RequestCode = 2;
  s.vt.keys("CtrlEnter");
  ADD_PARTS(s.p);
  EXPECT_EQ(stored_part(s, "OLD"), "500 0 500 0 N");
}

// A stored part whose cost is negative is not written again until its
// cost is mended.
TEST(AddParts, ANegativeCostIsRefused) {
  Shop s;
  const int32_t pos = s.add(s.p.PAR, [](Record& r) {
    r.set_text(PAR::PARTNO, "BAD");
    EXPECT_TRUE(r.set_number(PAR::PRICE, -500));
    r.set_text(PAR::TAXABLE, "Y");
  });
  ASSERT_EQ(s.p.PAR.get(pos).code(), kOk);
  s.p.g.RequestCode = 2;
  s.vt.keys("CtrlEnter").check([&] { EXPECT_TRUE(s.shows("COST CANNOT BE NEGATIVE")) << s.screen(); })
      .type("5").keys("CtrlEnter");
  ADD_PARTS(s.p);
  EXPECT_EQ(stored_part(s, "BAD"), "500 0 500 0 Y");
}

// The keypad minus types "-" in the lists' locator (and only there: the
// key is given back when the list closes).
TEST(ViewParts, KeypadMinusTypesADashInTheLocator) {
  for (auto proc : {VIEW_PARTS, VIEW_BY_DESC}) {
    Shop s;
    for (const char* no : {"A-1", "A-2", "A11"})
      s.add(s.p.PAR, [&](Record& r) {
        r.set_text(PAR::PARTNO, no);
        r.set_text(PAR::DESCRIPTION, no);
      });
    s.vt.type("A").keys("KpMinus").type("2").check([&] {
      EXPECT_TRUE(s.shows("Locate: A-2 ")) << s.screen();
    }).keys("CtrlEsc");
    proc(s.p);
    EXPECT_EQ(s.p.ui.map_key(key::KpMinus, key::KpMinus), key::KpMinus);
  }
}

}  // namespace
}  // namespace brax
