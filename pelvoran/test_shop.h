// A shop for PELVORAN's tests: a fresh data directory holding the payments
// and setup files, one program run on a virtual terminal, a fixed today,
// small builders of payments and of the setup record, and the report file
// a run printed to "TEXT".
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include "pelvoran/program.h"
#include "record/field.h"
#include "record/test_util.h"
#include "screen/virtual_terminal.h"

namespace brax::testing {

// Sets an environment variable for the life of the object.
struct Setting {
  std::string name;
  Setting(std::string n, const std::string& value) : name(std::move(n)) { ::setenv(name.c_str(), value.c_str(), 1); }
  ~Setting() { ::unsetenv(name.c_str()); }
};

// A date typed as "MM/DD/YY"; "" is no date.
inline int32_t date(const char* mmddyy) {
  auto d = parse_date_text(mmddyy);
  EXPECT_TRUE(d) << mmddyy;
  return d ? *d : 0;
}

// One payment; amounts in cents.
struct Payment {
  const char* date = "";
  const char* description = "";
  int64_t check = 0, cash = 0, credit = 0;
  const char* deposited = "N";
  const char* datedep = "";
  const char* check_no = "";
  const char* claim_no = "";
  const char* customer = "";
};

struct Shop {
  Setting today{"BRAXEN_TODAY", "1995-02-10"};
  TempDir dir;
  VirtualTerminal vt;
  Pelvoran p{vt, dir.path()};

  Shop() {
    {
      // The files as the service-order program leaves them.
      Store s = test_store(dir.path());
      File pay(s, PAY::DEF), set(s, SET::DEF);
      EXPECT_EQ(pay.create().code(), kOk);
      EXPECT_EQ(set.create().code(), kOk);
    }
    EXPECT_EQ(p.PAY.share().code(), kOk);
    EXPECT_EQ(p.SET.share().code(), kOk);
  }

  // Adds a payment; returns its record position.
  int32_t add(const Payment& x) {
    Record& r = p.PAY.rec;
    r.clear();
    r.set_long(PAY::DATE, date(x.date));
    r.set_text(PAY::DESCRIPTION, x.description);
    EXPECT_TRUE(r.set_number(PAY::CHECK, x.check));
    EXPECT_TRUE(r.set_number(PAY::CASH, x.cash));
    EXPECT_TRUE(r.set_number(PAY::CREDIT, x.credit));
    r.set_text(PAY::DEPOSITED, x.deposited);
    r.set_long(PAY::DATEDEP, date(x.datedep));
    r.set_text(PAY::CHECK_NO, x.check_no);
    r.set_text(PAY::CLAIM_NO, x.claim_no);
    r.set_text(PAY::CUSTOMER, x.customer);
    EXPECT_EQ(p.PAY.add().code(), kOk);
    return p.PAY.pointer();
  }

  // Setup record 1 with the shop's name and bank.
  void setup(const char* company, const char* bank = "", const char* city = "", const char* account = "") {
    Record& r = p.SET.rec;
    r.clear();
    r.set_text(SET::COMPANY, company);
    r.set_text(SET::YOUR_BANK, bank);
    r.set_text(SET::BANK_CITY, city);
    r.set_text(SET::BANK_ACCOUNT, account);
    EXPECT_EQ(p.SET.add().code(), kOk);
    r.clear();
  }

  // Scripts the port window's choice of "TEXT".
  void to_text() {
    p.g.PrinterChoice = "TEXT";
    vt.keys("Enter");
  }

  // What the run printed to "TEXT".
  std::string printed() const {
    std::ifstream in(dir.file("TEXT"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool printed_anything() const { return std::ifstream(dir.file("TEXT")).good(); }
};

// `text` cut into its lines, each without its "\r\n" (or "\n").
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1) {
    size_t end = lf;
    if (end > start && text[end - 1] == '\r') --end;
    out.push_back(text.substr(start, end - start));
  }
  out.push_back(text.substr(start));
  return out;
}

}  // namespace brax::testing
