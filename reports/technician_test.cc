// The technician reports as the exact bytes printed to "TEXT": a page per
// technician, a page break inside a technician's orders, the filter on the
// technician and the date in, the lookups of the phone and the address.
#include <gtest/gtest.h>

#include "reports/test_shop.h"

namespace brax {
namespace {

using testing::reports::Claim;
using testing::reports::Shop;

using testing::reports::line;
using testing::reports::pad;

const std::string kRule(80, '\xC4');

std::string page_header(const char* from, const char* to) {
  return line({{25, "\xDA" + std::string(30, '\xC4') + "\xBF"}}) +
         line({{25, "\xB3  TECHNICIAN ACTIVITY REPORT  \xB3"}}) +
         line({{25, "\xC0" + std::string(30, '\xC4') + "\xD9"}}) +
         line({{29, "FROM"}, {34, from}, {43, "TO"}, {46, to}}) + "\r\n";
}

const std::string kFooter = "\r\n\r\f\r";

std::string group_header(const std::string& tech, const std::string& phone) {
  return kRule + "\r\n\r\n" + line({{20, "TECHNICIAN:"}, {33, tech + std::string(15 - tech.size(), ' ')}, {49, phone + std::string(15 - phone.size(), ' ')}}) +
         "\r\n" + kRule + "\r\n\r\n" +
         line({{1, "CLAIM#    CUSTOMER             ADDRESS                   DATE IN  DATE SERV WARR"}}) +
         line({{1, "--------- -------------------- ------------------------- -------- --------- ----"}});
}

struct Order {
  std::string claim_no, customer, address, datereq, dateserv, warranty, status, type, balance, cash, check, credit,
      total;
  int total_col = 74;  // a total too wide for its template starts further left
};

std::string detail(const Order& o) {
  return line({{1, pad(o.claim_no, 9)},
               {11, pad(o.customer, 20)},
               {32, pad(o.address, 25)},
               {58, pad(o.datereq, 8)},
               {67, pad(o.dateserv, 8)},
               {76, pad(o.warranty, 5)}}) +
         line({{1, pad(o.status, 15)}, {21, "TYPE UNIT:"}, {31, pad(o.type, 20)}, {57, "INVOICE BALANCE:"}, {73, o.balance}}) +
         line({{1, "TECHNICIAN COLLECTED: CASH:"},
               {28, o.cash},
               {36, "CHECK:"},
               {42, o.check},
               {50, "CREDIT:"},
               {57, o.credit},
               {67, "TOTAL:"},
               {o.total_col, o.total}}) +
         kRule + "\r\n";
}

// The end of a page with `used` of its 52 body lines used.
std::string page_end(int used) { return "\r" + std::string(size_t(52 - used), '\n') + kFooter; }

// ADAMS has twelve unpaid orders in the range: eleven fill his first page
// (8 lines of heads and 44 of orders), the twelfth starts a second page
// under the page header alone. BAKER, without a REPCODE record, starts a
// page of his own and shows no phone. Orders without a technician, outside
// the dates (both ends are in) or paid are not listed.
TEST(TECH_PELVORA, APagePerTechnicianAndPagesWithinOne) {
  Shop s;
  s.technician("ADAMS", "555-0101", "A1");
  s.customer("CHO", "1 ELM ST", "");
  for (int i = 1; i <= 12; ++i)
    s.add({.name = i == 1 ? "CHO" : "NOBODY KNOWN TO THE SHOP", .type = "TV", .balance = i == 1 ? -1250 : 0,
           .claim_no = "1000" + std::to_string(10 + i), .tech = "ADAMS", .datereq = i == 12 ? "12/31/94" : "01/01/94",
           .status = "WAITING FOR PARTS NOW", .warranty = "LABOR", .tech_cash = 1000, .tech_check = 250,
           .tech_credit = i == 1 ? 999999 : 0});
  s.add({.name = "DOE", .claim_no = "200000001", .tech = "BAKER", .datereq = "06/01/94"});
  s.add({.name = "NO TECH", .datereq = "06/01/94"});
  s.add({.name = "TOO EARLY", .tech = "ADAMS", .datereq = "12/31/93"});
  s.add({.name = "TOO LATE", .tech = "ADAMS", .datereq = "01/01/95"});
  s.add({.name = "PAID", .paid = "Y", .tech = "ADAMS", .datereq = "06/01/94"});
  ASSERT_EQ(s.p.NAR.get(3).code(), kOk);
  const Record before = s.p.NAR.rec;
  s.choose_dates("01/01/94", "12/31/94");
  TECH_PELVORA(s.p);

  auto order = [](int i) {
    return Order{.claim_no = "1000" + std::to_string(10 + i),
                 .customer = i == 1 ? "CHO" : "NOBODY KNOWN TO THE ",
                 .address = i == 1 ? "1 ELM ST" : "",
                 .datereq = i == 12 ? "12/31/94" : "01/01/94",
                 .dateserv = "",
                 .warranty = "LABOR",
                 .status = "WAITING FOR PAR",
                 .type = "TV",
                 .balance = i == 1 ? "  -12.50" : "    0.00",
                 .cash = "  10.00",
                 .check = "   2.50",
                 .credit = i == 1 ? "9999.99" : "   0.00",
                 .total = i == 1 ? "10012.49" : "  12.50",
                 .total_col = i == 1 ? 73 : 74};
  };
  std::string adams;
  for (int i = 1; i <= 11; ++i) adams += detail(order(i));
  const std::string header = page_header("01/01/94", "12/31/94");
  // The collected total widens to the left over the blank before it.
  EXPECT_EQ(s.printed(), "\r" + header + group_header("ADAMS", "555-0101") + adams + page_end(52) + header +
                             detail(order(12)) + "\r\n" + kFooter + header + group_header("BAKER", "") +
                             detail({.claim_no = "200000001", .customer = "DOE", .datereq = "06/01/94", .balance = "    0.00",
                                     .cash = "   0.00", .check = "   0.00", .credit = "   0.00", .total = "   0.00"}) +
                             "\r\n\r" + page_end(8 + 4 + 1));
  EXPECT_TRUE(s.p.NAR.rec == before);
  EXPECT_EQ(s.p.g.ReportDevice, "TEXT");
  EXPECT_EQ(s.vt.pending(), 0u);
}

// All orders in the key's order, unpaid first: BAKER's unpaid and paid
// orders meet in the key and make one group (the key takes "Baker" for
// "BAKER", and the orders without a technician between them are not
// printed); each technician stands on a page of his own.
TEST(TECH_ALL, TechniciansInKeyOrderUnpaidThenPaid) {
  Shop s;
  s.add({.name = "A", .claim_no = "1", .tech = "ADAMS", .datereq = "01/01/94"});
  s.add({.name = "B", .claim_no = "2", .tech = "BAKER", .datereq = "01/01/94"});
  s.add({.name = "C", .paid = "Y", .claim_no = "3", .tech = "Baker", .datereq = "01/01/94"});
  s.add({.name = "D", .paid = "Y", .claim_no = "4", .tech = "CARTER", .datereq = "01/01/94"});
  // Orders without a technician, under either PAID value, print nowhere.
  int no = 5;
  for (const char* paid : {"N", "Y"})
    for (const char* name : {"E", "ZZZZZZZZZZZZZZZZZZZZZZZZZ"})
      s.add({.name = name, .paid = paid, .claim_no = std::to_string(no++), .datereq = "01/01/94"});
  s.choose_dates("01/01/94", "01/01/94");
  TECH_ALL(s.p);
  auto order = [](const char* no, const char* name) {
    return detail({.claim_no = no, .customer = name, .datereq = "01/01/94", .balance = "    0.00", .cash = "   0.00",
                   .check = "   0.00", .credit = "   0.00", .total = "   0.00"});
  };
  const std::string header = page_header("01/01/94", "01/01/94");
  EXPECT_EQ(s.printed(), "\r" + header + group_header("ADAMS", "") + order("1", "A") + "\r\n" + kFooter + header +
                             group_header("BAKER", "") + order("2", "B") + order("3", "C") + "\r\n" + kFooter +
                             header + group_header("CARTER", "") + order("4", "D") + "\r\n\r" + page_end(8 + 4 + 1));
}

// Nothing in the range (and nothing with a technician): the page header,
// one group header and footer with blanks, the closing line and the last
// page footer.
TEST(TechnicianReports, AnEmptyRunPrintsTheHeadsOnce) {
  using Procedure = void (*)(Reports&);
  for (auto [name, procedure] : {std::pair<const char*, Procedure>{"TECH_PELVORA", TECH_PELVORA},
                                 std::pair<const char*, Procedure>{"TECH_ALL", TECH_ALL}}) {
    SCOPED_TRACE(name);
    Shop s;
    s.add({.name = "A", .tech = "ADAMS", .datereq = "01/01/94"});
    s.add({.name = "B", .paid = "Y", .tech = "ADAMS", .datereq = "01/01/94"});
    s.add({.name = "C", .datereq = "02/01/94"});
    s.choose_dates("02/01/94", "02/28/94");
    procedure(s.p);
    EXPECT_EQ(s.printed(), "\r" + page_header("02/01/94", "02/28/94") + group_header("", "") + "\r\n\r" + page_end(9));
  }
}

// Esc in the date dialog prints nothing.
TEST(TECH_ALL, EscInTheDialogPrintsNothing) {
  Shop s;
  s.add({.name = "A", .tech = "ADAMS", .datereq = "01/01/94"});
  s.vt.keys("Esc");
  TECH_ALL(s.p);
  EXPECT_FALSE(s.printed_anything());
}

}  // namespace
}  // namespace brax
