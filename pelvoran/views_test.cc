#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pelvoran/program.h"
#include "pelvoran/screen_shop.h"

namespace brax {
namespace {

using testing::screens::july;
using testing::screens::Payment;
using testing::screens::Shop;
using testing::test_store;

int32_t june(int d) { return *day_number(1995, 6, d); }

// ---- The five views ------------------------------------------------------------

// Where each view puts its title, bar and columns: one payment shown in
// each, checked at window positions found from the title.
TEST(PaymentViews, TitlesColumnsAndBars) {
  struct Case {
    void (*view)(Pelvoran&);
    const char* title;
    int title_col;
    Attr colour;
    int bar_col, bar_width;
    std::vector<std::pair<int, std::string>> heads;  // row 4
    std::vector<std::pair<int, std::string>> row;    // row 5
  };
  const Attr red = attr(White, Red);
  const std::string customer = "ROBERTSON AND SONS TV SHO";
  const std::string description = "TV REPAIR PAID IN PART";
  const Case cases[] = {
      {PELVORAN_DAY, "View Pelvoran By Date", 31, red, 2, 78,
       {{4, "Locate:"}, {21, "Customer"}, {39, "Description"}, {57, "CHECK"}, {65, "CASH"}, {73, "CREDIT"}},
       {{2, "A1001    "}, {12, "07/03/95"}, {21, "ROBERTSON AND SON"}, {39, "TV REPAIR PAID IN"},
        {57, " 100.00"}, {65, "  12.50"}, {73, "   7.25"}}},
      {PELVORANDESC, "View Pelvoran By Description", 26, red, 5, 70,
       {{17, "Locate:"}, {51, "CHECK"}, {59, "CASH"}, {67, "CREDIT"}},
       {{6, "A1001"}, {16, "07/03/95"}, {25, description}, {51, " 100.00"}, {59, "  12.50"}, {67, "   7.25"}}},
      {PELVORANCLAI, "View Pelvoran By Claim#", 31, red, 9, 70,
       {{3, "Locate:"}, {29, "Customer"}, {55, "CHECK"}, {63, "CASH"}, {71, "CREDIT"}},
       {{10, "A1001"}, {20, "07/03/95"}, {29, customer}, {55, " 100.00"}, {63, "  12.50"}, {71, "   7.25"}}},
      // Ordered by customer under the date view's title.
      {PELVORANCUST, "View Pelvoran By Date", 31, red, 2, 78,
       {{13, "Locate:"}, {47, "Descript."}, {57, "CHECK"}, {65, "CASH"}, {73, "CREDIT"}},
       {{2, "A1001"}, {12, "07/03/95"}, {21, customer}, {47, "TV REPAIR"}, {57, " 100.00"}, {65, "  12.50"},
        {73, "   7.25"}}},
      {PELVORANCHEC, "Pelvoran By Check Number Order", 26, attr(Yellow, Black), 2, 77,
       {{10, "Description"}, {36, "Customer"}, {62, "Amount"}, {70, "Date"}},
       {{3, "123456 "}, {10, description}, {36, customer}, {62, " 100.00"}, {70, "07/03/95"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Shop s;
    s.add({.claim = "A1001", .date = july(3), .customer = customer, .description = description,
           .check_no = "1234567890", .cash = 1250, .check = 10000, .credit = 725});
    s.vt.check([&] {
      const auto at = s.find(c.title);
      ASSERT_TRUE(at);
      const int top = at->first - 1, left = at->second - c.title_col;
      for (const auto& [col, t] : c.heads) EXPECT_EQ(s.vt.text(top + 3, left + col, int(t.size())), t) << col;
      for (const auto& [col, t] : c.row) EXPECT_EQ(s.vt.text(top + 4, left + col, int(t.size())), t) << col;
      EXPECT_EQ(s.vt.attr(top + 4, left + c.bar_col), reverse(c.colour));
      EXPECT_EQ(s.vt.attr(top + 4, left + c.bar_col + c.bar_width - 1), reverse(c.colour));
      EXPECT_NE(s.vt.attr(top + 4, left + c.bar_col - 1), reverse(c.colour));
      EXPECT_EQ(s.vt.text(top + 5, left + c.bar_col, c.bar_width), std::string(size_t(c.bar_width), ' '));
    }).keys("Esc");
    c.view(s.p);
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

TEST(PaymentViews, ByDateListsTheNewestFirstAndPagesToOlder) {
  Shop s;
  for (int d = 1; d <= 20; ++d) s.add({.claim = "K" + std::to_string(d), .date = june(d)});
  // The window opens at row 2: entries on screen rows 6 to 22.
  auto dates = [&] { return s.vt.text(6, 12, 8) + " " + s.vt.text(22, 12, 8); };
  s.vt.check([&] { EXPECT_EQ(dates(), "06/20/95 06/04/95"); })
      .keys("PgDn")
      .check([&] { EXPECT_EQ(dates(), "06/17/95 06/01/95"); })  // the last page is full
      .keys("CtrlPgUp Down")
      .check([&] { EXPECT_EQ(s.vt.text(7, 2, 3), "K19"); })
      .keys("Esc");
  PELVORAN_DAY(s.p);
}

// Typing the start of a value positions each view at the first payment
// not less than it; beyond the last value, at the page ending with it.
TEST(PaymentViews, Locators) {
  struct Case {
    void (*view)(Pelvoran&);
    const char* typed;
    int col;              // screen column of the checked value
    const char* first;    // on the first row
    const char* last;     // on the 17th row, "" when not checked
  };
  const Case cases[] = {
      {PELVORANCUST, "c1", 21, "C10", "C26"},
      {PELVORANCUST, "Z", 21, "C24", "C40"},
      {PELVORANDESC, "D05", 25, "D05", "D21"},
      {PELVORANCLAI, "K07", 10, "K07", ""},
      {PELVORANCHEC, "115", 3, "115", ""},
      {PELVORAN_DAY, "06/30/95", 12, "06/30/95", ""},  // then older dates below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    Shop s;
    for (int i = 1; i <= 40; ++i) {
      char n[8];
      std::snprintf(n, sizeof n, "%02d", i);
      s.add({.claim = std::string("K") + n, .date = june(1) + i - 1, .customer = std::string("C") + n,
             .description = std::string("D") + n, .check_no = std::to_string(100 + i)});
    }
    s.vt.type(c.typed).later().check([&] {
      const auto at = s.find(c.view == PELVORANCHEC ? "Pelvoran By Check" : "View Pelvoran");
      ASSERT_TRUE(at);
      const int first_row = at->first + 3;
      const int width = int(std::string(c.first).size());
      EXPECT_EQ(s.vt.text(first_row, c.col, width), c.first);
      if (*c.last) {
        EXPECT_EQ(s.vt.text(first_row + 16, c.col, width), c.last);
      }
      if (c.view == PELVORAN_DAY) {
        EXPECT_EQ(s.vt.text(first_row + 1, c.col, width), "06/29/95");
      }
    }).keys("Esc");
    c.view(s.p);
  }
}

// A claim number typed as digits is the claim file's nine digits with
// leading zeros: the claim view finds it, the payment form stores it so.
TEST(PaymentViews, ClaimNumbersTypedAsDigitsGetTheirLeadingZeros) {
  Shop s;
  for (int i = 40; i <= 79; ++i) s.add({.claim = "0000104" + std::to_string(i), .date = july(1), .cash = 100});
  s.vt.type("10449").later().check([&] {
    const auto at = s.find("View Pelvoran By Claim#");
    ASSERT_TRUE(at);
    EXPECT_EQ(s.vt.text(at->first + 3, 10, 9), "000010449");
  });
  s.vt.keys("Ins").type("10481").keys("Enter CtrlEnter").type("1").keys("CtrlEnter Esc");
  PELVORANCLAI(s.p);
  EXPECT_EQ(s.stored(41).text(PAY::CLAIM_NO), "000010481");
  EXPECT_EQ(stored_claim_no("A-17"), "A-17");
  EXPECT_EQ(stored_claim_no("123456789"), "123456789");
}

// Enter or Del on a line that another station deleted meanwhile says so
// and shows the list as it now is.
TEST(PaymentViews, ALineDeletedElsewhereIsSaidAndTheListRefreshed) {
  for (const char* key : {"Enter", "Del"}) {
    SCOPED_TRACE(key);
    Shop s;
    s.add({.description = "ALPHA", .cash = 100});
    s.add({.description = "BRAVO", .cash = 200});
    Store other_store = testing::test_store(s.dir.path());
    File other(other_store, PAY::DEF);
    ASSERT_EQ(other.share().code(), kOk);
    s.vt.check([&] {
          ASSERT_EQ(other.get(1).code(), kOk);
          ASSERT_EQ(other.remove().code(), kOk);
        })
        .keys(key)
        .check([&] { EXPECT_TRUE(s.shows("This line was deleted at another station")); })
        .keys("Enter")
        .check([&] {
          EXPECT_FALSE(s.shows("ALPHA"));
          EXPECT_TRUE(s.shows("BRAVO"));
          EXPECT_FALSE(s.shows("Payment Data"));
        })
        .keys("Esc");
    PELVORANDESC(s.p);
    EXPECT_EQ(s.p.PAY.records(), 1u);
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

// ---- The payment form ----------------------------------------------------------------

// A value the form refuses says why on its message line, not only with a
// beep, and the cursor stays in the field.
TEST(PaymentForm, ARefusedEntrySaysWhy) {
  struct Case {
    const char* to_field;  // keys from the claim number to the field
    const char* typed;
    const char* says;
  };
  const Case cases[] = {
      {"Enter", "13/45/95", "NOT A DATE: TYPE MM/DD/YY"},
      {"Enter Enter Enter Enter Enter", "12x", "NOT A NUMBER"},
      {"Enter Enter Enter Enter Enter Enter", "123456", "TOO LARGE: AT MOST 9999.99"},
      {"Enter Enter Enter Enter Enter Enter Enter", "-5", "NO MINUS SIGN HERE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Shop s;
    s.add({.description = "A", .cash = 100});
    s.vt.keys("Ins").keys(c.to_field).type(c.typed).keys("Enter")
        .check([&] {
          EXPECT_TRUE(s.shows(c.says)) << s.vt.screen();
          EXPECT_FALSE(s.shows("Record will be Added"));
        })
        .keys("CtrlEsc Esc");
    PELVORANDESC(s.p);
    EXPECT_GE(s.vt.beeps(), 1);
    EXPECT_EQ(s.p.PAY.records(), 1u);
  }
}

// A delete that meets another station's change shows the payment as now
// stored and stays a delete: its fields are not opened for editing, and
// Enter then deletes.
TEST(PaymentForm, ADeleteInterruptedByAnotherStationStaysADelete) {
  Shop s;
  s.add({.description = "ALPHA", .cash = 100});
  s.add({.description = "BRAVO", .cash = 200});
  Store other_store = testing::test_store(s.dir.path());
  File other(other_store, PAY::DEF);
  ASSERT_EQ(other.share().code(), kOk);
  s.vt.keys("Del")
      .check([&] {
        EXPECT_TRUE(s.shows("Press Enter to Delete"));
        ASSERT_EQ(other.get(1).code(), kOk);
        ASSERT_TRUE(other.rec.set_number(PAY::CASH, 999));
        ASSERT_EQ(other.put().code(), kOk);
      })
      .keys("Enter")
      .check([&] {
        EXPECT_TRUE(s.shows("CHANGED BY ANOTHER STATION"));
        EXPECT_TRUE(s.shows("Cash   Amt :    9.99"));
      })
      .type("7")  // no field takes it: the pause beeps
      .check([&] { EXPECT_TRUE(s.shows("Cash   Amt :    9.99")); })
      .keys("Enter")
      .check([&] { EXPECT_FALSE(s.shows("ALPHA")); })
      .keys("Esc");
  PELVORANDESC(s.p);
  EXPECT_EQ(s.p.PAY.records(), 1u);
  EXPECT_EQ(s.vt.pending(), 0u);
}

TEST(PaymentForm, AddChangeAndDeleteThroughAView) {
  Shop s;
  s.add({.claim = "A1", .date = july(1), .description = "EXISTING", .cash = 500});
  s.vt.keys("Ins")
      .check([&] {
        EXPECT_TRUE(s.shows("Payment Data"));
        EXPECT_TRUE(s.shows("Record will be Added"));
        EXPECT_TRUE(s.shows("WARNING - Just a word of caution. If"));
        EXPECT_TRUE(s.shows("cause totals and balances to be wrong"));
      })
      .type("A2000").keys("Enter").type("070495").keys("Enter").type("JONES").keys("Enter")
      .type("NEW PAYMENT").keys("Enter").type("555").keys("Enter").type("20.5").keys("Enter Enter Enter")
      .keys("N Enter Enter")
      .check([&] {
        // The list shows the new payment with the bar on it (the window
        // opens at row 2: the first entry on row 6).
        EXPECT_EQ(s.vt.text(6, 25, 11), "EXISTING   ");
        EXPECT_EQ(s.vt.text(7, 25, 11), "NEW PAYMENT");
        EXPECT_EQ(s.vt.attr(7, 25), reverse(attr(White, Red)));
      })
      .keys("Esc");
  PELVORANDESC(s.p);
  ASSERT_EQ(s.p.PAY.records(), 2u);
  const Record added = s.stored(2);
  EXPECT_EQ(added.text(PAY::CLAIM_NO), "A2000");
  EXPECT_EQ(added.get_long(PAY::DATE), july(4));
  EXPECT_EQ(added.text(PAY::CUSTOMER), "JONES");
  EXPECT_EQ(added.text(PAY::CHECK_NO), "555");
  EXPECT_EQ(added.number(PAY::CASH), 2050);
  EXPECT_EQ(added.text(PAY::DEPOSITED), "N");
  EXPECT_EQ(added.get_long(PAY::DATEDEP), 0);

  // Delete the new one, then the last one: the list is empty, and
  // entering it again opens the add form at once.
  s.vt.keys("Down Del").check([&] { EXPECT_TRUE(s.shows("Press Enter to Delete")); }).keys("Enter");
  s.vt.keys("Del Enter").check([&] { EXPECT_EQ(s.vt.text(6, 25, 25), std::string(25, ' ')); }).keys("Esc");
  PELVORANDESC(s.p);
  EXPECT_EQ(s.p.PAY.records(), 0u);
  s.vt.check([&] { EXPECT_TRUE(s.shows("Record will be Added")); }).keys("Esc");
  PELVORANDESC(s.p);
  EXPECT_EQ(s.vt.pending(), 0u);
}

// A payment added from any view waits for the next deposit ("N", no
// deposit date); one without any amount is never written, and the form
// says why.
TEST(PaymentForm, ANewPaymentIsUndepositedAndNeedsAnAmount) {
  for (void (*view)(Pelvoran&) : {PELVORAN_DAY, PELVORANDESC, PELVORANCLAI, PELVORANCUST, PELVORANCHEC}) {
    Shop s;
    s.add({.claim = "A1", .date = july(1), .description = "EXISTING", .cash = 500, .deposited = "Y",
           .datedep = july(2)});
    s.vt.keys("Ins CtrlEnter")
        .check([&] {
          EXPECT_TRUE(s.shows("A PAYMENT NEEDS AN AMOUNT"));
          EXPECT_EQ(s.p.PAY.records(), 1u);
        })
        .type("12.5")
        .keys("CtrlEnter Esc");
    view(s.p);
    ASSERT_EQ(s.p.PAY.records(), 2u);
    const Record added = s.stored(2);
    EXPECT_EQ(added.number(PAY::CASH), 1250);
    EXPECT_EQ(added.text(PAY::DEPOSITED), "N");
    EXPECT_EQ(added.get_long(PAY::DATEDEP), 0);
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

// A change keeps what the form does not show (the payment's number), its
// deposit status, and a check number longer than the 6 characters shown
// unless another number is typed.
TEST(PaymentForm, AChangeKeepsWhatItDoesNotTouch) {
  Shop s;
  s.add({.claim = "A1", .date = july(1), .description = "PAID", .check_no = "1234567890", .cash = 500,
         .deposited = "N"});
  ASSERT_EQ(s.p.PAY.get(1).code(), kOk);
  ASSERT_TRUE(s.p.PAY.rec.set_number(PAY::NUMBER, 123456789012345));
  ASSERT_EQ(s.p.PAY.put().code(), kOk);

  s.vt.keys("Enter")
      .check([&] {
        EXPECT_TRUE(s.shows("Record will be Changed"));
        EXPECT_TRUE(s.shows("Check no   : 123456 "));
      })
      .keys("Enter Enter Enter Enter Enter")  // to the cash amount
      .type("99")
      .keys("CtrlEnter");
  s.vt.keys("Esc");
  PELVORANDESC(s.p);
  Record r = s.stored(1);
  EXPECT_EQ(r.number(PAY::CASH), 9900);
  EXPECT_EQ(r.text(PAY::CHECK_NO), "1234567890");
  EXPECT_EQ(r.number(PAY::NUMBER), 123456789012345);
  EXPECT_EQ(r.text(PAY::DEPOSITED), "N");

  s.vt.keys("Enter").keys("Enter Enter Enter Enter").type("777").keys("CtrlEnter Esc");
  PELVORANDESC(s.p);
  EXPECT_EQ(s.stored(1).text(PAY::CHECK_NO), "777");
}

// ---- Help ------------------------------------------------------------------------

// F1 on the payment screens shows their topics of the shipped help file.
TEST(PaymentHelp, TheScreensTopicsAreInTheHelpFile) {
  struct Case {
    void (*procedure)(Pelvoran&);
    int request;
    const char* title;
  };
  const Case cases[] = {
      {PELVORAN_DAY, 0, "Lists"},
      {PELVORANCLAI, 0, "Lists"},
      {BY_DEPOSITED, 0, "The current deposit"},
      {UPD_DEPOSIT, 1, "A payment's deposit status"},
      // Screens without a topic of their own: the program's general help.
      {LOOK_PAYMENT, 1, "PELVORAN: payments and bank deposits"},
      {PELVORANCHEC, 0, "PELVORAN: payments and bank deposits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Shop s;
    s.add({.description = "A"});
    s.p.ui.help(std::string(BRAXEN_SOURCE_DIR_PATH) + "/data/CLAIM.HLP", "PELVORAN");
    s.p.g.RequestCode = int16_t(c.request);
    s.vt.keys("F1").check([&] { EXPECT_TRUE(s.shows(c.title)) << s.vt.screen(); }).keys("Esc Esc");
    c.procedure(s.p);
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

}  // namespace
}  // namespace brax
