// The deposit listings over a range of deposit dates and their range
// dialog, checked as the exact bytes printed to "TEXT".
#include <gtest/gtest.h>

#include "pelvoran/test_shop.h"

namespace brax {
namespace {

using testing::date;
using testing::Shop;

// Deposits of 01/05 and 01/20 inside January; others around them. The
// cash of 01/05 comes to 1234.56, printed with its cents like the check
// and card totals beside it.
struct DepositShop : Shop {
  DepositShop() {
    add({.date = "01/02/95", .description = "ALPHA", .check = 1000, .deposited = "Y", .datedep = "01/05/95",
         .claim_no = "C-1"});
    add({.date = "01/26/95", .description = "DELTA", .check = 700, .deposited = "Y", .datedep = "02/01/95"});
    add({.date = "01/03/95", .description = "BRAVO", .cash = 123456, .credit = 500, .deposited = "Y",
         .datedep = "01/05/95", .claim_no = "C-2"});
    add({.date = "02/03/95", .description = "ECHO", .cash = 900});  // not deposited yet
    add({.date = "12/30/94", .description = "FOXTROT", .check = 100, .deposited = "Y", .datedep = "12/31/94"});
    add({.date = "01/18/95", .description = "CHARLIE", .check = 2500, .deposited = "Y", .datedep = "01/20/95",
         .claim_no = "C-3"});
  }
  // GET_DATES with the range typed, the port TEXT, CONTINUE "Y".
  void ask(const char* from, const char* to) {
    vt.type(from).keys("Enter").type(to).keys("Enter");
    to_text();
    vt.keys("Enter");
  }
};

TEST(PRINT_DEPOS, ListsEveryPaymentOfTheRangeWithATotalPerDate) {
  DepositShop s;
  s.ask("01/01/95", "01/31/95");
  PRINT_DEPOS(s.p);
  EXPECT_EQ(s.printed(),
            "\r"
            "                 LISTING OF DEPOSITS FROM 01/01/95 TO 01/31/95.\r\n"
            "\r\n"
            "DATE     DESCRIPTION               CHECK   CASH    CREDIT        Invoice#\r\n"
            "01/05/95 ALPHA                       10.00    0.00    0.00      C-1      \r\n"
            "01/05/95 BRAVO                        0.00 1234.56    5.00      C-2      \r\n"
            "                                   ------- ------- -------        GRAND TOTAL\r\n"
            "DATE TOTALS                          10.00 1234.56    5.00           1,249.56\r\n"
            "\r\n"
            "DATE     DESCRIPTION               CHECK   CASH    CREDIT        Invoice#\r\n"
            "01/20/95 CHARLIE                     25.00    0.00    0.00      C-3      \r\n"
            "                                   ------- ------- -------        GRAND TOTAL\r\n"
            "DATE TOTALS                          25.00    0.00    0.00              25.00\r\n"
            "\r\n"
            "\r\r" +
                std::string(55 - 11, '\n') + "\r\n\f");
  EXPECT_EQ(s.p.g.ReportDevice, "TEXT");
  EXPECT_EQ(s.vt.pending(), 0u);
}

// Nothing deposited in the range: the empty current group still gets its
// footer, with zero totals.
TEST(PRINT_DEPOS, ARangeWithoutDepositsPrintsOneFooterOfZeros) {
  DepositShop s;
  s.ask("03/01/95", "03/31/95");
  PRINT_DEPOS(s.p);
  EXPECT_EQ(s.printed(),
            "\r"
            "                 LISTING OF DEPOSITS FROM 03/01/95 TO 03/31/95.\r\n"
            "\r\n"
            "DATE     DESCRIPTION               CHECK   CASH    CREDIT        Invoice#\r\n"
            "                                   ------- ------- -------        GRAND TOTAL\r\n"
            "DATE TOTALS                           0.00    0.00    0.00               0.00\r\n"
            "\r\n"
            "\r\r" +
                std::string(55 - 4, '\n') + "\r\n\f");
}

// Esc in the range dialog goes on with the range of the last use.
TEST(DEPLISTING, PrintsOneLineOfTotalsPerDepositDate) {
  DepositShop s;
  s.p.g.DateFrom = date("01/01/95");
  s.p.g.DateTo = date("01/31/95");
  s.vt.check([&] { EXPECT_EQ(s.vt.text(s.vt.cursor().row, s.vt.cursor().col, 8), "01/01/95"); }).keys("Esc");
  s.to_text();
  s.vt.keys("Enter");
  DEPLISTING(s.p);
  EXPECT_EQ(s.printed(),
            "\r"
            "  LISTING OF DEPOSITS FROM 01/01/95 TO 01/31/95.\r\n"
            "\r\n"
            "DATE       CHECK   CASH   CREDIT        GRAND TOTAL\r\n"
            "-------- ------- ------- -------         ----------\r\n"
            "\r\r\r"
            "01/05/95   10.00 1234.56    5.00           1,249.56\r\n"
            "\r\r"
            "01/20/95   25.00    0.00    0.00              25.00\r\n"
            "\r"
            "\r" +
                std::string(53 - 2, '\n') + "\r\n\f");
  EXPECT_EQ(s.vt.pending(), 0u);
}

// A page holds 53 dates; the 54th goes on the next page under the header.
TEST(DEPLISTING, TheFiftyFourthDateStartsAPage) {
  Shop s;
  const int32_t first = date("01/01/95");
  for (int i = 0; i < 54; ++i) {
    const std::string d = date_text(first + i);
    s.add({.date = d.c_str(), .description = "SALE", .cash = 100, .deposited = "Y", .datedep = d.c_str()});
  }
  s.vt.type("01/01/95").keys("Enter").type("12/31/95").keys("Enter");
  s.to_text();
  s.vt.keys("Enter");
  DEPLISTING(s.p);
  const std::string header =
      "  LISTING OF DEPOSITS FROM 01/01/95 TO 12/31/95.\r\n"
      "\r\n"
      "DATE       CHECK   CASH   CREDIT        GRAND TOTAL\r\n"
      "-------- ------- ------- -------         ----------\r\n";
  auto line = [](int32_t day) { return date_text(day) + "    0.00    1.00    0.00               1.00\r\n"; };
  std::string expected = "\r" + header + "\r\r";
  for (int i = 0; i < 53; ++i) expected += line(first + i) + "\r\r";
  expected += "\r\r\n\f" + header + line(first + 53) + "\r\r" + std::string(53 - 1, '\n') + "\r\n\f";
  EXPECT_EQ(s.printed(), expected);
}

// A range whose first and last day are the same day is no wrong order: both
// listings print that day's deposit and nothing else.
TEST(GET_DATES, ARangeOfOneDayIsAccepted) {
  struct Case {
    const char* name;
    void (*listing)(Pelvoran&);
    const char* line;  // the day's line
  };
  const Case cases[] = {
      {"PRINT_DEPOS", PRINT_DEPOS, "01/05/95 BRAVO                        0.00 1234.56    5.00      C-2      \r\n"},
      {"DEPLISTING", DEPLISTING, "01/05/95   10.00 1234.56    5.00           1,249.56\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DepositShop s;
    s.ask("01/05/95", "01/05/95");
    c.listing(s.p);
    EXPECT_FALSE(s.p.MenuRestart);
    EXPECT_EQ(s.vt.beeps(), 0);
    const std::string out = s.printed();
    EXPECT_NE(out.find("LISTING OF DEPOSITS FROM 01/05/95 TO 01/05/95."), std::string::npos) << out;
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    EXPECT_EQ(out.find("01/20/95"), std::string::npos) << out;
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

// An end before the start: the notice, nothing printed, and the main menu
// starts again. Only Enter gets past the notice.
TEST(GET_DATES, AnEndBeforeTheStartShowsTheNoticeAndPrintsNothing) {
  DepositShop s;
  s.vt.type("01/31/95").keys("Enter").type("01/01/95").keys("Enter");
  s.vt.check([&] {
        const std::string screen = s.vt.screen();
        EXPECT_NE(screen.find("THE HIGHER DATE MUST BE EQUAL TO OR HIGHER"), std::string::npos);
        EXPECT_NE(screen.find("THAN THE LOWER DATE.  TRY AGAIN."), std::string::npos);
        EXPECT_NE(screen.find("PRESS ENTER TO CONTINUE"), std::string::npos);
        EXPECT_NE(screen.find("SELECT DATE RANGE TO PRINT"), std::string::npos);  // under it
        EXPECT_NE(screen.find("02/10/95"), std::string::npos);                    // today
      })
      .keys("X Enter");
  PRINT_DEPOS(s.p);
  EXPECT_EQ(s.vt.beeps(), 1);
  EXPECT_TRUE(s.p.MenuRestart);
  EXPECT_FALSE(s.printed_anything());
  EXPECT_EQ(s.vt.pending(), 0u);
  EXPECT_EQ(s.p.ui.depth(), 0);

  // The next run asks afresh, from the dates as they were left.
  s.vt.keys("Enter").type("02/28/95").keys("Enter");
  s.to_text();
  s.vt.keys("Enter");
  DEPLISTING(s.p);
  EXPECT_FALSE(s.p.MenuRestart);
  EXPECT_NE(s.printed().find("LISTING OF DEPOSITS FROM 01/31/95 TO 02/28/95."), std::string::npos);
}

}  // namespace
}  // namespace brax
