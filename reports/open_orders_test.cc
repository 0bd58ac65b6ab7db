// The lists of unpaid orders as the exact bytes printed to "TEXT": a
// status heading per status with the printer codes on every page, the sets
// in the shop over two pages with their per-page count, the billed and the
// submitted invoices with credits in their subtotals, and an empty run.
#include <gtest/gtest.h>

#include "reports/test_shop.h"
#include "screen/picture.h"

namespace brax {
namespace {

using testing::reports::Claim;
using testing::reports::line;
using testing::reports::pad;
using testing::reports::Shop;

const std::string kFormFeed = "\r\n\r\f\r";

// The setup's printer codes and safety charge as stored.
void codes(Shop& s, const char* cpi17, const char* cpi10, const char* safety) {
  Record& r = s.p.SET.rec;
  r.clear();
  r.set_text(SET::CPI_17, cpi17);
  r.set_text(SET::CPI_10, cpi10);
  r.set_text(SET::SAFETY, safety);
  ASSERT_EQ(s.p.SET.add().code(), kOk);
  r.clear();
}

// A heading per status in key order ("Waiting" files with "WAITING"); the
// vendor of the parts order, blank for a blank or unknown order number;
// paid orders left out; the condensed code at the top of every page and
// the 10-pitch code in every page footer.
TEST(BY_STATUS, AHeadingPerStatusAndThePrinterCodesOnEveryPage) {
  Shop s;
  codes(s, "\x1b\x0f", "\x12", "");
  s.order("42", "ACME PARTS");
  s.add({.name = "LEE", .brand = "PANASONIC-QUASAR", .model = "PV-4", .claim_no = "100000001", .tech = "BOB",
         .datereq = "01/02/95", .status = "IN PROGRESS", .status_date = "01/03/95", .purch_ord_no = "42"});
  s.add({.name = "KIM", .claim_no = "100000002", .status = "WAITING", .status_date = "01/05/95",
         .purch_ord_no = "77"});
  s.add({.name = "CHO", .claim_no = "100000003", .status = "Waiting", .status_date = "01/06/95"});
  s.add({.name = "PAID", .paid = "Y", .status = "DONE"});
  s.choose_dates("01/01/95", "01/31/95");
  BY_STATUS(s.p);
  const std::string rule(132, '\xC4');
  auto heading = [&](const char* status) {
    return rule + "\r\n" + line({{58, center(status, 20)}}) + rule + "\r\n" +
           "CLAIM#    TECHNICIAN      CUSTOMER                  IN SHOP  STATUS   MAKE           MODEL           "
           "PART PO#   VENDOR\r\n"
           "--------- --------------- ------------------------- -------- -------- -------------- --------------- "
           "---------- --------------------\r\n";
  };
  auto order = [](const char* no, const char* tech, const char* name, const char* in, const char* date,
                  const char* make, const char* model, const char* po, const char* vendor) {
    return line({{1, pad(no, 9)},
                 {11, pad(tech, 15)},
                 {27, pad(name, 25)},
                 {53, pad(in, 8)},
                 {62, pad(date, 8)},
                 {71, pad(make, 14)},
                 {86, pad(model, 15)},
                 {102, pad(po, 10)},
                 {113, pad(vendor, 20)}});
  };
  const std::string cpi17 = pad("\x1b\x0f", 30), cpi10 = pad("\x12", 30);
  EXPECT_EQ(s.printed(),
            cpi17 + "\r\n\r\n" + line({{63, "BY STATUS"}}) + line({{58, "01/01/95"}, {67, "-"}, {69, "01/31/95"}}) +
                cpi17 + "\r" + heading("IN PROGRESS") +
                order("100000001", "BOB", "LEE", "01/02/95", "01/03/95", "PANASONIC-QUAS", "PV-4", "42", "ACME PARTS") +
                "\r" + heading("WAITING") + order("100000002", "", "KIM", "", "01/05/95", "", "", "77", "") +
                order("100000003", "", "CHO", "", "01/06/95", "", "", "", "") + "\r" + "\r" + "\r" +
                std::string(57 - 13, '\n') + cpi10 + kFormFeed);
}

// The sets not yet priced (balance 0 or the safety charge) by date in: 17
// fill a page of 52 lines, the 18th goes on page 2; each footer counts its
// own page's sets.
TEST(PRINT_NOTPD, CountsTheSetsOfEachPage) {
  Shop s;
  codes(s, "", "", "15.00");
  for (int i = 0; i < 17; ++i)
    s.add({.name = "OWNER " + std::to_string(i + 10), .brand = "RCA", .type = "TV", .datereq = "01/01/95",
           .promised = "01/09/95",
           .complaint = "NO PICTURE AND NO SOUND WHEN TURNED ON IN THE MORNING AFTER A STORM"});
  s.add({.name = "SAFETY ONLY", .balance = 1500, .datereq = "01/02/95"});
  s.add({.name = "PRICED", .balance = 1234, .datereq = "01/01/95"});
  s.add({.name = "PAID", .paid = "Y", .datereq = "01/01/95"});
  s.choose_text();
  PRINT_NOTPD(s.p);
  const std::string header = "\r\n" + line({{1, "DATE IN  CUSTOMER                  BRAND           TYPE"}}) +
                             line({{1, "PROMISED COMPLAINT                                     MODEL"}}) +
                             line({{1, "-------- --------------------------------------------------------------------"}});
  auto footer = [](const char* count, const char* page) {
    return std::string(count) + "\r\n" + std::string(118, ' ') + "PAGE " + page + kFormFeed;
  };
  const std::string dashes = std::string(77, '-') + "\r\n";
  std::string page1;
  for (int i = 0; i < 17; ++i)
    page1 += line({{1, "01/01/95"}, {10, pad("OWNER " + std::to_string(i + 10), 25)}, {36, pad("RCA", 15)}, {52, pad("TV", 20)}}) +
             line({{1, "01/09/95"}, {10, "NO PICTURE AND NO SOUND WHEN TURNED ON IN THE "}, {56, pad("", 15)}}) + dashes;
  EXPECT_EQ(s.printed(),
            line({{21, "SETS THAT HAVE NOT BEEN REPAIRED"}}) + "\r\n" + line({{1, "IN ORDER BY DATE IN SHOP."}}) +
                header + page1 + "\r\n" + footer("  17", "  1") + header +
                line({{1, "01/02/95"}, {10, pad("SAFETY ONLY", 25)}, {36, pad("", 15)}, {52, pad("", 20)}}) +
                line({{1, "        "}, {10, pad("", 45)}, {56, pad("", 15)}}) + dashes + "\r" + "\r" +
                std::string(52 - 3, '\n') + footer("   1", "  2"));
}

std::string billing_heads(const char* first, bool labor_parts) {
  return line({{1, first}}) + "\r\n" + (labor_parts ? line({{62, "LABOR    PARTS"}}) : std::string("\r\n")) +
         line({{1, "DATE      BRAND           MODEL#          SERIAL#          PAYMNTS  BALANCE"}}) +
         line({{1, "--------  --------------- --------------- --------------- -------- --------"}});
}

std::string total_due(const std::string& total) {
  return line({{50, "--------------------------"}}) + line({{50, "TOTAL AMOUNT DUE:"}, {68, total}});
}

// The billed invoices per customer; a credit makes a subtotal and the
// total due negative, printed in the sign place before the digits.
// Unbilled invoices, and CARTER who has only those, are left out.
TEST(PRINT_BILLED, SubtotalsPerCustomerWithCredits) {
  Shop s;
  s.add({.name = "ADAMS", .brand = "RCA", .model = "M1", .serial = "S1", .dateserv = "01/05/95", .balance = 1000,
         .payments = 250, .billed = "01/31/95"});
  s.add({.name = "ADAMS", .brand = "SONY", .balance = -2500, .billed = "01/31/95"});
  s.add({.name = "ADAMS", .brand = "UNBILLED", .balance = 9900});
  s.add({.name = "BAKER", .brand = "JVC", .balance = 500, .billed = "02/28/95"});
  s.add({.name = "CARTER", .brand = "UNBILLED", .balance = 700});
  s.add({.name = "DAVIS", .paid = "Y", .balance = 700, .billed = "02/28/95"});
  s.choose_text();
  PRINT_BILLED(s.p);
  auto detail = [](const char* date, const char* brand, const char* model, const char* serial, const char* paid,
                   const char* balance) {
    return line({{1, pad(date, 8)}, {11, pad(brand, 15)}, {27, pad(model, 15)}, {43, pad(serial, 15)},
                 {59, paid}, {68, balance}});
  };
  EXPECT_EQ(s.printed(), "\r" + billing_heads("Listing of all invoices with a date in Statement field.", false) +
                             line({{1, pad("ADAMS", 25)}}) +
                             detail("01/05/95", "RCA", "M1", "S1", "    2.50", "   10.00") +
                             detail("", "SONY", "", "", "    0.00", "  -25.00") + line({{66, "    -15.00"}}) +
                             line({{1, pad("BAKER", 25)}}) + detail("", "JVC", "", "", "    0.00", "    5.00") +
                             line({{66, "      5.00"}}) + total_due("  -10.00") + "\r" + std::string(53 - 9, '\n') +
                             kFormFeed);
}

// Nothing billed: the heads, one blank customer with a zero subtotal and a
// zero total.
TEST(PRINT_BILLED, AnEmptyRunPrintsZeros) {
  Shop s;
  s.add({.name = "ADAMS", .balance = 1000});
  s.choose_text();
  PRINT_BILLED(s.p);
  EXPECT_EQ(s.printed(), "\r" + billing_heads("Listing of all invoices with a date in Statement field.", false) +
                             line({{1, pad("", 25)}}) + line({{66, "      0.00"}}) + total_due("    0.00") + "\r" +
                             std::string(53 - 4, '\n') + kFormFeed);
}

// The submitted claims per brand: a model change within a brand prints
// nothing of its own; each brand closes with its rule and subtotal.
TEST(PRINT_SUBMIS, SubtotalsPerBrandAcrossModels) {
  Shop s;
  s.add({.name = "ADAMS", .brand = "RCA", .model = "A1", .serial = "S1", .dateserv = "01/05/95", .balance = 1000,
         .payments = 123456, .claim_no = "100000001", .claim_sent = "01/06/95", .labor = 4500, .parts = 1299});
  s.add({.name = "BAKER", .brand = "RCA", .model = "B2", .balance = -3000, .claim_no = "100000002",
         .claim_sent = "01/06/95"});
  s.add({.name = "CHO", .brand = "RCA", .model = "A1", .balance = 200, .claim_no = "100000003",
         .claim_sent = "01/07/95"});
  s.add({.name = "DOE", .brand = "RCA", .model = "A1", .balance = 999, .claim_no = "100000004"});
  s.add({.name = "EVE", .brand = "ZENITH", .model = "Z", .balance = 100, .claim_no = "100000005",
         .claim_sent = "01/07/95"});
  s.choose_text();
  PRINT_SUBMIS(s.p);
  auto invoice = [](const char* date, const char* model, const char* serial, const char* labor, const char* parts,
                    const char* name, const char* no, const char* paid, const char* balance) {
    return line({{1, pad(date, 8)}, {27, pad(model, 15)}, {43, pad(serial, 15)}, {60, labor}, {69, parts}}) +
           line({{1, pad(name, 25)}, {27, "CLAIM#"}, {34, pad(no, 9)}, {59, paid}, {68, balance}});
  };
  const std::string rule = std::string(75, '-') + "\r\n";
  EXPECT_EQ(s.printed(),
            "\r" + billing_heads("Listing of all invoices with a date in Claims Submitted", true) +
                line({{11, pad("RCA", 15)}}) +
                invoice("01/05/95", "A1", "S1", "  45.00", "  12.99", "ADAMS", "100000001", "1,234.56", "   10.00") +
                invoice("", "A1", "", "   0.00", "   0.00", "CHO", "100000003", "    0.00", "    2.00") +
                invoice("", "B2", "", "   0.00", "   0.00", "BAKER", "100000002", "    0.00", "  -30.00") + rule +
                line({{66, "    -18.00"}}) + line({{11, pad("ZENITH", 15)}}) +
                invoice("", "Z", "", "   0.00", "   0.00", "EVE", "100000005", "    0.00", "    1.00") + rule +
                line({{66, "      1.00"}}) + total_due("  -17.00") + "\r" + std::string(53 - 16, '\n') + kFormFeed);
}

// Runs in which no order passes (the only order is paid): each list still
// prints its heads, its group frames with blanks and zeros, its totals and
// the last page footer.
TEST(UnpaidOrderLists, AnEmptyRunPrintsTheFrameWithZeros) {
  const std::string cpi17 = pad("\x1b\x0f", 30), cpi10 = pad("\x12", 30);
  const std::string status_heads =
      std::string(132, '\xC4') + "\r\n" + line({{58, std::string(20, ' ')}}) + std::string(132, '\xC4') + "\r\n" +
      "CLAIM#    TECHNICIAN      CUSTOMER                  IN SHOP  STATUS   MAKE           MODEL           "
      "PART PO#   VENDOR\r\n"
      "--------- --------------- ------------------------- -------- -------- -------------- --------------- "
      "---------- --------------------\r\n";
  const std::string notpd_header = "\r\n" + line({{1, "DATE IN  CUSTOMER                  BRAND           TYPE"}}) +
                                   line({{1, "PROMISED COMPLAINT                                     MODEL"}}) +
                                   line({{1, "-------- --------------------------------------------------------------------"}});
  struct Case {
    const char* name;
    void (*procedure)(Reports&);
    bool dates;  // asks CHOOSE_DATE, else SELECT_PR
    std::string printed;
  };
  const Case cases[] = {
      {"BY_STATUS", BY_STATUS, true,
       cpi17 + "\r\n\r\n" + line({{63, "BY STATUS"}}) + line({{58, "01/01/95"}, {67, "-"}, {69, "01/31/95"}}) + cpi17 +
           "\r" + status_heads + "\r" + "\r" + "\r" + std::string(57 - 5, '\n') + cpi10 + kFormFeed},
      {"PRINT_NOTPD", PRINT_NOTPD, false,
       line({{21, "SETS THAT HAVE NOT BEEN REPAIRED"}}) + "\r\n" + line({{1, "IN ORDER BY DATE IN SHOP."}}) +
           notpd_header + "\r" + "\r" + std::string(52, '\n') + "   0\r\n" + std::string(118, ' ') + "PAGE   1" +
           kFormFeed},
      {"PRINT_SUBMIS", PRINT_SUBMIS, false,
       "\r" + billing_heads("Listing of all invoices with a date in Claims Submitted", true) +
           line({{11, pad("", 15)}}) + std::string(75, '-') + "\r\n" + line({{66, "      0.00"}}) +
           total_due("    0.00") + "\r" + std::string(53 - 5, '\n') + kFormFeed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shop s;
    codes(s, "\x1b\x0f", "\x12", "15.00");
    s.add({.name = "PAID", .paid = "Y", .balance = 1500, .claim_sent = "01/06/95"});
    if (c.dates)
      s.choose_dates("01/01/95", "01/31/95");
    else
      s.choose_text();
    c.procedure(s.p);
    EXPECT_EQ(s.printed(), c.printed);
  }
}

}  // namespace
}  // namespace brax
