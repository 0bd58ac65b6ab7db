// The deposit listing and the deposit tickets, checked as the exact bytes
// they print to "TEXT".
#include <gtest/gtest.h>

#include "pelvoran/test_shop.h"

namespace brax {
namespace {

using testing::lines_of;
using testing::Shop;

// The two header lines PRT_DEPOSIT prints at the top of every listing page; the tests splice them
// into the expected bytes, both at the start and after a page break.
const char* const kDepositHeader =
    "Date     Check# Invoice#  Description                  Check     Cash   Credit\r\n"
    "-------- ------ --------- ------------------------- -------- -------- --------\r\n";

// ---- PRT_DEPOSIT ---------------------------------------------------------

// The "N" payments in description order (cash-only ones too, with 0 in
// the check column, and one flagged "n", which the key files with them);
// blank and "Y" payments are not part of the deposit.
TEST(PRT_DEPOSIT, ListsTheCurrentDepositWithItsTotals) {
  // Payments with no `deposited` value are left as "N" by `add`, so the listing picks them up.
  Shop s;
  s.setup("FIXIT TV & VIDEO");
  // The check number "1234567" comes out as "123456" because its copy field is 6 wide; 4550 is in
  // cents and prints as 45.50.
  s.add({.date = "02/01/95", .description = "SMITH REPAIR", .check = 4550, .check_no = "1234567", .claim_no = "A-1001"});
  s.add({.date = "02/02/95", .description = "ADAMS", .cash = 2000, .claim_no = "A-1002"});
  s.add({.date = "02/03/95", .description = "BAKER", .check = 10000, .credit = 1525, .deposited = "n",
         .check_no = "88", .claim_no = "A-1003"});
  s.add({.date = "01/30/95", .description = "AARON", .check = 999, .deposited = "Y", .datedep = "01/31/95"});
  // A blank flag keeps ZED out of the deposit. Reading it afterwards makes it the current payment,
  // so the test can check that the report reads the current record back when it is done.
  const int32_t blank = s.add({.date = "02/04/95", .description = "ZED", .cash = 100, .deposited = ""});
  ASSERT_EQ(s.p.PAY.get(blank).code(), kOk);
  const Record before = s.p.PAY.rec;
  s.to_text();
  PRT_DEPOSIT(s.p);
  // The totals work out as follows: checks 45.50 + 100.00 = 145.50, cash 20.00, credit 15.25, and
  // the grand total 145.50 + 20.00 + 15.25 = 180.75. The three details and four total lines take 7
  // of the page's 54 lines, so the fill adds 47 line feeds before the footer.
  EXPECT_EQ(s.printed(),
            std::string("\n\n                            FIXIT TV & VIDEO         \r\n\n\r") + kDepositHeader +
                "02/02/95        A-1002    ADAMS                         0.00    20.00     0.00\r\n"
                "02/03/95 88     A-1003    BAKER                       100.00     0.00    15.25\r\n"
                "02/01/95 123456 A-1001    SMITH REPAIR                 45.50     0.00     0.00\r\n"
                "                                                 --------- --------- ---------\r\n"
                "                                    SUB TOTALS      145.50     20.00     15.25\r\n"
                "                                                 ---------\r\n"
                "                                    GRAND TOTAL:    180.75\r\n"
                "\r" + std::string(54 - 7, '\n') + "\r\n\n\f");
  EXPECT_EQ(s.p.g.ReportDevice, "TEXT");
  EXPECT_TRUE(s.p.PAY.rec == before);  // the current payment is read back
  EXPECT_EQ(s.vt.pending(), 0u);
}

// 54 details fill a page; the 55th starts the next one with its header.
TEST(PRT_DEPOSIT, FiftyFiveDetailsTakeTwoPages) {
  Shop s;
  s.setup("FIXIT");
  // The numbers are zero-padded so that description order matches numeric order, with PAYMENT 54
  // last on page one.
  for (int i = 1; i <= 55; ++i) {
    const std::string d = "PAYMENT " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    s.add({.date = "02/01/95", .description = d.c_str(), .cash = 100});
  }
  s.to_text();
  PRT_DEPOSIT(s.p);
  const std::string out = s.printed();
  const std::string line54 = "02/01/95                  PAYMENT 54                    0.00     1.00     0.00\r\n";
  const std::string line55 = "02/01/95                  PAYMENT 55                    0.00     1.00     0.00\r\n";
  // Page one is full, so only "\r" comes between the 54th line and the footer "\r\n\n\f". The
  // header then opens page two, and the 55th line follows it.
  EXPECT_NE(out.find(line54 + "\r\r\n\n\f" + kDepositHeader + line55), std::string::npos);
  // Page two holds one detail and four total lines, so 49 line feeds fill it. The grand total is
  // 55 payments × 1.00.
  EXPECT_NE(out.find("GRAND TOTAL:     55.00\r\n\r" + std::string(54 - 5, '\n') + "\r\n\n\f"), std::string::npos);
  // The output ends on the form feed of the last footer.
  EXPECT_EQ(out.size() - out.rfind('\f'), 1u);
}

TEST(PRT_DEPOSIT, CtrlEscStopsWithTheFooterAndTakesThePlusOff) {
  Shop s;
  s.setup("FIXIT");
  const int32_t first = s.add({.date = "02/01/95", .description = "ALPHA", .cash = 100});
  s.add({.date = "02/01/95", .description = "BETA", .cash = 200});
  ASSERT_EQ(s.p.PAY.get(first).code(), kOk);
  const Record before = s.p.PAY.rec;
  s.to_text();
  // These keys are waiting when printing starts. After the first detail the run stops, so BETA and
  // the totals are never printed.
  s.vt.keys("X CtrlEsc");  // typed while printing
  PRT_DEPOSIT(s.p);
  // The stopped page still gets its footer: 53 line feeds fill it after the single detail line.
  EXPECT_EQ(s.printed(), std::string("\n\n                            FIXIT                    \r\n\n\r") + kDepositHeader +
                             "02/01/95                  ALPHA                         0.00     1.00     0.00\r\n"
                             "\r" + std::string(53, '\n') + "\r\n\n\f");
  EXPECT_EQ(s.p.g.ReportDevice, "TEXT");
  EXPECT_TRUE(s.p.PAY.rec == before);
  EXPECT_EQ(s.vt.pending(), 0u);
}

// ---- The deposit tickets ---------------------------------------------------

// The two tickets side by side, as the header and footer frame them.
std::string ticket_page(const std::vector<std::string>& body, const char* total, int page) {
  // The page and total lines are built with printf widths: the page number right-aligned in 3
  // places and the total in 9, the same on both tickets.
  char page_line[80];
  std::snprintf(page_line, sizeof page_line, "                Page %3d   |                   Page %3d  |", page, page);
  char total_line[80];
  std::snprintf(total_line, sizeof total_line, "TOTAL CHECKS    %9s  |  TOTAL CHECKS    %9s  |", total, total);
  std::string out =
      "      DEPOSIT TICKET       |        DEPOSIT TICKET       |\r\n"
      "                           |                             |\r\n"
      "     FIXIT TV & VIDEO      |       FIXIT TV & VIDEO      |  Cut on dotted\r\n"
      "                           |                             |  lines \xC4\xC4\xBF\r\n"
      "    FIRST NATIONAL BANK    |      FIRST NATIONAL BANK    |          \xB3\r\n"
      "        SPRINGFIELD        |          SPRINGFIELD        |<\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9\r\n"
      "Checks            Amount   |  Checks            Amount   |\r\n"
      "----------------- -------  |  ----------------- -------  |\r\n";
  for (const std::string& l : body) out += l + "\r\n";
  // After the body, "\r" and line feeds make the body up to 33 lines. A full sheet gets no extra
  // line feeds.
  out += "\r" + std::string(33 - body.size(), '\n');
  // The right ticket sits two columns further right than the left one, plus one more for the date
  // and the page number, as the footer's picture fields place them. 02/10/95 is the shop's today.
  out += "                ---------  |                  ---------  |\r\n" + std::string(total_line) + "\r\n" +
         "CURRENCY        _________  |  CURRENCY        _________  |\r\n"
         "COIN            _________  |  COIN            _________  |\r\n"
         "TOTAL           _________  |  TOTAL           _________  |\r\n"
         "Account#                   |  Account#                   |\r\n"
         "0012-345678     02/10/95   |  0012-345678      02/10/95  |\r\n"
         "                           |                             |\r\n" +
         page_line + "\r\n" +
         std::string(27, '_') + "|" + std::string(29, '_') + "|\r\n\n\f";
  return out;
}

// The setup record supplies the company, bank, city and account number, which the ticket header
// and footer print centred or copied.
struct TicketShop : Shop {
  TicketShop() { setup("FIXIT TV & VIDEO", "FIRST NATIONAL BANK", "SPRINGFIELD", "0012-345678"); }
};

// A body line with no check, as the closing prints it to rule the rest of the sheet.
const char* const kEmptyRuled = "                           |                             |";

// Only the checks of the current deposit, in description order; cash and
// credit card amounts never appear. The body is ruled down to line 41.
TEST(DEPOSIT_SLIP, PrintsTheChecksOfTheCurrentDepositOnTwoTickets) {
  TicketShop s;
  s.add({.date = "02/01/95", .description = "SMITH REPAIR AND SONS", .check = 4550});
  // ADAMS is cash-only, so the pick skips it. BAKER's credit never shows; only its check does.
  // AARON is already deposited.
  s.add({.date = "02/02/95", .description = "ADAMS", .cash = 2000});
  s.add({.date = "02/03/95", .description = "BAKER", .check = 123456, .credit = 1525});
  s.add({.date = "01/30/95", .description = "AARON", .check = 999, .deposited = "Y", .datedep = "01/31/95"});
  s.to_text();
  DEPOSIT_SLIP(s.p);
  // The lines come in description order, and descriptions are cut to 17 characters. The total is
  // 1234.56 + 45.50 = 1,280.06.
  std::vector<std::string> body = {
      "BAKER             1234.56  |  BAKER             1234.56  |",
      "SMITH REPAIR AND    45.50  |  SMITH REPAIR AND    45.50  |",
  };
  while (body.size() < 32) body.push_back(kEmptyRuled);
  EXPECT_EQ(s.printed(), "\r" + ticket_page(body, "1,280.06", 1));
}

// A sheet holds 33 checks and totals only its own; the 34th starts a new
// sheet with its own total and page number.
TEST(DEPOSIT_SLIP, EachSheetTotalsItsOwnChecks) {
  struct Case {
    int checks;
    std::vector<const char*> totals;  // per sheet
  };
  const Case cases[] = {
      {33, {"561.00"}},           // 1 + 2 + ... + 33 dollars, no ruled lines
      {34, {"561.00", "34.00"}},  // 33 + 1
  };
  for (const Case& c : cases) {
    TicketShop s;
    std::vector<std::string> lines;
    for (int i = 1; i <= c.checks; ++i) {
      char d[20], line[80];
      std::snprintf(d, sizeof d, "CHECK %02d", i);
      s.add({.date = "02/01/95", .description = d, .check = 100 * i});
      std::snprintf(line, sizeof line, "%-17s %4d.00  |  %-17s %4d.00  |", d, i, d, i);
      lines.push_back(line);
    }
    s.to_text();
    DEPOSIT_SLIP(s.p);
    std::string expected = "\r";
    for (size_t page = 0; page < c.totals.size(); ++page) {
      // Each sheet takes the next 33 expected lines, or whatever is left of them.
      std::vector<std::string> body(lines.begin() + long(33 * page), lines.begin() + long(std::min(lines.size(), 33 * page + 33)));
      // Only the last sheet is ruled, because the closing runs once, at the end of the run.
      if (page + 1 == c.totals.size())
        while (body.size() < 32) body.push_back(kEmptyRuled);
      expected += ticket_page(body, c.totals[page], int(page) + 1);
    }
    EXPECT_EQ(s.printed(), expected) << c.checks << " checks";
  }
}

// With every payment skipped, one sheet is still printed: its body is all ruled, with a total of
// 0.00 and page 1.
TEST(DEPOSIT_SLIP, ADepositWithoutChecksPrintsOneEmptyTicket) {
  TicketShop s;
  s.add({.date = "02/01/95", .description = "CASH SALE", .cash = 2000});
  s.add({.date = "02/01/95", .description = "CARD SALE", .credit = 5000});
  s.to_text();
  DEPOSIT_SLIP(s.p);
  EXPECT_EQ(s.printed(), "\r" + ticket_page(std::vector<std::string>(32, kEmptyRuled), "0.00", 1));
}

// The reprint takes the checks deposited on DateTo, by description.
TEST(DEPOSIT_SLI2, PrintsTheChecksDepositedOnDateTo) {
  TicketShop s;
  // Of the three payments dated 01/31/95, CASH ONLY has no check and is skipped. EARLY, LATE and
  // NOT YET belong to other dates or to none.
  s.add({.date = "01/20/95", .description = "ZULU", .check = 500, .deposited = "Y", .datedep = "01/31/95"});
  s.add({.date = "01/20/95", .description = "EARLY", .check = 300, .deposited = "Y", .datedep = "01/30/95"});
  s.add({.date = "01/21/95", .description = "CASH ONLY", .cash = 100, .deposited = "Y", .datedep = "01/31/95"});
  s.add({.date = "01/21/95", .description = "ALPHA", .check = 700, .deposited = "Y", .datedep = "01/31/95"});
  s.add({.date = "01/22/95", .description = "LATE", .check = 900, .deposited = "Y", .datedep = "02/01/95"});
  s.add({.date = "01/22/95", .description = "NOT YET", .check = 800});
  s.p.g.DateTo = testing::date("01/31/95");
  s.to_text();
  DEPOSIT_SLI2(s.p);
  std::vector<std::string> body = {
      "ALPHA                7.00  |  ALPHA                7.00  |",
      "ZULU                 5.00  |  ZULU                 5.00  |",
  };
  while (body.size() < 32) body.push_back(kEmptyRuled);
  // ALPHA comes before ZULU in the description order of the date key. The total is 7.00 + 5.00 =
  // 12.00.
  EXPECT_EQ(s.printed(), "\r" + ticket_page(body, "12.00", 1));
}

}  // namespace
}  // namespace brax
