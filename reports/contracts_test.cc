// The service-contract reports as the exact bytes printed to "TEXT": the
// due list on the port chosen, the renewal notices (a page per notice, a
// new page per customer), and the contract costs per certificate and per
// serial number with credits and a certificate without a contract.
#include <gtest/gtest.h>

#include "reports/test_shop.h"

namespace brax {
namespace {

using testing::reports::Claim;
using testing::reports::Contract;
using testing::reports::line;
using testing::reports::pad;
using testing::reports::Shop;

// A rule of 80 copies of one byte. The notice uses it as a whole line, and each SPEND and
// SPEND_ITEM group footer ends with it.
const std::string kRule(80, '\xC4');

// The expected heads of CONTRACT_LIS. These are the title, then the range with its start at column
// 27 and its end at column 39, then the column heads and their underline. The extra CR LF pieces
// add the empty lines between the parts.
std::string due_title(const char* from, const char* to) {
  return line({{1, "WARRANTY SERVICE CONTRACT LISTING"}}) + "\r\n" +
         line({{1, "EXPIRING            FROM:"}, {27, from}, {36, "TO"}, {39, to}}) + "\r\n\r\n" +
         line({{1, "CUSTOMER                  BRAND           TYPE UNIT                 EXPIRES"}}) +
         line({{1, "_________________________ _______________ _________________________ ________"}});
}

// One expected row of the due list: the customer padded to 25 at column 1, RCA padded to 15 at
// column 27, TV padded to 25 at column 43, and the expiry date at column 69. Every contract these
// tests list has that brand and type.
std::string due(const std::string& customer, const char* expires) {
  return line({{1, pad(customer, 25)}, {27, pad("RCA", 15)}, {43, pad("TV", 25)}, {69, expires}});
}

// The contracts expiring in the range, both ends in, go where the user
// chose (TEXT), with their count.
TEST(CONTRACT_LIS, ListsTheDueContractsOnThePortChosen) {
  // EARLY lies one day before the range and LATE one day after it, so only FIRST, MIDDLE and LAST
  // test the included ends and the middle.
  Shop s;
  for (const auto& [name, expires] : std::initializer_list<std::pair<const char*, const char*>>{
           {"EARLY", "12/31/94"}, {"FIRST", "01/01/95"}, {"MIDDLE", "01/15/95"}, {"LAST", "01/31/95"},
           {"LATE", "02/01/95"}})
    s.contract({.customer = name, .contract_no = name, .expires = expires, .brand = "RCA", .type = "TV"});
  // The dialog is answered with these dates and the TEXT port, which the last check confirms.
  s.choose_dates("01/01/95", "01/31/95");
  CONTRACT_LIS(s.p);
  // The three rows and the COUNT line, with its count right-aligned in seven columns, use 4 of the
  // page's 57 body lines. The remaining 53 are fed as line feeds before the CR LF form-feed
  // footer.
  EXPECT_EQ(s.printed(), due_title("01/01/95", "01/31/95") + "\r" + due("FIRST", "01/01/95") +
                             due("MIDDLE", "01/15/95") + due("LAST", "01/31/95") + line({{1, "COUNT:"}, {8, "      3"}}) +
                             "\r" + std::string(57 - 4, '\n') + "\r\n\f");
  EXPECT_EQ(s.p.g.ReportDevice, "TEXT");
}

// The heads stand on the first page only: the 58th contract starts page 2
// straight after its (empty) page header.
TEST(CONTRACT_LIS, LaterPagesHaveNoHeads) {
  // All 58 contracts share one date, and their names C100 to C157 sort in the order they were
  // added.
  Shop s;
  for (int i = 0; i < 58; ++i)
    s.contract({.customer = "C" + std::to_string(100 + i), .contract_no = std::to_string(i), .expires = "01/01/95",
                .brand = "RCA", .type = "TV"});
  s.choose_dates("01/01/95", "01/01/95");
  CONTRACT_LIS(s.p);
  std::string page1;
  // The first 57 rows fill page 1 exactly, so its footer follows with no padding line feeds.
  for (int i = 0; i < 57; ++i) page1 += due("C" + std::to_string(100 + i), "01/01/95");
  // Page 2 opens with only a CR, then the 58th row and the COUNT line; 55 line feeds then fill its
  // body.
  EXPECT_EQ(s.printed(), due_title("01/01/95", "01/01/95") + "\r" + page1 + "\r" + "\r\n\f" + "\r" +
                             due("C157", "01/01/95") + line({{1, "COUNT:"}, {8, "     58"}}) + "\r" +
                             std::string(57 - 2, '\n') + "\r\n\f");
}

// The fields of one expected notice as printed text, already formatted: the fee "  49.95", the
// period " 12" and the extent right-aligned in five columns.
struct Notice {
  std::string company, address, city_sta_zip, phone, fax_label, fax, cpi_begin, cpi_end, cards;
  std::string expires, customer, cus_address, city, state, zip, fee, contract_no, brand, model, serial, type;
  std::string period, coverage, extent, word;
};

// One notice of 52 lines as the layout places it.
std::string notice(const Notice& n) {
  // b is the byte of the boxes' vertical edges, and seven is the indent of the message text after
  // the edge.
  const std::string b = "\xB3", seven(7, ' ');
  // Index 0 is never used, so lines are numbered 1 to 52 as on the page; any line that is not set
  // stays empty.
  std::vector<std::string> l(53);
  // The wide-print begin code follows the rule, padded to 30, so a blank code prints as 30 blanks.
  l[2] = kRule + pad(n.cpi_begin, 30);
  l[3] = "SERVICE CONTRACT RENEWAL NOTICE" + pad(n.cpi_end, 30);
  l[4] = kRule;
  // Places the pieces with line() and drops its last two characters, because the loop at the end
  // adds CR LF to every line itself.
  auto at = [&](int i, std::initializer_list<std::pair<int, std::string>> pieces) {
    std::string s = line(pieces);
    l[size_t(i)] = s.substr(0, s.size() - 2);
  };
  at(6, {{3, "\xDA" + std::string(29, '\xC4') + "\xBF"}});
  at(7, {{3, b}, {6, pad(n.company, 25)}, {33, b + seven + "Your service contract is due to"}});
  at(8, {{3, b}, {6, pad(n.address, 25)}, {33, b + seven + "expire on"}, {51, n.expires}, {59, "."}});
  at(9, {{3, b}, {6, pad(n.city_sta_zip, 25)}, {33, b}});
  at(10, {{3, b}, {6, pad(n.phone, 25)}, {33, b + seven + "Please send your payment with this"}});
  // The fax label is padded to 4 at column 6 and the number to 13 at column 11; the due date
  // appears a second time at column 59.
  at(11, {{3, b}, {6, pad(n.fax_label, 4)}, {11, pad(n.fax, 13)}, {33, b + seven + "form completed by"}, {59, n.expires}, {67, "."}});
  at(12, {{3, "\xC0" + std::string(29, '\xC4') + "\xD9"}});
  at(13, {{9, "\xDA" + std::string(36, '\xC4') + "\xBF"}});
  at(14, {{9, b}, {12, pad(n.customer, 25)}, {46, b}});
  at(15, {{9, b}, {12, pad(n.cus_address, 25)}, {46, b}});
  at(16, {{9, b}, {12, pad(n.city, 20)}, {32, ","}, {34, pad(n.state, 2)}, {38, pad(n.zip, 5)}, {46, b}});
  at(17, {{9, "\xC0" + std::string(36, '\xC4') + "\xD9"}});
  at(18, {{54, "Amount Due:"}, {66, n.fee}});
  l[19] = kRule;
  at(20, {{26, "SERVICE CONTRACT RENEWAL NOTICE"}});
  l[21] = kRule;
  at(22, {{1, "CONTRACT#"}, {12, pad(n.contract_no, 15)}});
  at(23, {{3, "\xDA" + std::string(37, '\xC4') + "\xBF"}});
  at(24, {{3, b + " BRAND   :"}, {14, pad(n.brand, 15)}, {41, b}});
  at(25, {{3, b + " MODEL   :"}, {14, pad(n.model, 15)}, {41, b}});
  at(26, {{3, b + " SERIAL# :"}, {14, pad(n.serial, 15)}, {41, b}});
  at(27, {{3, b + " TYPE    :"}, {14, pad(n.type, 25)}, {41, b}});
  at(28, {{3, "\xC0" + std::string(37, '\xC4') + "\xD9"}});
  at(29, {{1, "DATE DUE:"}, {11, n.expires}});
  at(31, {{1, "RENEWAL FEE:"}, {14, n.fee}});
  // The period takes three columns at column 9, for example " 12", so MONTHS starts at column 13.
  at(33, {{1, "PERIOD:"}, {9, n.period}, {13, "MONTHS"}});
  // Coverage is padded to 8, then a dash, then the five-column extent at 25, then the word padded
  // to 8 at 31, for example "IN HOME - FULL COVERAGE".
  at(35, {{1, "COVERAGE TYPE:"}, {16, pad(n.coverage, 8)}, {24, "-"}, {25, n.extent}, {31, pad(n.word, 8)}});
  at(37, {{1, "WE ACCEPT:"}, {12, pad(n.cards, 50)}});
  l[39] = kRule;
  l[40] = "PLEASE COMPLETE BELOW:";
  l[41] = kRule;
  l[43] = "CREDIT CARD TYPE: _________________";
  l[45] = "CREDIT CARD NUMBER _ _ _ _  _ _ _ _  _ _ _ _  _ _ _ _";
  l[47] = "EXPIRES: _ _ / _ _";
  l[49] = "NAME AS IT APPEARS ON CREDIT CARD _________________________________";
  l[51] = "CARD HOLDER'S SIGNATURE_________________________________  DATE ____________";
  l[52] = kRule;
  std::string out;
  for (int i = 1; i <= 52; ++i) out += l[size_t(i)] + "\r\n";
  return out;
}

// Two customers with two contracts each: every notice on a page of its
// own, the second customer from a new page. ADAMS is in the customer file
// (zip with its leading zero); ZED is not, so his address lines are blank.
// The wide-print codes are written as stored, a blank one as blanks.
TEST(PRINT_RENEWA, ANoticePerContractAndANewPagePerCustomer) {
  Shop s;
  {
    // The setup record is cleared first so that every field not set here, the wide-print end code
    // among them, is blank.
    Record& r = s.p.SET.rec;
    r.clear();
    r.set_text(SET::COMPANY, "BRAXEN TV");
    r.set_text(SET::ADDRESS, "12 MAIN ST");
    r.set_text(SET::CITY_STA_ZIP, "SPRINGFIELD IL 62701");
    r.set_text(SET::PHONE, "555-1234");
    r.set_text(SET::FAX, "(555)123-4567");
    r.set_text(SET::CPI_5_BEGIN, "\x1bW1");
    r.set_text(SET::CRED_CARDS, "VISA MASTERCARD");
    // Everything below depends on this setup record being stored, so the test stops here if it is
    // not.
    ASSERT_EQ(s.p.SET.add().code(), kOk);
  }
  // The zip keeps its leading zero as text, and the city lookup finds BOSTON by that same string.
  s.customer("ADAMS", "4 ELM ROAD", "01234");
  s.city("01234", "BOSTON", "MA");
  s.contract({.customer = "ADAMS", .contract_no = "W1", .expires = "03/01/95", .brand = "RCA", .model = "M1",
              .serial = "S1", .type = "TV", .renewal_fee = 4995, .period = "12", .coverage = "IN HOME",
              .extent = "FULL"});
  // The fee is held in hundredths: 100 prints as "   1.00" and 4995 as "  49.95", both seven
  // columns wide.
  s.contract({.customer = "ADAMS", .contract_no = "W2", .expires = "03/31/95", .renewal_fee = 100, .period = "6",
              .extent = "PARTS"});
  // W3 expires one day after the range ends, so it gets no notice.
  s.contract({.customer = "ADAMS", .contract_no = "W3", .expires = "04/01/95"});  // after the range
  // ZED has no customer record, so his name prints but his address, city, state and zip stay
  // blank.
  s.contract({.customer = "ZED", .contract_no = "W4", .expires = "03/02/95", .period = "24"});
  s.contract({.customer = "ZED", .contract_no = "W5", .expires = "03/03/95"});
  s.choose_dates("03/01/95", "03/31/95");
  PRINT_RENEWA(s.p);

  // The shop lines every notice shares, taken from the setup record written above; the wide-print
  // end code and all per-contract fields start blank.
  const Notice shop{.company = "BRAXEN TV", .address = "12 MAIN ST", .city_sta_zip = "SPRINGFIELD IL 62701",
                    .phone = "555-1234", .fax_label = "FAX:", .fax = "(555)123-4567", .cpi_begin = "\x1bW1",
                    .cards = "VISA MASTERCARD"};
  Notice w1 = shop, w2 = shop, w4 = shop, w5 = shop;
  for (Notice* n : {&w1, &w2}) {
    n->customer = "ADAMS", n->cus_address = "4 ELM ROAD", n->city = "BOSTON", n->state = "MA", n->zip = "01234";
  }
  // W1 has all fields set. A FULL extent is followed by the word COVERAGE, while PARTS or a blank
  // extent is followed by ONLY.
  w1.expires = "03/01/95", w1.fee = "  49.95", w1.contract_no = "W1", w1.brand = "RCA", w1.model = "M1";
  w1.serial = "S1", w1.type = "TV", w1.period = " 12", w1.coverage = "IN HOME", w1.extent = " FULL";
  w1.word = "COVERAGE";
  w2.expires = "03/31/95", w2.fee = "   1.00", w2.contract_no = "W2", w2.period = "  6", w2.extent = "PARTS";
  w2.word = "ONLY";
  w4.customer = w5.customer = "ZED";
  // A contract with no fee set prints "   0.00". With no extent set, the extent prints as five
  // blanks.
  w4.expires = "03/02/95", w4.fee = "   0.00", w4.contract_no = "W4", w4.period = " 24", w4.extent = "     ";
  w4.word = "ONLY";
  // With no period set, W5 prints its period as "  0".
  w5.expires = "03/03/95", w5.fee = "   0.00", w5.contract_no = "W5", w5.period = "  0", w5.extent = "     ";
  w5.word = "ONLY";
  const std::string footer = "\r\n\f";
  // After a 52-line notice, five line feeds make up the 57-line body; then comes the footer and
  // the CR that opens the next page.
  const std::string page_break = "\r" + std::string(57 - 52, '\n') + footer + "\r";
  // A customer's last notice is followed by one empty line and the footer at once, with no
  // padding. The padding to 57 lines appears only after the run's last notice, which also ends
  // with an empty line, so 53 body lines are used there.
  EXPECT_EQ(s.printed(), "\r" + std::string("\r") + "\r" + notice(w1) + page_break + notice(w2) + "\r\n" + footer +
                             "\r" + "\r" + notice(w4) + page_break + notice(w5) + "\r\n" + "\r" + "\r" +
                             std::string(57 - 53, '\n') + footer);
}

// SPEND: per certificate, claims of any date; a credit lowers the group
// total below zero; a certificate without a contract shows a cost of 0;
// claims without a certificate are left out.
TEST(SPEND, TotalsPerCertificateWithTheContractCost) {
  Shop s;
  // The original cost of 19900 prints as " 199.00" in the C100 footer.
  s.contract({.customer = "ADAMS", .contract_no = "C100", .orig_cost = 19900});
  // The name is cut to 24 characters ("ADAMS, JOHN QUINCY THE T") and the type to 11 ("TELEVISION
  // ").
  s.add({.name = "ADAMS, JOHN QUINCY THE THIRD", .type = "TELEVISION SET", .dateserv = "01/05/95",
         .certificate = "C100", .total = 5000});
  // This claim is dated years after the first and is still included, because SPEND asks only for
  // the port. Its credit brings the C100 total to 50.00 - 80.00 = -30.00.
  s.add({.name = "ADAMS", .dateserv = "06/05/99", .certificate = "C100", .total = -8000});
  // This claim and the next have no certificate, so neither appears, even with the large total.
  s.add({.name = "NONE", .total = 99900});
  s.add({.name = "ALSO NONE", .total = 100});
  // C200 has no contract, so its footer shows a cost of "   0.00" with the claim total of 10.00.
  s.add({.name = "BAKER", .certificate = "C200", .total = 1000});
  s.choose_text();
  SPEND(s.p);
  auto claim = [](const char* cert, const char* name, const char* type, const char* date, const char* total) {
    return line({{1, pad(cert, 15)}, {27, pad(name, 24)}, {52, pad(type, 11)}, {64, pad(date, 8)}, {73, total}});
  };
  // The group footer under each certificate: a dash line, the cost at column 64 in 7 columns and
  // the total at column 72 in 9, then the rule.
  auto footer = [](const char* cost, const char* total) {
    return line({{49, "-------------- -------  --------"}}) +
           line({{49, "Original Cost:"}, {64, cost}, {72, total}}) + kRule + "\r\n";
  };
  // Nine body lines are used: two C100 claims plus a three-line footer, then one C200 claim plus
  // its footer. 46 line feeds fill the 55-line body, and the page number follows after 36 blanks.
  EXPECT_EQ(s.printed(),
            "\r\n\r\n" + line({{29, "WARRANTY CERTIFICATE ACTIVITY REPORT"}}) +
                line({{22, "REPORT SHOWS TOTAL INVOICES PER CERTIFICATE NUMBER"}}) +
                "CERTIFICATE NUMBER        CUSTOMER                             DATE SVC\r\n" + "\r" +
                claim("C100", "ADAMS, JOHN QUINCY THE T", "TELEVISION ", "01/05/95", "   50.00") +
                claim("C100", "ADAMS", "", "06/05/99", "  -80.00") + footer(" 199.00", "   -30.00") + "\r" +
                claim("C200", "BAKER", "", "", "   10.00") + footer("   0.00", "    10.00") + "\r" + "\r" +
                std::string(55 - 9, '\n') + std::string(36, ' ') + "PAGE   1\r\n\n");
}

// SPEND_ITEM: per serial number, the contract claims serviced in the
// range (both ends in); a credit lowers the total.
TEST(SPEND_ITEM, TotalsPerSerialInTheDates) {
  Shop s;
  // The type is cut to 15 characters, "TELEVISION SET ".
  s.add({.serial = "S1", .type = "TELEVISION SET 27 INCH", .dateserv = "01/01/95", .certificate = "C1", .total = 2000});
  // This claim is dated on the range's last day and is included; its credit makes S1 total 20.00 -
  // 30.00 = -10.00.
  s.add({.serial = "S1", .dateserv = "01/31/95", .certificate = "C1", .total = -3000});
  s.add({.serial = "S1", .dateserv = "02/01/95", .certificate = "C1", .total = 500});   // after the range
  // Although this claim lies inside the range, it has no certificate and is left out.
  s.add({.serial = "S1", .dateserv = "01/10/95", .total = 700});                        // no contract
  // The claim row prints 123456 as " 1234.56", while the footer prints the same total as "
  // 1,234.56" with a thousands comma.
  s.add({.serial = "S2", .dateserv = "01/10/95", .certificate = "C2", .total = 123456});
  s.choose_dates("01/01/95", "01/31/95");
  SPEND_ITEM(s.p);
  auto claim = [](const char* serial, const char* cert, const char* type, const char* date, const char* total) {
    return line({{1, pad(serial, 15)}, {17, pad(cert, 15)}, {43, pad(type, 15)}, {59, pad(date, 8)}, {68, total}});
  };
  auto footer = [](const char* total) { return line({{68, "--------"}}) + line({{67, total}}) + kRule + "\r\n"; };
  // Nine body lines are used again, and 47 line feeds fill the 56-line body; this report ends with
  // a CR and no page number.
  EXPECT_EQ(s.printed(),
            "\r\n" + line({{23, "WARRANTY CERTIFICATE ACTIVITY REPORT"}}) +
                line({{15, "REPORT SHOWS TOTAL INVOICES PER SERIAL NUMBER ON UNIT"}}) +
                line({{31, "01/01/95"}, {40, "to"}, {43, "01/31/95"}}) + "\r\n" +
                "SERIAL#         CERTIFICATE#              TYPE UNIT       DATE SVC    TOTAL\r\n"
                "--------------- ------------------------- --------------- -------- --------\r\n" +
                "\r" + claim("S1", "C1", "TELEVISION SET ", "01/01/95", "   20.00") +
                claim("S1", "C1", "", "01/31/95", "  -30.00") + footer("   -10.00") + "\r" +
                claim("S2", "C2", "", "01/10/95", " 1234.56") + footer(" 1,234.56") + "\r" + "\r" +
                std::string(56 - 9, '\n') + "\r");
}

// Runs in which nothing passes: a contract expiring after the dates and
// claims without a certificate (one serviced inside the dates). Each report
// still prints its heads, its group frame with blanks and zeros, its
// closing and the last page footer.
TEST(ContractReports, AnEmptyRunPrintsTheFrameWithZeros) {
  struct Case {
    const char* name;
    void (*procedure)(Reports&);
    bool dates;  // asks CHOOSE_DATE, else SELECT_PR
    std::string printed;
  };
  // SPEND's empty frame shows a cost of 0.00, not C1's 99.00, because no claim names a
  // certificate.
  const std::string spend_footer = line({{49, "-------------- -------  --------"}}) +
                                   line({{49, "Original Cost:"}, {64, "   0.00"}, {72, "     0.00"}}) + kRule + "\r\n";
  const std::string item_footer = line({{68, "--------"}}) + line({{67, "     0.00"}}) + kRule + "\r\n";
  // CONTRACT_LIS prints a COUNT of 0 on its one body line. PRINT_RENEWA prints only its CRs and
  // one empty line, then 56 line feeds before the footer.
  const Case cases[] = {
      {"CONTRACT_LIS", CONTRACT_LIS, true,
       due_title("01/01/95", "01/31/95") + "\r" + line({{1, "COUNT:"}, {8, "      0"}}) + "\r" +
           std::string(57 - 1, '\n') + "\r\n\f"},
      {"PRINT_RENEWA", PRINT_RENEWA, true,
       "\r" + std::string("\r") + "\r" + "\r\n" + "\r" + "\r" + std::string(57 - 1, '\n') + "\r\n\f"},
      {"SPEND", SPEND, false,
       "\r\n\r\n" + line({{29, "WARRANTY CERTIFICATE ACTIVITY REPORT"}}) +
           line({{22, "REPORT SHOWS TOTAL INVOICES PER CERTIFICATE NUMBER"}}) +
           "CERTIFICATE NUMBER        CUSTOMER                             DATE SVC\r\n" + "\r" + spend_footer + "\r" +
           "\r" + std::string(55 - 3, '\n') + std::string(36, ' ') + "PAGE   1\r\n\n"},
      {"SPEND_ITEM", SPEND_ITEM, true,
       "\r\n" + line({{23, "WARRANTY CERTIFICATE ACTIVITY REPORT"}}) +
           line({{15, "REPORT SHOWS TOTAL INVOICES PER SERIAL NUMBER ON UNIT"}}) +
           line({{31, "01/01/95"}, {40, "to"}, {43, "01/31/95"}}) + "\r\n" +
           "SERIAL#         CERTIFICATE#              TYPE UNIT       DATE SVC    TOTAL\r\n"
           "--------------- ------------------------- --------------- -------- --------\r\n" +
           "\r" + item_footer + "\r" + "\r" + std::string(56 - 3, '\n') + "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh shop for each case, so no dates, port or records carry over from one report to the
    // next.
    Shop s;
    // C1 expires one day after the range, so neither CONTRACT_LIS nor PRINT_RENEWA takes it.
    s.contract({.customer = "LATE", .contract_no = "C1", .expires = "02/01/95", .orig_cost = 9900});
    // This claim is serviced inside the range but has no certificate. The next claim falls outside
    // the range as well.
    s.add({.name = "NONE", .serial = "S1", .dateserv = "01/10/95", .total = 700});
    s.add({.name = "NONE EITHER", .serial = "S2", .dateserv = "03/10/95", .total = 800});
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
