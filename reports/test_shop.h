// A shop for REPORTS' tests: a fresh data directory holding the program's
// seven files, one program run on a virtual terminal, a fixed today,
// builders of claims, customers, cities and the setup record, and the
// report file a run printed to "TEXT".
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "record/field.h"
#include "record/test_util.h"
#include "reports/program.h"
#include "screen/virtual_terminal.h"

namespace brax::testing::reports {

// A report line: the pieces at their columns (from 1), blanks between,
// ended by CR LF.
inline std::string line(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string out;
  for (const auto& [col, s] : pieces) {
    if (out.size() < size_t(col - 1)) out.resize(size_t(col - 1), ' ');
    out.replace(size_t(col - 1), s.size(), s);
  }
  return out + "\r\n";
}

// `s` padded with blanks to `n` characters.
inline std::string pad(const std::string& s, size_t n) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); }

// A date typed as "MM/DD/YY"; "" is no date.
inline int32_t date(const char* mmddyy) {
  if (!*mmddyy) return 0;
  auto d = parse_date_text(mmddyy);
  EXPECT_TRUE(d) << mmddyy;
  return d ? *d : 0;
}

// One claim (service order / invoice); amounts in cents.
struct Claim {
  std::string name;
  std::string dealer;
  std::string brand;
  std::string model;
  std::string serial;
  std::string type;
  const char* paid = "N";
  const char* dateserv = "";
  int64_t balance = 0;
  int64_t payments = 0;
  std::string claim_no;  // "" numbers the claims 1, 2, 3 ...
  std::string tech;
  const char* datereq = "";
  std::string status;
  std::string warranty;
  int64_t tech_cash = 0, tech_check = 0, tech_credit = 0;
  std::string certificate;
  int64_t total = 0;
  const char* billed = "";
  const char* claim_sent = "";
  const char* promised = "";
  const char* status_date = "";
  std::string complaint;
  std::string purch_ord_no;
  int64_t labor = 0, parts = 0;
};

// One service contract.
struct Contract {
  std::string customer;
  std::string contract_no;
  const char* expires = "";
  std::string brand, model, serial, type;
  int64_t orig_cost = 0, renewal_fee = 0;
  const char* period = "";
  std::string coverage, extent;
};

struct Shop {
  Shop() {
    ::setenv("BRAXEN_TODAY", "1995-03-15", 1);
    // The files as the other programs of the suite leave them.
    {
      Store s = test_store(dir.path());
      for (const FileDef* def : {&CIT::DEF, &NAR::DEF, &CUS::DEF, &ORD::DEF, &REP::DEF, &WRD::DEF, &SET::DEF}) {
        File f(s, *def);
        EXPECT_EQ(f.create().code(), kOk) << def->file_name;
      }
    }
    for (File* f : {&p.CIT, &p.NAR, &p.CUS, &p.ORD, &p.REP, &p.WRD, &p.SET}) EXPECT_EQ(f->share().code(), kOk);
  }
  ~Shop() { ::unsetenv("BRAXEN_TODAY"); }

