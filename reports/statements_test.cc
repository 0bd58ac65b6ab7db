// The statements, checked as the exact bytes printed to "TEXT", and the
// way to them through the sub-menu, the selection forms and the lists.
#include <gtest/gtest.h>

#include "reports/test_shop.h"

namespace brax {
namespace {

using testing::reports::Claim;
using testing::reports::Shop;

// Report lines, each ended by CR LF.
std::string lines(std::initializer_list<std::string> ls) {
  std::string out;
  for (const std::string& l : ls) out += l + "\r\n";
  return out;
}

// The end of a page with `used` of its `length` body lines used: a carriage
// return, the padding line feeds and the footer's lone carriage return.
std::string page_end(int used, int length) { return "\r" + std::string(size_t(length - used), '\n') + "\r"; }

// The customer statement's page header (20 lines) for the letterhead of
// LetterheadShop.
std::string customer_header(const std::string& name, const std::string& address, const std::string& city_line) {
  return lines({"", "", "                                 S T A T E M E N T", "",
                "               BRAXEN TV        ",
                "              12 MAIN ST        ",
                "         SPRINGFIELD IL 62701   ",
                "               555-1234         ", "", "", "", "", name, address, city_line, "", "", "",
                "DATE      BRAND           MODEL#          SERIAL#         PAYMNTS BALANCE",
                "--------  --------------- --------------- --------------- ------- -------"});
}

std::string totals(const std::string& amount) {
  return lines({"                                               --------------------------",
                "                                               TOTAL AMOUNT DUE:" + amount});
}

struct LetterheadShop : Shop {
  LetterheadShop() {
    setup("BRAXEN TV", "12 MAIN ST", "SPRINGFIELD IL 62701", "555-1234");
    p.PortChoice = "TEXT";  // chosen in an earlier run: Enter takes it
  }
};

// The open invoices of SMITH, JOHN in whatever letter case the claims
// were typed; zero and negative balances and paid claims are left out of
// the lines and of the total; the next name (SMITHSON) ends the statement.
// The zip code keeps its leading zero.
TEST(PRINT_STATE, ListsTheOpenInvoicesOfTheCustomer) {
  LetterheadShop s;
  s.customer("SMITH, JOHN", "4 ELM ROAD", "01234");
  s.city("01234", "BOSTON", "MA");
  s.add({.name = "SMITH, JOHN", .brand = "ZENITH", .model = "Z1", .serial = "S1", .dateserv = "03/01/95",
         .balance = 1250, .payments = 123450});
  s.add({.name = "SMITH, JOHN", .brand = "RCA", .balance = 0});
  s.add({.name = "Smith, John", .brand = "SONY", .balance = -500});
  s.add({.name = "smith, john", .brand = "PANASONIC", .model = "PV-4", .balance = 999, .payments = -100});
  s.add({.name = "SMITH, JOHN", .brand = "PAID ONE", .paid = "Y", .balance = 5000});
  s.add({.name = "SMITHSON", .brand = "OTHER", .balance = 7000});
  ASSERT_EQ(s.p.NAR.get(4).code(), kOk);  // as the pick list leaves it
  const Record before = s.p.NAR.rec;
  s.vt.keys("Enter");  // the port TEXT
  PRINT_STATE(s.p);
  EXPECT_EQ(s.printed(),
            "\r" +
                customer_header("       SMITH, JOHN              ", "       4 ELM ROAD               ",
                                "       BOSTON              , MA 01234") +
                lines({"03/01/95  ZENITH          Z1              S1              1,234.50    12.50",
                       "          PANASONIC       PV-4                               -1.00     9.99"}) +
                totals("    22.49") + page_end(4, 39));
  EXPECT_TRUE(s.p.NAR.rec == before);  // the claim current before
  EXPECT_EQ(s.p.g.ReportDevice, "TEXT");
  EXPECT_EQ(s.vt.pending(), 0u);
}

// A customer who owes nothing and is not in the customer file: the
// letterhead, the name, blank address lines, the heads and a zero total.
TEST(PRINT_STATE, ACustomerOwingNothingGetsAZeroTotal) {
  LetterheadShop s;
  s.add({.name = "NOBODY", .brand = "RCA", .balance = 0});
  s.add({.name = "NOBODY", .brand = "RCA", .paid = "Y", .balance = 1000});
  ASSERT_EQ(s.p.NAR.get(1).code(), kOk);
  s.vt.keys("Enter");
  PRINT_STATE(s.p);
  EXPECT_EQ(s.printed(), "\r" +
                             customer_header("       NOBODY                   ", "                                ",
                                             "                           ,         ") +
                             totals("     0.00") + page_end(2, 39));
}

// 78 open invoices fill two pages of 39 lines, each under the full header;
// the total goes on a third page, still under the customer's name and
// address although the claim read last belongs to the next customer.
TEST(PRINT_STATE, LongStatementsRepeatTheHeaderOnEveryPage) {
  LetterheadShop s;
  s.customer("KIM", "9 OAK AVE", "");
  for (int i = 0; i < 78; ++i) s.add({.name = "KIM", .brand = "RCA", .dateserv = "01/02/95", .balance = 100});
  s.add({.name = "LEE", .brand = "SONY", .balance = 100});
  ASSERT_EQ(s.p.NAR.get(1).code(), kOk);
  s.vt.keys("Enter");
  PRINT_STATE(s.p);
  const std::string header =
      customer_header("       KIM                      ", "       9 OAK AVE                ",
                      "                           ,         ");
  std::string page;
  for (int i = 0; i < 39; ++i)
    page += lines({"01/02/95  RCA" + std::string(45, ' ') + "    0.00     1.00"});
  EXPECT_EQ(s.printed(), "\r" + header + page + page_end(39, 39) + header + page + page_end(39, 39) + header +
                             totals("    78.00") + page_end(2, 39));
  EXPECT_EQ(s.p.g.ReportPage, 3);
}

// A total beyond the template's 9,999.99 widens to the left: its last
// digit stays in column 73.
TEST(PRINT_STATE, ALargeTotalWidensToTheLeft) {
  LetterheadShop s;
  s.add({.name = "KIM", .brand = "RCA", .balance = 900000});
  s.add({.name = "KIM", .brand = "RCA", .balance = 345567});
  ASSERT_EQ(s.p.NAR.get(1).code(), kOk);
  s.vt.keys("Enter");
  PRINT_STATE(s.p);
  EXPECT_NE(s.printed().find("\r\n" + std::string(47, ' ') + "TOTAL AMOUNT DUE: 12455.67\r\n"), std::string::npos)
      << s.printed();
}

// Cancelling the port prints nothing and leaves the destination alone.
TEST(PRINT_STATE, EscInThePortWindowPrintsNothing) {
  for (const char* k : {"Esc", "CtrlEsc"}) {
    LetterheadShop s;
    s.add({.name = "KIM", .balance = 100});
    s.p.g.ReportDevice = "LPT2";
    s.vt.keys(k);
    PRINT_STATE(s.p);
    EXPECT_FALSE(s.printed_anything()) << k;
    EXPECT_EQ(s.p.PrintGo, "N");
    EXPECT_EQ(s.p.g.ReportDevice, "LPT2");
  }
}

// The dealer's open invoices with the customer cut to 15 characters and
// the brand to 10; an invoice without payments (or with a negative sum)
// shows 0.00. The dealer's name in any letter case belongs to it.
TEST(PRINT_DEALST, ListsTheOpenInvoicesOfTheDealer) {
  LetterheadShop s;
  s.add({.name = "JOHNSON, ROBERT ALEXANDER", .dealer = "ACME TV", .brand = "MAGNAVOXIMUS", .type = "27 INCH CONSOLE",
         .dateserv = "02/03/95", .balance = 4500, .payments = 2500});
  s.add({.name = "LEE", .dealer = "Acme TV", .brand = "RCA", .type = "VCR", .balance = 1000});
  s.add({.name = "PARK", .dealer = "ACME TV", .brand = "SONY", .balance = 0, .payments = 1000});
  s.add({.name = "CHO", .dealer = "acme tv", .brand = "JVC", .type = "CAMCORDER", .balance = 250, .payments = -700});
  s.add({.name = "KIM", .dealer = "BEST BUY", .brand = "RCA", .balance = 900});
  ASSERT_EQ(s.p.NAR.get(1).code(), kOk);
  s.vt.keys("Enter");
  PRINT_DEALST(s.p);
  const std::string header =
      lines({"", "", "", "", "                                 S T A T E M E N T", "", "",
             std::string(30, ' ') + "        BRAXEN TV        ",
             std::string(30, ' ') + "       12 MAIN ST        ",
             std::string(30, ' ') + "  SPRINGFIELD IL 62701   ",
             std::string(30, ' ') + "        555-1234         ", "", "ACME TV             ", "", "", "", "",
             "DATE     CUSTOMER         BRAND     TYPE UNIT             PAYMNTS BALANCE",
             "-------- --------------- ---------- --------------------  ------- -------"});
  EXPECT_EQ(s.printed(), "\r" + header +
                             lines({"02/03/95 JOHNSON, ROBERT MAGNAVOXIM 27 INCH CONSOLE         25.00    45.00",
                                    "         LEE             RCA        VCR                      0.00    10.00",
                                    "         CHO             JVC        CAMCORDER                0.00     2.50"}) +
                             totals("    57.50") + page_end(5, 40));
}

// ---- The way to a statement --------------------------------------------------

// The sub-menu, the customer form, the pick list opening at the typed
// name, a wrong key on the pause, Enter, the port: one statement.
TEST(GET_CUS_STMT, ChoosesFromTheListAndPrints) {
  LetterheadShop s;
  s.add({.name = "ADAMS", .balance = 100});
  s.add({.name = "SMITH", .brand = "RCA", .balance = 700});
  s.add({.name = "SMYTHE", .balance = 100});
  s.add({.name = "ZED", .paid = "Y", .balance = 100});
  s.vt.check([&] {
    EXPECT_TRUE(s.shows("Print Statements"));
    EXPECT_TRUE(s.shows("Customer Statement"));
    EXPECT_TRUE(s.shows("Dealer Statement"));
  });
  s.vt.keys("Enter")
      .check([&] {
        EXPECT_TRUE(s.shows("CUSTOMER:"));
        EXPECT_TRUE(s.shows("PRESS ENTER TO PRINT, ESCAPE TO ABORT"));
      })
      .type("SM")
      .keys("Enter")
      .check([&] {
        EXPECT_TRUE(s.shows("CHOOSE CUSTOMER TO PRINT:"));
        EXPECT_TRUE(s.shows("SMITH"));
        EXPECT_TRUE(s.shows("SMYTHE"));
        EXPECT_FALSE(s.shows("ZED"));  // paid
      })
      .keys("Enter")  // SMITH
      .check([&] { EXPECT_TRUE(s.shows("CUSTOMER:  SMITH ")) << s.vt.screen(); })
      .keys("X")  // beeps, waits
      .check([&] { EXPECT_EQ(s.vt.beeps(), 1); })
      .keys("Enter")
      .check([&] { EXPECT_TRUE(s.shows("SELECT WHICH PORT")) << s.vt.screen(); })
      .keys("Enter")  // TEXT
      .later()
      .check([&] { EXPECT_TRUE(s.shows("Print Statements")) << s.vt.screen(); })
      .keys("Esc");
  STATEMENT(s.p);
  EXPECT_NE(s.printed().find("       SMITH                    \r\n"), std::string::npos);
  EXPECT_NE(s.printed().find("TOTAL AMOUNT DUE:     7.00"), std::string::npos);
  EXPECT_EQ(s.vt.pending(), 0u);
}

// Esc in the pick list keeps the form on the name, with the typed text;
// Esc there leaves without printing.
TEST(GET_CUS_STMT, EscInTheListStaysOnTheName) {
  LetterheadShop s;
  s.add({.name = "SMITH", .balance = 100});
  int16_t request = 2;
  s.p.g.RequestCode = request;
  s.vt.type("SMI")
      .keys("Enter")
      .check([&] { EXPECT_TRUE(s.shows("CHOOSE CUSTOMER TO PRINT:")); })
      .keys("Esc")
      .check([&] {
        EXPECT_TRUE(s.shows("CUSTOMER:  SMI "));
        EXPECT_FALSE(s.shows("CHOOSE CUSTOMER"));
      })
      .keys("Esc");
  GET_CUS_STMT(s.p);
  EXPECT_FALSE(s.printed_anything());
  EXPECT_EQ(s.p.g.RequestCode, request);  // given back
  EXPECT_EQ(s.vt.pending(), 0u);
}

// The dealer list leaves out claims without a dealer or without a balance
// above 0 and lists a dealer once per open claim.
TEST(SHO_DEALER2, ListsTheDealersOfOpenClaims) {
  LetterheadShop s;
  s.add({.name = "A", .dealer = "", .balance = 100});
  s.add({.name = "B", .dealer = "CIRCUIT", .balance = 100});
  s.add({.name = "C", .dealer = "CIRCUIT", .balance = 200});
  s.add({.name = "D", .dealer = "BEST", .balance = 0});
  s.add({.name = "E", .dealer = "DEPOT", .paid = "Y", .balance = 100});
  s.add({.name = "F", .dealer = "ACME", .balance = -100});
  s.p.NAR.rec.clear();
  s.p.g.RequestCode = 4;
  s.vt.check([&] {
        EXPECT_TRUE(s.shows("Choose Dealer to Print"));
        const auto first = s.find("CIRCUIT");
        ASSERT_TRUE(first);
        EXPECT_EQ(s.vt.text(first->first + 1, first->second, 7), "CIRCUIT");
        EXPECT_EQ(s.vt.text(first->first + 2, first->second, 7), "       ");
        for (const char* gone : {"BEST", "DEPOT", "ACME"}) EXPECT_FALSE(s.shows(gone)) << gone;
      })
      .keys("Down Enter");
  SHO_DEALER2(s.p);
  EXPECT_EQ(s.p.g.RequestCode, 0);
  EXPECT_EQ(s.p.NAR.rec.text(NAR::NAME), "C");
}

// An empty claim file says so before the (empty) list.
TEST(SHOW_S_NAMES, AnEmptyFileShowsTheNoRecordsNotice) {
  LetterheadShop s;
  s.p.g.RequestCode = 4;
  s.vt.check([&] { EXPECT_TRUE(s.shows("NO RECORDS TO PRINT, ADD SOME FIRST")); })
      .keys("Enter")
      .check([&] { EXPECT_TRUE(s.shows("CHOOSE CUSTOMER TO PRINT:")); })
      .keys("Esc");
  SHOW_S_NAMES(s.p);
  EXPECT_EQ(s.p.g.RequestCode, 4);
}

}  // namespace
}  // namespace brax
