// The start of REPORTS, its main menu and the two dialogs of its reports,
// driven through the virtual terminal.
#include <gtest/gtest.h>

#include "reports/test_shop.h"
#include "screen/help.h"
#include "screen/keys.h"

namespace brax {
namespace {

using testing::reports::date;
using testing::reports::Shop;

// The items of MAIN_MENU with their rows and columns in the window.
struct Item {
  int row, col;
  const char* text;
};
const Item kItems[] = {
    {2, 5, "TECHNICIAN REPORT FROM UNPAID INVOICES"},
    {3, 5, "TECHNICIAN REPORT ALL INVOICES"},
    {5, 5, "PRINT ALL SETS IN STATUS ORDER"},
    {7, 5, "STATEMENT"},
    {9, 5, "BILLED INVOICES BUT NOT PAID"},
    {10, 5, "WARRANTIES SUBMITTED BUT NOT PAID"},
    {11, 5, "PRINT ALL SETS IN SHOP"},
    {15, 5, "LISTING OF DUE CONTRACTS"},
    {16, 5, "PRINT RENEWAL NOTICES"},
    {17, 5, "AMT EACH CONTRACT SPENDS"},
    {18, 5, "CONTRACT COST BY SERIAL"},
    {21, 15, "QUIT or press Esc"},
};

// The window's top-left corner on the screen, found by its first item.
std::pair<int, int> corner(const Shop& s) {
  const auto at = s.find(kItems[0].text);
  EXPECT_TRUE(at);
  if (!at) return {1, 1};
  return {at->first - kItems[0].row + 1, at->second - kItems[0].col + 1};
}

// The highlighted item (1-based), 0 when none or several.
int bar(const Shop& s) {
  const auto [top, left] = corner(s);
  const Attr plain = attr(White, Red);
  int found = 0;
  for (int i = 0; i < 12; ++i) {
    if (s.vt.attr(top + kItems[i].row - 1, left + kItems[i].col - 1) == plain) continue;
    if (found) return 0;
    found = i + 1;
  }
  return found;
}

TEST(MAIN_MENU, ShowsItsTwelveItemsHeadingAndRules) {
  Shop s;
  s.vt.check([&] {
        const auto [top, left] = corner(s);
        for (const Item& it : kItems)
          EXPECT_EQ(s.vt.text(top + it.row - 1, left + it.col - 1, int(std::string_view(it.text).size())), it.text);
        EXPECT_EQ(s.vt.text(top + 12, left + 4, 24), "SERVICE CONTRACT REPORTS");
        EXPECT_EQ(s.vt.text(top, left, 3), "╔══");
        EXPECT_EQ(s.vt.text(top + 21, left + 44, 1), "╝");
        for (int row : {4, 6, 8, 14}) {
          EXPECT_EQ(s.vt.text(top + row - 1, left, 2), "╟─") << row;
          EXPECT_EQ(s.vt.text(top + row - 1, left + 44, 1), "╢") << row;
        }
        for (int row : {12, 20}) EXPECT_EQ(s.vt.text(top + row - 1, left, 2), "╠═") << row;
        EXPECT_EQ(s.vt.attr(top + 12, left + 4), attr(White, Red));  // the item area
        EXPECT_EQ(s.vt.attr(top, left), attr(White, Black));         // the frame
        EXPECT_EQ(bar(s), 1);
      })
      .keys("Esc");
  MAIN_MENU(s.p);
  EXPECT_EQ(s.vt.pending(), 0u);
}

// The heading is no item: Down goes from item 7 to item 8, Up back.
TEST(MAIN_MENU, TheBarSkipsTheHeading) {
  Shop s;
  s.vt.keys("Down Down Down Down Down Down")
      .check([&] { EXPECT_EQ(bar(s), 7); })
      .keys("Down")
      .check([&] { EXPECT_EQ(bar(s), 8); })
      .keys("Up")
      .check([&] { EXPECT_EQ(bar(s), 7); })
      .keys("Esc");
  MAIN_MENU(s.p);
}

TEST(MAIN_MENU, EscCtrlEscAndQuitEndTheProgram) {
  for (const char* keys : {"Esc", "CtrlEsc", "End Enter", "Q Enter", "Down Down CtrlEsc"}) {
    Shop s;
    s.vt.keys(keys);
    MAIN_MENU(s.p);
    EXPECT_EQ(s.vt.pending(), 0u) << keys;
  }
}

// STATEMENT opens its sub-menu; leaving it shows the main menu again with
// the bar where it was; a report leaves the bar on its item too.
TEST(MAIN_MENU, ItemsCallTheirProceduresAndComeBack) {
  Shop s;
  s.vt.keys("S Enter")
      .check([&] { EXPECT_TRUE(s.shows("Print Statements")); })
      .keys("Esc")
      .check([&] {
        EXPECT_FALSE(s.shows("Print Statements"));
        EXPECT_EQ(bar(s), 4);
      })
      .keys("Home Enter")
      .check([&] { EXPECT_TRUE(s.shows("PRESS ESC TO ABORT")); })  // TECH_PELVORA's dates
      .keys("Esc")
      .check([&] {
        EXPECT_FALSE(s.shows("PRESS ESC TO ABORT"));
        EXPECT_EQ(bar(s), 1);
      })
      .keys("Esc");
  MAIN_MENU(s.p);
  EXPECT_EQ(s.vt.pending(), 0u);
}

// The start: the seven files opened, then the menu; leaving it ends the
// program normally.
TEST(REPORTS, OpensItsFilesAndShowsTheMenu) {
  Shop s;
  for (File* f : {&s.p.CIT, &s.p.NAR, &s.p.CUS, &s.p.ORD, &s.p.REP, &s.p.WRD, &s.p.SET}) f->close();
  VirtualTerminal vt;
  vt.check([&] { EXPECT_NE(vt.screen().find("SERVICE CONTRACT REPORTS"), std::string::npos); }).keys("Esc");
  EXPECT_EQ(run_reports(vt, s.dir.path()), 0);
  EXPECT_EQ(vt.pending(), 0u);
}

// The help file has a topic for every screen of the program, and F1 on
// the menu shows its own.
TEST(MAIN_MENU, F1ShowsTheHelpOfTheMenu) {
  const std::string file = std::string(BRAXEN_SOURCE_DIR_PATH) + "/data/CLAIM.HLP";
  for (const char* topic : {"RPTMAIN", "RPTPORT", "RPTDATES", "STATEMENT", "GET_CUS_STMT", "DEALER_STMNT", "TABLE"}) {
    bool found_file = false;
    EXPECT_TRUE(find_help(file, topic, &found_file)) << topic;
  }
  Shop s;
  s.p.ui.help(file);
  s.vt.keys("F1").check([&] { EXPECT_TRUE(s.shows("The REPORTS menu")); }).keys("Esc Esc");
  MAIN_MENU(s.p);
  EXPECT_EQ(s.vt.pending(), 0u);
}

// ---- The dialogs -----------------------------------------------------------------

TEST(SELECT_PR, ThePortOrNothing) {
  struct Case {
    const char* keys;
    const char* print_go;
    const char* device;
  };
  const Case cases[] = {
      {"Esc", "N", "LPT3"},
      {"CtrlEsc", "N", "LPT3"},
      {"End Enter", "", "TEXT"},
      {"Right Enter", "", "LPT2"},
      {"Right Esc", "N", "LPT3"},
  };
  for (const Case& c : cases) {
    Shop s;
    s.p.g.ReportDevice = "LPT3";
    s.p.g.RequestCode = 7;
    s.vt.check([&] {
          EXPECT_TRUE(s.shows("SELECT WHICH PORT"));
          EXPECT_TRUE(s.shows("LPT1 LPT2 LPT3 TEXT"));
          EXPECT_TRUE(s.shows("PRESS ESC TO ABORT"));
        })
        .keys(c.keys);
    SELECT_PR(s.p);
    EXPECT_EQ(s.p.PrintGo, c.print_go) << c.keys;
    EXPECT_EQ(s.p.g.ReportDevice, c.device) << c.keys;
    EXPECT_EQ(s.p.g.RequestCode, *c.print_go ? 7 : 0) << c.keys;
  }
}

// The port chosen last is offered again.
TEST(SELECT_PR, OffersThePortChosenLast) {
  Shop s;
  s.vt.keys("End Enter Enter");
  SELECT_PR(s.p);
  SELECT_PR(s.p);
  EXPECT_EQ(s.p.g.ReportDevice, "TEXT");
  EXPECT_EQ(s.p.PrintGo, "");
}

// The dates are taken as typed, even backwards, and shown again next
// time; Esc on the first date cancels.
TEST(CHOOSE_DATE, KeepsTheDatesBetweenRuns) {
  Shop s;
  s.vt.check([&] {
        EXPECT_TRUE(s.shows("FROM:"));
        EXPECT_TRUE(s.shows("TO:"));
        EXPECT_TRUE(s.shows("PRESS ESC TO ABORT"));
      })
      .type("12/31/95")
      .keys("Enter")
      .type("01/01/95")
      .keys("Enter Right Enter");  // LPT2
  CHOOSE_DATE(s.p);
  EXPECT_EQ(s.p.PrintGo, "");
  EXPECT_EQ(s.p.g.DateFrom, date("12/31/95"));
  EXPECT_EQ(s.p.g.DateTo, date("01/01/95"));
  EXPECT_EQ(s.p.g.ReportDevice, "LPT2");
  EXPECT_EQ(s.p.g.RequestCode, 0);

  s.vt.check([&] {
        const auto from = s.find("FROM:");
        ASSERT_TRUE(from);
        EXPECT_EQ(s.vt.text(from->first, from->second + 5, 8), "12/31/95");
        EXPECT_EQ(s.vt.text(from->first, from->second + 18, 8), "01/01/95");
      })
      .keys("Esc");
  CHOOSE_DATE(s.p);
  EXPECT_EQ(s.p.PrintGo, "N");
  EXPECT_EQ(s.p.g.DateFrom, date("12/31/95"));

  s.vt.keys("Enter Enter CtrlEsc");
  CHOOSE_DATE(s.p);
  EXPECT_EQ(s.p.PrintGo, "N");
  EXPECT_EQ(s.vt.pending(), 0u);
}

}  // namespace
}  // namespace brax
