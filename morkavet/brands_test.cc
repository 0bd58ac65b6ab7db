#include <gtest/gtest.h>

#include <string>

#include "morkavet/program.h"
#include "morkavet/screen_shop.h"
#include "record/test_util.h"

namespace brax {
namespace {

using testing::morkavet::Shop;
using testing::test_store;

// The rate typed into a slot's cell k (0 minor, 1 intermediate, 2 major),
// in cents: different in every cell.
int64_t rate_of(int slot, int k) { return slot * 1000 + k * 100 + 25; }
std::string rate_text(int64_t cents) {
  return std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
}

TEST(BrandSlots, AreNamedAToZThenAAToNN) {
  EXPECT_EQ(brand_slot_name(1), "A");
  EXPECT_EQ(brand_slot_name(26), "Z");
  EXPECT_EQ(brand_slot_name(27), "AA");
  EXPECT_EQ(brand_slot_name(38), "LL");
  EXPECT_EQ(brand_slot_name(40), "NN");
  EXPECT_EQ(std::string(brand_slot_field(38, "MINOR").name), "LLMINOR");
}

// Every cell of the grid is typed, in the form's field order (row by row,
// left half then right half), and every field of the stored record is
// checked by name.
TEST(AddBrand, TheGridRoundTripsEveryCell) {
  Shop s;
  s.p.BRA.rec.clear();
  s.p.g.RequestCode = 1;
  s.vt.type("ZENITH").keys("Enter").type("PO BOX 1").keys("Enter").type("SC-4471").keys("Enter")
      .type("GLENVIEW").keys("Enter").type("8005551234").keys("Enter").type("IL 60025").keys("Enter");
  for (int n = 0; n < 20; ++n) {
    for (int slot : {n + 1, n + 21}) {
      s.vt.type("CATEGORY " + brand_slot_name(slot)).keys("Enter");
      for (int k = 0; k < 3; ++k) s.vt.type(rate_text(rate_of(slot, k))).keys("Enter");
    }
  }
  ADD_BRAND(s.p);
  EXPECT_EQ(s.p.g.RequestCode, 0);
  EXPECT_EQ(s.vt.pending(), 0u);

  Store st = test_store(s.dir.path());
  File f(st, BRA::DEF);
  ASSERT_EQ(f.share().code(), kOk);
  f.rec.clear();
  f.rec.set_text(BRA::BRAND, "ZENITH");
  ASSERT_EQ(f.get(BRA::BY_BRAND).code(), kOk);
  EXPECT_EQ(f.rec.text(BRA::ADDRESS1), "PO BOX 1");
  EXPECT_EQ(f.rec.text(BRA::SERVCENTERNO), "SC-4471");
  EXPECT_EQ(f.rec.text(BRA::ADDRESS2), "GLENVIEW");
  EXPECT_EQ(f.rec.text(BRA::PHONE), "(800)555-1234");
  EXPECT_EQ(f.rec.text(BRA::ADDRESS3), "IL 60025");
  for (int slot = 1; slot <= 40; ++slot) {
    const std::string name = brand_slot_name(slot);
    SCOPED_TRACE(name);
    EXPECT_EQ(f.rec.text(*BRA::DEF.find_field(name)), "CATEGORY " + name);
    const char* parts[] = {"MINOR", "INTER", "MAJOR"};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(f.rec.number(*BRA::DEF.find_field(name + parts[k])), rate_of(slot, k));
  }
}

// Ctrl+C copies the brand on the bar: completing the copy under the old
// name is refused where it shows, a new name adds the brand with all its
// categories and rates.
TEST(ShowBrands, CtrlCCopiesABrandUnderANewName) {
  Shop s;
  s.add(s.p.BRA, [](Record& r) {
    r.set_text(BRA::BRAND, "RCA");
    r.set_text(BRA::SERVCENTERNO, "R-1");
    r.set_text(BRA::A, "TV");
    EXPECT_TRUE(r.set_number(BRA::AMINOR, 4500));
    EXPECT_TRUE(r.set_number(BRA::NNMAJOR, 99999));
  });
  s.vt.keys("CtrlC")
      .check([&] { EXPECT_TRUE(s.shows("Manuf: RCA")) << s.screen(); })
      .keys("CtrlEnter")
      .check([&] {
        EXPECT_TRUE(s.shows("CREATES DUPLICATE ENTRY")) << s.screen();
        EXPECT_EQ(s.vt.cursor().row, 1);  // the name again
      })
      .type("GE").keys("CtrlEnter")
      .check([&] { EXPECT_TRUE(s.shows("GE")) << s.screen(); })
      .keys("CtrlEsc");
  SHOW_BRANDS1(s.p);
  EXPECT_EQ(s.stored(BRA::DEF, BRA::BY_BRAND, {&BRA::BRAND, &BRA::SERVCENTERNO, &BRA::A, &BRA::AMINOR, &BRA::NNMAJOR}),
            (std::vector<std::string>{"GE/R-1/TV/ 45.00/999.99", "RCA/R-1/TV/ 45.00/999.99"}));
}

// Ctrl+C on a brand another station deleted meanwhile says so, as Enter
// does, and copies nothing.
TEST(ShowBrands, CtrlCOnABrandDeletedMeanwhileSaysSo) {
  Shop s;
  for (const char* name : {"GE", "RCA"}) s.add(s.p.BRA, [&](Record& r) { r.set_text(BRA::BRAND, name); });
  Store other_store = testing::test_store(s.dir.path());
  File other(other_store, BRA::DEF);
  ASSERT_EQ(other.share().code(), kOk);
  s.vt.check([&] {
        ASSERT_EQ(other.get(1).code(), kOk);  // GE, under the bar
        ASSERT_EQ(other.remove().code(), kOk);
      })
      .keys("CtrlC")
      .check([&] { EXPECT_TRUE(s.shows("This line was deleted at another station")) << s.screen(); })
      .keys("Enter")
      .check([&] {
        EXPECT_FALSE(s.shows("Manuf:")) << s.screen();
        EXPECT_FALSE(s.shows("GE ")) << s.screen();
      })
      .keys("CtrlEsc");
  SHOW_BRANDS1(s.p);
  EXPECT_EQ(s.stored(BRA::DEF, BRA::BY_BRAND, {&BRA::BRAND}), (std::vector<std::string>{"RCA"}));
  EXPECT_EQ(s.vt.pending(), 0u);
}

}  // namespace
}  // namespace brax