  // Adds a claim; returns its record position.
  int32_t add(const Claim& c) {
    Record& r = p.NAR.rec;
    r.clear();
    r.set_text(NAR::CLAIM_NO, c.claim_no.empty() ? std::to_string(++claims) : c.claim_no);
    r.set_text(NAR::NAME, c.name);
    r.set_text(NAR::DEALER, c.dealer);
    r.set_text(NAR::BRAND, c.brand);
    r.set_text(NAR::MODEL, c.model);
    r.set_text(NAR::SERIAL, c.serial);
    r.set_text(NAR::TYPE, c.type);
    r.set_text(NAR::PAID, c.paid);
    r.set_long(NAR::DATESERV, date(c.dateserv));
    EXPECT_TRUE(r.set_number(NAR::BALANCE, c.balance));
    EXPECT_TRUE(r.set_number(NAR::TOTAL_PAYMNT, c.payments));
    r.set_text(NAR::TECH, c.tech);
    r.set_long(NAR::DATEREQ, date(c.datereq));
    r.set_text(NAR::STATUS, c.status);
    r.set_text(NAR::WARRANTY, c.warranty);
    EXPECT_TRUE(r.set_number(NAR::TECH_CASH, c.tech_cash));
    EXPECT_TRUE(r.set_number(NAR::TECH_CHECK, c.tech_check));
    EXPECT_TRUE(r.set_number(NAR::TECH_CREDIT, c.tech_credit));
    r.set_text(NAR::CERTIFICATE, c.certificate);
    EXPECT_TRUE(r.set_number(NAR::TOTAL, c.total));
    r.set_long(NAR::BILLED, date(c.billed));
    r.set_long(NAR::CLAIM_SENT, date(c.claim_sent));
    r.set_long(NAR::PROMISED, date(c.promised));
    r.set_long(NAR::STATUS_DATE, date(c.status_date));
    r.set_text(NAR::COMPLAINT, c.complaint);
    r.set_text(NAR::PURCH_ORD_NO, c.purch_ord_no);
    EXPECT_TRUE(r.set_number(NAR::LABOR, c.labor));
    EXPECT_TRUE(r.set_number(NAR::PARTS, c.parts));
    EXPECT_EQ(p.NAR.add().code(), kOk);
    return p.NAR.pointer();
  }
  void contract(const Contract& c) {
    Record& r = p.WRD.rec;
    r.clear();
    r.set_text(WRD::CUSTOMER, c.customer);
    r.set_text(WRD::CONTRACT_NO, c.contract_no);
    r.set_long(WRD::EXPIRES, date(c.expires));
    r.set_text(WRD::BRAND, c.brand);
    r.set_text(WRD::MODEL, c.model);
    r.set_text(WRD::SERIAL, c.serial);
    r.set_text(WRD::TYPE, c.type);
    EXPECT_TRUE(r.set_number(WRD::ORIG_COST, c.orig_cost));
    EXPECT_TRUE(r.set_number(WRD::RENEWAL_FEE, c.renewal_fee));
    r.set_text(WRD::PERIOD, c.period);
    r.set_text(WRD::COVERAGE, c.coverage);
    r.set_text(WRD::EXTENT, c.extent);
    EXPECT_EQ(p.WRD.add().code(), kOk);
  }
  void technician(const char* name, const char* phone, const char* repcode) {
    Record& r = p.REP.rec;
    r.clear();
    r.set_text(REP::REPCODE, repcode);
    r.set_text(REP::TECHNICIAN, name);
    r.set_text(REP::TECH_PHONE, phone);
    EXPECT_EQ(p.REP.add().code(), kOk);
  }
  void order(const char* po_no, const char* vendor) {
    Record& r = p.ORD.rec;
    r.clear();
    r.set_text(ORD::PO_NO, po_no);
    r.set_text(ORD::VENDOR, vendor);
    EXPECT_EQ(p.ORD.add().code(), kOk);
  }
  // The answers of CHOOSE_DATE: the dates kept, the port TEXT.
  void choose_dates(const char* from, const char* to) {
    p.g.DateFrom = date(from);
    p.g.DateTo = date(to);
    p.PortChoice = "TEXT";
    vt.keys("Enter Enter Enter");
  }
  // The answer of SELECT_PR: the port TEXT.
  void choose_text() {
    p.PortChoice = "TEXT";
    vt.keys("Enter");
  }
  void customer(const char* name, const char* address, const char* zip) {
    Record& r = p.CUS.rec;
    r.clear();
    r.set_text(CUS::CUSTOMER, name);
    r.set_text(CUS::ADDRESS, address);
    r.set_text(CUS::ZIP, zip);
    EXPECT_EQ(p.CUS.add().code(), kOk);
  }
  void city(const char* zip, const char* name, const char* state) {
    Record& r = p.CIT.rec;
    r.clear();
    r.set_text(CIT::ZIP, zip);
    r.set_text(CIT::CITY, name);
    r.set_text(CIT::STATE, state);
    EXPECT_EQ(p.CIT.add().code(), kOk);
  }
  void setup(const char* company, const char* address, const char* city_sta_zip, const char* phone) {
    Record& r = p.SET.rec;
    r.clear();
    r.set_text(SET::COMPANY, company);
    r.set_text(SET::ADDRESS, address);
    r.set_text(SET::CITY_STA_ZIP, city_sta_zip);
    r.set_text(SET::PHONE, phone);
    EXPECT_EQ(p.SET.add().code(), kOk);
    r.clear();
  }

  // What the run printed to "TEXT".
  std::string printed() const {
    std::ifstream in(dir.file("TEXT"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool printed_anything() const { return std::ifstream(dir.file("TEXT")).good(); }

  // Where `s` (plain text) first shows on the screen: row and column.
  std::optional<std::pair<int, int>> find(std::string_view s) const {
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c + int(s.size()) - 1 <= kCols; ++c)
        if (vt.text(r, c, int(s.size())) == s) return std::pair{r, c};
    return std::nullopt;
  }
  bool shows(std::string_view s) const { return find(s).has_value(); }

  int claims = 0;  // added so far
  TempDir dir;
  VirtualTerminal vt;
  Reports p{vt, dir.path()};
};

}  // namespace brax::testing::reports
