// The listings of the master files and of the claim data, checked as the
// exact bytes printed to "TEXT", and the way to the claim listings through
// the selection forms and the pick lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "morkavet/program.h"
#include "morkavet/screen_shop.h"
#include "record/field.h"
#include "screen/report.h"

namespace brax {
namespace {

// Report lines, each ended by CR LF.
std::string lines(std::initializer_list<std::string> ls) {
  std::string out;
  for (const std::string& l : ls) out += l + "\r\n";
  return out;
}
std::string sp(int n) { return std::string(size_t(n), ' '); }
// A report line of `width` characters with each piece at its column.
std::string row(std::initializer_list<std::pair<int, std::string_view>> pieces, int width) {
  std::string s = columns(pieces);
  return s + sp(width - int(s.size()));
}
// A carriage return and the line feeds that fill a page of `length` body
// lines of which `used` are used.
std::string pad(int used, int length) { return "\r" + std::string(size_t(length - used), '\n'); }
// The footer ending of a page that is ejected.
const std::string kEject = "\r\n\r\f\r";

struct Claim {
  std::string name, brand, dealer, model, serial;
  int64_t total = 0;  // cents
  const char* dateserv = "";
  std::string claim_no;  // "" numbers the claims 1, 2, 3 ...
};

struct Shop : testing::morkavet::Shop {
  // The port window's TEXT (the highlight starts on LPT1).
  Shop& to_text() {
    vt.keys("End Left Enter");
    return *this;
  }
  int32_t add_claim(const Claim& c) {
    return add(p.NAR, [&](Record& r) {
      r.set_text(NAR::CLAIM_NO, c.claim_no.empty() ? std::to_string(++claims) : c.claim_no);
      r.set_text(NAR::NAME, c.name);
      r.set_text(NAR::BRAND, c.brand);
      r.set_text(NAR::DEALER, c.dealer);
      r.set_text(NAR::MODEL, c.model);
      r.set_text(NAR::SERIAL, c.serial);
      if (*c.dateserv) r.set_long(NAR::DATESERV, *parse_date_text(c.dateserv));
      EXPECT_TRUE(r.set_number(NAR::TOTAL, c.total));
    });
  }
  std::string printed() const {
    std::ifstream in(dir.file("TEXT"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool printed_anything() const { return std::ifstream(dir.file("TEXT")).good(); }
};

// ---- Master-file listings ---------------------------------------------------------

// Every master listing of an empty file: the title's carriage return, the
// page header, the closing carriage return, the page filled to 53 lines and
// the footer with page 1.
TEST(MasterListings, AnEmptyFilePrintsHeaderAndFooterPageOne) {
  struct Case {
    const char* name;
    void (*proc)(Morkavet&);
    std::string header;
    std::string footer;
  };
  const Case cases[] = {
      {"PRT_CUSTOMER", PRT_CUSTOMER,
       lines({sp(30) + "Listing of Customers", "",
              "Customer                  Address                   City                 Zip",
              "_________________________ _________________________ ____________________ ____"}),
       "\n" + sp(36) + "PAGE   1\r\n"},
      {"PRT_DEALER", PRT_DEALER, lines({sp(11) + "Listing of Dealers", "", "DEALER               DEALER ADDRESS", ""}),
       "\n" + sp(36) + "PAGE   1" + kEject},
      {"PRT_CODES", PRT_CODES,
       lines({sp(13) + "COMPLAINT CODES", "", "CODE DESCRIPTION", "____ ________________________________________"}),
       "\n" + sp(35) + "PAGE   1" + kEject},
      {"PRT_REPCODES", PRT_REPCODES,
       lines({sp(14) + "REPAIR CODES", "", "CODE DESCRIPTION", "---- ----------------------------------------"}),
       "\n" + sp(36) + "PAGE   1" + kEject},
      {"PRT_BRAND_DB", PRT_BRAND_DB,
       lines({sp(11) + "MANUFACTURERS", "", "BRAND(MANUF)    SERVICE CTR#", "--------------- ------------------"}),
       "\n" + sp(36) + "PAGE   1" + kEject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shop s;
    s.to_text();
    c.proc(s.p);
    EXPECT_EQ(s.printed(), "\r" + c.header + "\r" + pad(0, 53) + c.footer);
    EXPECT_EQ(s.p.g.ReportDevice, "TEXT");
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

// Customers: the stored city, else the city of the zip code; the zip code
// with its leading zero; 54 customers run over a page, which is not ejected.
TEST(MasterListings, CustomersWithTheirCityOverTwoPages) {
  Shop s;
  s.city(1234, "BOSTON", "MA");
  s.customer("ADAMS", 1234, "1 ELM ST");
  s.add(s.p.CUS, [](Record& r) {
    r.set_text(CUS::CUSTOMER, "BAKER");
    r.set_text(CUS::CITY, "SALEM");
    EXPECT_TRUE(r.set_number(CUS::ZIP, 1234));
  });
  for (int i = 0; i < 52; ++i) s.customer("C" + std::to_string(100 + i));
  s.to_text();
  PRT_CUSTOMER(s.p);
  const std::string header =
      lines({sp(30) + "Listing of Customers", "",
             "Customer                  Address                   City                 Zip",
             "_________________________ _________________________ ____________________ ____"});
  std::string page1 = lines({"ADAMS" + sp(21) + "1 ELM ST" + sp(18) + "BOSTON" + sp(15) + "01234",
                             "BAKER" + sp(47) + "SALEM" + sp(16) + "01234"});
  for (int i = 0; i < 51; ++i) page1 += lines({row({{1, "C" + std::to_string(100 + i)}}, 78)});
  EXPECT_EQ(s.printed(), "\r" + header + page1 + pad(53, 53) + "\n" + sp(36) + "PAGE   1\r\n" + header +
                             lines({row({{1, "C151"}}, 78)}) + "\r" + pad(1, 53) + "\n" + sp(36) + "PAGE   2\r\n");
}

// Complaint and repair codes share a file; each listing takes its own kind,
// in the order of the descriptions, not of the codes.
TEST(MasterListings, CodesInDescriptionOrderEachKindApart) {
  Shop s;
  s.add(s.p.REP, [](Record& r) { r.set_text(REP::SYMCODE, "C1"); r.set_text(REP::SYM_DESCRIP, "NO SOUND"); });
  s.add(s.p.REP, [](Record& r) { r.set_text(REP::SYMCODE, "C2"); r.set_text(REP::SYM_DESCRIP, "DEAD"); });
  s.add(s.p.REP, [](Record& r) { r.set_text(REP::REPCODE, "R1"); r.set_text(REP::DESCRIPTION, "REPLACED FUSE"); });
  s.add(s.p.REP, [](Record& r) { r.set_text(REP::REPCODE, "R2"); r.set_text(REP::DESCRIPTION, "ADJUSTED"); });
  s.add(s.p.REP, [](Record& r) { r.set_text(REP::TECHNICIAN, "TOM"); });
  s.to_text();
  PRT_CODES(s.p);
  EXPECT_EQ(s.printed().substr(0, 200).find("R1"), std::string::npos);
  const std::string codes = s.printed();
  EXPECT_NE(codes.find(lines({row({{1, "C2   DEAD"}}, 45), row({{1, "C1   NO SOUND"}}, 45)}) + "\r" + pad(2, 53)), std::string::npos) << codes;
  s.to_text();
  PRT_REPCODES(s.p);
  const std::string repairs = s.printed();
  EXPECT_NE(repairs.find("---\r\n" + lines({row({{1, "R2   ADJUSTED"}}, 45), row({{1, "R1   REPLACED FUSE"}}, 45)}) + "\r" + pad(2, 53)),
            std::string::npos)
      << repairs;
}

// Esc or "EXIT" in the port window prints nothing, not even to the port
// chosen last time.
TEST(MasterListings, EscOrExitInThePortWindowPrintsNothing) {
  for (const char* keys : {"Esc", "End Enter"}) {
    SCOPED_TRACE(keys);
    Shop s;
    s.p.g.ReportDevice = "TEXT";
    s.vt.keys(keys);
    PRT_DEALER(s.p);
    EXPECT_FALSE(s.printed_anything());
    EXPECT_FALSE(std::ifstream(s.dir.file("EXIT")).good());
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

// Esc or Ctrl+Esc typed while a listing prints stops it before the next
// record: the page is closed with its footer, other keys are dropped, and
// the file's current record is read back.
TEST(MasterListings, EscOrCtrlEscStopsTheListing) {
  for (const char* stop : {"Esc", "CtrlEsc"}) {
    SCOPED_TRACE(stop);
    Shop s;
    for (const char* d : {"ACME", "BEST", "CITY"})
      s.add(s.p.DEA, [&](Record& r) { r.set_text(DEA::DEALER, d); });
    ASSERT_EQ(s.p.DEA.get(2).code(), kOk);
    const Record before = s.p.DEA.rec;
    s.to_text();
    s.vt.keys("X");
    s.vt.keys(stop);
    PRT_DEALER(s.p);
    EXPECT_EQ(s.printed(), "\r" + lines({sp(11) + "Listing of Dealers", "", "DEALER               DEALER ADDRESS", ""}) +
                               pad(0, 53) + "\n" + sp(36) + "PAGE   1" + kEject);
    EXPECT_TRUE(s.p.DEA.rec == before);
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

// ---- Claim listings -------------------------------------------------------------

const std::string kBrandHead =
    "NAME                      ADDRESS                   MODEL           SERIAL          DEALER               "
    "DATESERV   TOTAL";

// The claims of one brand, whatever the letter case they were typed in,
// with the customer's address; the next brand ends the run. Condensed print
// is switched on by the title and off at the very end.
TEST(RPT_BRAND, ListsTheClaimsOfTheBrand) {
  Shop s;
  s.customer("SMITH, JOHN", 0, "4 ELM ROAD");
  s.add_claim({.name = "SMITH, JOHN", .brand = "RCA", .dealer = "ACME", .model = "R1", .serial = "S1",
               .total = 12345, .dateserv = "03/01/95"});
  s.add_claim({.name = "NOBODY", .brand = "rca", .total = -250});
  s.add_claim({.name = "OTHER", .brand = "SONY", .total = 99});
  ASSERT_EQ(s.p.NAR.get(3).code(), kOk);
  const int32_t current = s.p.NAR.pointer();
  s.p.NAR.rec.set_text(NAR::BRAND, "RCA");
  s.to_text();
  RPT_BRAND(s.p);
  const std::string header = lines({row({{54, "RCA"}}, 68), sp(49) + "        BRAXEN TV        ", "", kBrandHead, ""});
  EXPECT_EQ(s.printed(),
            "\x1b\x0f\r\n\r" + header +
                lines({row({{1, "SMITH, JOHN"}, {27, "4 ELM ROAD"}, {53, "R1"}, {69, "S1"}, {85, "ACME"},
                            {106, "03/01/95"}, {115, "  123.45"}}, 122),
                       row({{1, "NOBODY"}, {115, "   -2.50"}}, 122),
                       sp(113) + "________",
                       sp(95) + "GRAND TOTAL" + sp(7) + "  120.95"}) +
                pad(4, 52) + "\n" + sp(57) + "PAGE   1" + kEject + "\x12");
  EXPECT_EQ(s.p.NAR.pointer(), current);  // the current record read back
}

// A value no claim has: the pick list still opens; Esc there keeps the typed
// value, Ctrl+Enter takes it as it stands, and the listing is the header
// and a total of 0.00.
TEST(RPT_BRAND, AValueWithNoClaimsPrintsAZeroTotal) {
  Shop s;
  s.add_claim({.name = "A", .brand = "SONY"});
  s.vt.type("ZENITH").keys("Enter").check([&] { EXPECT_TRUE(s.shows("SELECT BRAND")) << s.screen(); });
  s.vt.keys("Esc").check([&] { EXPECT_TRUE(s.shows("ZENITH")) << s.screen(); }).keys("CtrlEnter");
  s.to_text();
  GET_BRAND(s.p);
  const std::string header = lines({row({{54, "ZENITH"}}, 68), sp(49) + "        BRAXEN TV        ", "", kBrandHead, ""});
  EXPECT_EQ(s.printed(), "\x1b\x0f\r\n\r" + header +
                             lines({sp(113) + "________", sp(95) + "GRAND TOTAL" + sp(7) + "    0.00"}) +
                             pad(2, 52) + "\n" + sp(57) + "PAGE   1" + kEject + "\x12");
  EXPECT_EQ(s.vt.pending(), 0u);
}

// Choosing a row of the pick list prints that row's brand.
TEST(GET_BRAND, TheRowChosenInThePickListPrints) {
  Shop s;
  s.add_claim({.name = "A", .brand = "RCA", .total = 100});
  s.add_claim({.name = "B", .brand = "SONY", .total = 200});
  s.add_claim({.name = "C", .brand = "SONY", .total = 300});
  s.vt.type("S").keys("Enter").check([&] {
    EXPECT_TRUE(s.shows("SONY")) << s.screen();
  }).keys("Enter Enter");
  s.to_text();
  GET_BRAND(s.p);
  const std::string out = s.printed();
  EXPECT_NE(out.find(sp(95) + "GRAND TOTAL" + sp(7) + "    5.00"), std::string::npos) << out;
  EXPECT_EQ(s.vt.pending(), 0u);
}

// A customer's name across all brands, in brand order.
TEST(RPT_NAME, ListsTheNameAcrossBrandsInBrandOrder) {
  Shop s;
  s.add_claim({.name = "KIM", .brand = "SONY", .dealer = "ACME", .model = "M2", .serial = "S2", .total = 200});
  s.add_claim({.name = "KIM", .brand = "RCA", .model = "M1", .total = 100});
  s.add_claim({.name = "LEE", .brand = "AIWA", .model = "M3", .total = 400});
  s.p.NAR.rec.set_text(NAR::NAME, "KIM");
  s.to_text();
  RPT_NAME(s.p);
  EXPECT_EQ(s.printed(),
            "\r" +
                lines({"KIM" + sp(22), "", "MODEL           SERIAL          DEALER               DATESERV   TOTAL",
                       "_______________ _______________ ____________________ ________ _______",
                       row({{1, "M1"}, {63, "    1.00"}}, 70),
                       row({{1, "M2"}, {17, "S2"}, {33, "ACME"}, {63, "    2.00"}}, 70), sp(61) + "    3.00"}) +
                pad(3, 52) + "\n\n" + sp(45) + "PAGE   1" + kEject);
}

// The dealer, model and serial-number listings over two claims of the
// value and one of another: their heads, lines, totals and footers. The
// serial number's claims come in customer-name order with the customer's
// city (stored, or the zip code's).
TEST(ClaimListings, DealerModelAndSerial) {
  Shop s;
  s.city(2345, "AMHERST", "MA");
  s.customer("ZED", 2345);
  s.add(s.p.CUS, [](Record& r) { r.set_text(CUS::CUSTOMER, "ABE"); r.set_text(CUS::CITY, "SALEM"); });
  s.add_claim({.name = "ZED", .brand = "RCA", .dealer = "ACME", .model = "M1", .serial = "S1", .total = 100,
               .dateserv = "03/01/95"});
  s.add_claim({.name = "ABE", .brand = "SONY", .dealer = "ACME", .model = "M1", .serial = "S1", .total = 250});
  s.add_claim({.name = "BOB", .brand = "AIWA", .dealer = "BEST", .model = "M2", .serial = "S2", .total = 999});
  struct Case {
    const char* name;
    void (*proc)(Morkavet&);
    const FieldDef& field;
    const char* value;
    std::string expected;
  };
  const Case cases[] = {
      {"RPT_DEALER", RPT_DEALER, NAR::DEALER, "acme",
       "\r" +
           lines({row({{29, "ACME"}}, 48), "",
                  "BRAND           NAME                      MODEL           SERIAL          DATESERV   TOTAL", "",
                  row({{1, "RCA"}, {17, "ZED"}, {43, "M1"}, {59, "S1"}, {75, "03/01/95"}, {84, "    1.00"}}, 91),
                  row({{1, "SONY"}, {17, "ABE"}, {43, "M1"}, {59, "S1"}, {84, "    2.50"}}, 91),
                  sp(82) + "    3.50"}) +
           pad(3, 54) + sp(43) + "PAGE   1\r\n"},
      {"RPT_MODEL", RPT_MODEL, NAR::MODEL, "M1",
       "\r" +
           lines({row({{38, "Print By"}, {47, "M1"}}, 61), "",
                  "BRAND           NAME                      SERIAL          DEALER                DATEPUR  DATEREQ "
                  "DATESERV TOTAL",
                  "",
                  row({{1, "RCA"}, {17, "ZED"}, {43, "S1"}, {59, "ACME"}, {98, "03/01/95"}, {107, "    1.00"}}, 114),
                  row({{1, "SONY"}, {17, "ABE"}, {43, "S1"}, {59, "ACME"}, {107, "    2.50"}}, 114),
                  sp(105) + "    3.50"}) +
           pad(3, 53) + "\n" + sp(81) + "PAGE   1" + kEject},
      {"RPT_SERIAL", RPT_SERIAL, NAR::SERIAL, "S1",
       "\r" +
           lines({row({{52, "Print By"}, {61, "S1"}}, 75), "",
                  "BRAND           NAME                      ADDRESS                   MODEL           DEALER          "
                  "     DATESERV TOTAL",
                  "",
                  row({{1, "SONY"}, {17, "ABE"}, {43, "SALEM"}, {69, "M1"}, {85, "ACME"}, {115, "    2.50"}}, 122),
                  row({{1, "RCA"}, {17, "ZED"}, {43, "AMHERST"}, {69, "M1"}, {85, "ACME"}, {106, "03/01/95"},
                       {115, "    1.00"}}, 122),
                  sp(113) + "    3.50"}) +
           pad(3, 53) + "\n" + sp(84) + "PAGE   1" + kEject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(s.dir.file("TEXT").c_str());
    s.p.NAR.rec.clear();
    s.p.NAR.rec.set_text(c.field, c.value);
    s.to_text();
    c.proc(s.p);
    EXPECT_EQ(s.printed(), c.expected);
  }
}

// The pick lists list a claim per row: a brand on three claims is listed
// three times; an empty claim file shows the no-records notice first.
TEST(SHOW_BRAND, OneRowPerClaimAndTheNoticeWhenEmpty) {
  {
    Shop s;
    for (const char* n : {"A", "B", "C"}) s.add_claim({.name = n, .brand = "RCA"});
    s.add_claim({.name = "D", .brand = "SONY"});
    s.p.g.RequestCode = 4;
    s.vt.check([&] {
      const auto first = s.find("RCA");
      ASSERT_TRUE(first);
      for (int i = 1; i <= 2; ++i) EXPECT_EQ(s.vt.text(first->first + i, first->second, 3), "RCA");
      EXPECT_EQ(s.vt.text(first->first + 3, first->second, 4), "SONY");
    }).keys("Down Enter");
    SHOW_BRAND(s.p);
    EXPECT_EQ(s.p.g.RequestCode, 0);
    EXPECT_EQ(s.p.NAR.rec.text(NAR::BRAND), "RCA");
  }
  for (void (*list)(Morkavet&) : {SHOW_BRAND, SHOW_MODEL, SHOW_SERIAL, SHO_REP_NAME, SHO_RPT_DEAL}) {
    Shop s;
    s.p.g.RequestCode = 4;
    s.vt.check([&] { EXPECT_TRUE(s.shows("NO RECORDS TO PRINT, ADD SOME FIRST")); }).keys("Enter Esc");
    list(s.p);
    EXPECT_EQ(s.p.g.RequestCode, 4);
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

// F1 on the claim pick lists shows the lists' topic, which tells how
// these lists choose; on the warning before the whole-file listing (a
// screen without a topic of its own) MORKAVET's help, which names it.
TEST(ClaimListings, F1ShowsTheHelpOfThePickListsAndTheWarning) {
  struct Case {
    const char* name;
    void (*procedure)(Morkavet&);
    const char* title;
    const char* text;  // at the end of the topic
  };
  const Case cases[] = {
      {"SHOW_BRAND", SHOW_BRAND, "Lists", "Ins and Del change nothing in these lists."},
      {"SHOW_MODEL", SHOW_MODEL, "Lists", "Ins and Del change nothing in these lists."},
      {"SHOW_SERIAL", SHOW_SERIAL, "Lists", "Ins and Del change nothing in these lists."},
      {"SHO_REP_NAME", SHO_REP_NAME, "Lists", "Ins and Del change nothing in these lists."},
      {"SHO_RPT_DEAL", SHO_RPT_DEAL, "Lists", "Ins and Del change nothing in these lists."},
      {"SETUP_REPT", SETUP_REPT, "MORKAVET: the shop's master data", "\"Prints ALL By Claim_no\" lists every claim"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shop s;
    s.add_claim({.name = "A", .brand = "RCA"});
    s.p.ui.help(std::string(BRAXEN_SOURCE_DIR_PATH) + "/data/CLAIM.HLP", "MORKAVET");  // as the program names it
    s.p.g.RequestCode = 4;
    s.vt.keys("F1")
        .check([&] { EXPECT_TRUE(s.shows(c.title)) << s.screen(); })
        .keys("End")
        .check([&] { EXPECT_TRUE(s.shows(c.text)) << s.screen(); })
        .keys("Esc Esc");
    c.procedure(s.p);
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

// Every claim by claim number: each footer shows the sum of its own page;
// the last page's footer, printed when the run closes, the sum of the last.
TEST(RPT_CLAIM_NO, PageTotalsStartAgainOnEveryPage) {
  Shop s;
  s.customer("KIM", 0, "9 OAK AVE");
  for (int i = 1; i <= 55; ++i) {
    char no[10];
    std::snprintf(no, sizeof no, "%09d", i);
    s.add_claim({.name = i == 1 ? "KIM" : "N", .total = i == 54 ? 1000 : 100, .claim_no = no});
  }
  s.vt.keys("Tab Enter");  // the warning's pause
  s.to_text();
  SETUP_REPT(s.p);
  const std::string header =
      lines({sp(73) + "Print Narda By Claim_no", "",
             "CLAIM #   NAME                      ADDRESS                   MODEL           SERIAL          "
             "DATEPUR  DATEREQ DATESERV  TOTAL",
             ""});
  const auto claim = [](int i, const char* name, const char* address, const char* total) {
    char no[10];
    std::snprintf(no, sizeof no, "%09d", i);
    return row({{1, no}, {11, name}, {37, address}, {122, total}}, 129);
  };
  std::string page1 = lines({claim(1, "KIM", "9 OAK AVE", "    1.00")});
  for (int i = 2; i <= 53; ++i) page1 += lines({claim(i, "N", "", "    1.00")});
  const std::string page2 = lines({claim(54, "N", "", "   10.00"), claim(55, "N", "", "    1.00")});
  EXPECT_EQ(s.printed(), "\r" + header + page1 + pad(53, 53) + sp(120) + "   53.00\r\n" + sp(79) + "PAGE   1" +
                             kEject + header + page2 + "\r" + pad(2, 53) + sp(120) + "   11.00\r\n" + sp(79) +
                             "PAGE   2" + kEject);
  EXPECT_EQ(s.p.g.RequestCode, 0);
  EXPECT_EQ(s.vt.pending(), 0u);
}

}  // namespace
}  // namespace brax
