// The daily takings report and its range dialog, checked as the exact
// bytes printed to "TEXT".
#include <gtest/gtest.h>

#include "pelvoran/test_shop.h"

namespace brax {
namespace {

using testing::date;
using testing::Shop;

// The column headings as PRT_PELVORAN's header prints them; every expected sheet below uses them.
const char* const kColumns =
    "CHECK# DATE     CUSTOMER              DESCRIPTION      CHECK     CASH     CREDIT\r\n"
    "------ -------- -------------------- ------------- --------- -------- ----------\r\n";

// The page footer's bytes: a blank line, then PAGE at column 28 with the number right-aligned in
// the three places from column 33, then a form feed; this spacing is checked here for pages 1 and
// 2.
std::string page_footer(int page) { return "\r\n                           PAGE   " + std::to_string(page) + "\r\n\f"; }

// Payments of three days inside the range (one day added out of order)
// and one on each side of it.
struct TakingsShop : Shop {
  // Amounts are cents, so a cash of 250000 prints as 2500.00. The 02/02/95 payment is added last
  // yet prints between 02/01 and 02/03, because the report walks the date key. The 01/31 and 02/04
  // payments lie just outside the range and must not print.
  TakingsShop() {
    add({.date = "01/31/95", .description = "BEFORE", .cash = 100});
    add({.date = "02/01/95", .description = "TV REPAIR CLAIM 123", .check = 2000, .cash = 1000, .credit = 500,
         .check_no = "1001", .customer = "JOHNSON, ROBERT ALEXANDER"});
    add({.date = "02/01/95", .description = "VCR", .cash = 250000, .customer = "LEE"});
    add({.date = "02/03/95", .description = "DEPOSIT", .credit = 1999, .check_no = "77", .customer = "KIM"});
    add({.date = "02/04/95", .description = "AFTER", .check = 100});
    add({.date = "02/02/95", .description = "CAMCORDER", .check = 4500, .customer = "PARK"});
  }
};

// GET_PELVORAN starts from blank dates, shows the standby line once the
// latest date is in and keeps it while the sheet prints.
TEST(GET_PELVORAN, PrintsTheTakingsOfTheRangeDayByDay) {
  TakingsShop s;
  // Dates left from an earlier run, which GET_PELVORAN has to clear: the check below finds no
  // "/95" on the screen.
  s.p.g.DateFrom = date("01/01/95");  // from an earlier run
  s.p.g.DateTo = date("12/31/95");
  s.vt.check([&] {
    const std::string screen = s.vt.screen();
    EXPECT_NE(screen.find("Earliest date to print:"), std::string::npos);
    EXPECT_EQ(screen.find("/95"), std::string::npos);  // both dates blank
    EXPECT_EQ(screen.find("Standby"), std::string::npos);
  });
  // The keys are queued before GET_PELVORAN runs; Enter after the latest date reaches field 4 and
  // starts the sheet.
  s.vt.type("02/01/95").keys("Enter").type("02/03/95").keys("Enter");
  s.vt.check([&] { EXPECT_NE(s.vt.screen().find("Standby, looking through files"), std::string::npos); });
  // The sheet goes to "TEXT", whose bytes printed() returns below.
  s.to_text();
  GET_PELVORAN(s.p);
  // The first "\r" is the title and each day opens with its header's "\r". The page holds 19
  // lines: 2+3, 1+3 and 1+3 for the days and 6 for the closing, so 30 newlines pad it to 49 before
  // the footer.
  EXPECT_EQ(s.printed(),
            "\r"
            "\r\n\r\n\r\n"
            "                          PELVORAN REPORT FOR 02/01/95 to 02/03/95\r\n"
            "\r\n" +
                std::string(kColumns) +
                "\r"
                "1001   02/01/95 JOHNSON, ROBERT ALEX TV REPAIR CLAI    20.00     10.00      5.00\r\n"
                "       02/01/95 LEE                  VCR                0.00   2500.00      0.00\r\n"
                "                                                   --------- --------- ---------\r\n"
                "                               TOTAL FOR 02/01/95      20.00  2,510.00      5.00\r\n"
                "                               -------------------------------------------------\r\n"
                "\r"
                "       02/02/95 PARK                 CAMCORDER         45.00      0.00      0.00\r\n"
                "                                                   --------- --------- ---------\r\n"
                "                               TOTAL FOR 02/02/95      45.00      0.00      0.00\r\n"
                "                               -------------------------------------------------\r\n"
                "\r"
                "77     02/03/95 KIM                  DEPOSIT            0.00      0.00     19.99\r\n"
                "                                                   --------- --------- ---------\r\n"
                "                               TOTAL FOR 02/03/95       0.00      0.00     19.99\r\n"
                "                               -------------------------------------------------\r\n"
                "                                                   ========= ========= =========\r\n"
                "                                                       65.00  2,510.00     24.99\r\n"
                "                                                   =============================\r\n"
                "                                        TOTAL ALL INCOMES :             2,599.99\r\n"
                "                                            MINUS CREDITS :                24.99\r\n"
                "                                            TOTAL DEPOSIT :             2,575.00\r\n"
                "\r" +
                std::string(49 - 19, '\n') + page_footer(1));
  // GET_PELVORAN sets RequestCode back to 0 once the sheet is done.
  EXPECT_EQ(s.p.g.RequestCode, 0);
  EXPECT_EQ(s.p.g.ReportDevice, "TEXT");
  EXPECT_EQ(s.vt.pending(), 0u);
}

// A start after the end passes nothing: the header, one day footer of
// zeros (showing the date of the last payment read) and the closing zeros.
// The day's footer of an empty range shows no date: no payment passed.
TEST(PRT_PELVORAN, ARangeWithoutPaymentsPrintsZeros) {
  TakingsShop s;
  s.p.g.DateFrom = date("02/05/95");
  s.p.g.DateTo = date("02/01/95");
  s.to_text();
  PRT_PELVORAN(s.p);
  // Only the lone day footer (3 lines) and the closing (6) fill the page, so 40 newlines pad it to
  // 49.
  EXPECT_EQ(s.printed(),
            "\r"
            "\r\n\r\n\r\n"
            "                          PELVORAN REPORT FOR 02/05/95 to 02/01/95\r\n"
            "\r\n" +
                std::string(kColumns) +
                "\r"
                "                                                   --------- --------- ---------\r\n"
                "                               TOTAL FOR                0.00      0.00      0.00\r\n"
                "                               -------------------------------------------------\r\n"
                "                                                   ========= ========= =========\r\n"
                "                                                        0.00      0.00      0.00\r\n"
                "                                                   =============================\r\n"
                "                                        TOTAL ALL INCOMES :                 0.00\r\n"
                "                                            MINUS CREDITS :                 0.00\r\n"
                "                                            TOTAL DEPOSIT :                 0.00\r\n"
                "\r" +
                std::string(49 - 9, '\n') + page_footer(1));
}

// 49 payments fill a page; the 50th and the day's footer go on page 2.
TEST(PRT_PELVORAN, TheFiftiethLineStartsAPage) {
  Shop s;
  // Fifty payments of 100 cents on one date, so they form a single group that runs over the page
  // break.
  for (int i = 0; i < 50; ++i) s.add({.date = "02/01/95", .description = "SALE", .cash = 100});
  s.p.g.DateFrom = s.p.g.DateTo = date("02/01/95");
  s.to_text();
  PRT_PELVORAN(s.p);
  const std::string sale = "       02/01/95                      SALE               0.00      1.00      0.00\r\n";
  const std::string header = "\r\n\r\n\r\n                          PELVORAN REPORT FOR 02/01/95 to 02/01/95\r\n\r\n" +
                             std::string(kColumns);
  std::string page1 = "\r" + header + "\r";
  for (int i = 0; i < 49; ++i) page1 += sale;
  // Page 1 holds the 49 sales, then its footer; page 2 repeats the header before the 50th sale.
  page1 += "\r" + page_footer(1) + header + sale;
  const std::string out = s.printed();
  EXPECT_EQ(out.substr(0, page1.size()), page1);
  // 50 payments × 100 cents total 50.00 in cash.
  EXPECT_NE(out.find("TOTAL FOR 02/01/95       0.00     50.00      0.00\r\n"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - page_footer(2).size()), page_footer(2));
}

// Ctrl+Esc stops the sheet with its page footer and returns to the menu
// through the range dialog.
TEST(GET_PELVORAN, CtrlEscStopsTheSheet) {
  TakingsShop s;
  s.vt.type("02/01/95").keys("Enter").type("02/03/95").keys("Enter");
  s.to_text();
  // Queued after the range, so the sheet stops before any payment prints; the page is still padded
  // with all 49 newlines and gets its footer.
  s.vt.keys("CtrlEsc");
  GET_PELVORAN(s.p);
  EXPECT_EQ(s.printed(),
            "\r"
            "\r\n\r\n\r\n"
            "                          PELVORAN REPORT FOR 02/01/95 to 02/03/95\r\n"
            "\r\n" +
                std::string(kColumns) + "\r" + "\r" + std::string(49, '\n') + page_footer(1));
  EXPECT_EQ(s.p.g.ReportDevice, "TEXT");
  EXPECT_EQ(s.p.g.RequestCode, 0);
  EXPECT_EQ(s.vt.pending(), 0u);
  // Nothing is left stacked on the ui after the stop.
  EXPECT_EQ(s.p.ui.depth(), 0);
}

}  // namespace
}  // namespace brax
