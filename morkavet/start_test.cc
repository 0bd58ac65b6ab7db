#include <gtest/gtest.h>

#include <filesystem>

#include "morkavet/program.h"
#include "morkavet/screen_shop.h"

namespace brax {
namespace {

using testing::TempDir;
using testing::morkavet::Shop;

// In an empty directory MORKAVET creates its files in opening order until
// INVOICE.DAT, which only the service-order program may create.
TEST(MorkavetStart, AnEmptyDirectoryStopsAtTheInvoiceFile) {
  TempDir dir;
  VirtualTerminal vt;
  bool shown = false;
  vt.check([&] {
      shown = vt.screen().find("Cannot Create INVOICE.DAT") != std::string::npos;
    }).keys("Esc");
  EXPECT_THROW(run_morkavet(vt, dir.path()), ProgramStop);
  EXPECT_TRUE(shown) << vt.screen();
  for (const char* made : {"BRANDS.DAT", "CITIES.DAT", "CLAIM.DAT", "CUSTOMER.DAT", "DEALER.DAT"})
    EXPECT_TRUE(std::filesystem::exists(dir.file(made))) << made;
  EXPECT_FALSE(std::filesystem::exists(dir.file("MODELS.DAT")));
}

// The data menu: the shop's name read at start-up, every item in a colour
// of its own (no two neighbours alike), and the three ways out.
TEST(MorkavetStart, TheDataMenuShowsTheShopNameAndColouredItems) {
  for (const char* leave : {"Esc", "CtrlEsc", "End Enter"}) {
    SCOPED_TRACE(leave);
    Shop s;
    s.vt.check([&] {
      const auto name = s.find("BRAXEN TV");
      ASSERT_TRUE(name.has_value()) << s.screen();
      const auto brands = s.find("Brands");
      ASSERT_TRUE(brands.has_value());
      const int top = brands->first - 3;   // window row 1
      const int left = brands->second - 15;
      EXPECT_EQ(s.vt.text(top + 1, left + 5, 25), "        BRAXEN TV        ");
      EXPECT_EQ(s.vt.text(top + 22, left + 16, 4), "Quit");
      EXPECT_EQ(s.vt.text(top + 2, left, 1), "╠");
      // The highlight is on "Brands"; the other items keep their colours.
      EXPECT_EQ(s.vt.attr(top + 4, left + 13), attr(LightGreen, Black));     // Customers
      EXPECT_EQ(s.vt.attr(top + 5, left + 11), attr(LightCyan, Black));      // Customers Sets
      for (int row = top + 5; row < top + 17; ++row) {
        const Attr a = s.vt.attr(row, left + 17), b = s.vt.attr(row + 1, left + 17);
        if (row + 1 - top != 13 && row - top != 13) {  // row 13 is a divider
          EXPECT_NE(a, b) << "row " << row;
        }
      }
    }).keys(leave);
    EXPECT_EQ(run_morkavet(s.vt, s.dir.path()), 0);
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

// Back from a procedure the menu is active with the highlight on the item
// chosen; an item of a later version shows a notice and comes back too.
TEST(MorkavetStart, ReturningKeepsTheHighlightOnTheChosenItem) {
  Shop s;
  s.vt.keys("Down Down Down Enter")  // Dealers: the empty list adds at once
      .check([&] { EXPECT_TRUE(s.shows("Dealers Info")); })
      .keys("Esc")
      .check([&] {
        const auto at = s.find("Dealers");
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(s.vt.attr(at->first, at->second), reverse(attr(LightBlue, Black)));
      })
      .keys("Home Enter")  // Brands: the empty list adds at once
      .check([&] { EXPECT_TRUE(s.shows("Manuf:")) << s.screen(); })
      .keys("Esc")
      .check([&] {
        const auto at = s.find("Brands");
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(s.vt.attr(at->first, at->second), reverse(attr(White, Black)));
      })
      .keys("Esc");
  DATA_MENU(s.p);
  EXPECT_EQ(s.vt.pending(), 0u);
}

// An empty setup record: a blank title, and the menu still works.
TEST(MorkavetStart, AnEmptySetupShowsABlankTitle) {
  Shop s;
  s.p.SET.rec.clear();
  s.vt.check([&] {
    EXPECT_FALSE(s.shows("BRAXEN TV"));
    EXPECT_TRUE(s.shows("Customers Sets"));
  }).keys("Esc");
  DATA_MENU(s.p);
}

}  // namespace
}  // namespace brax
