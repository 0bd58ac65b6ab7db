// A PELVORAN run for tests of its procedures: a virtual terminal, a fresh
// data directory with a shared payments file, today fixed at 7/4/95, and
// helpers to add payments and find texts on the screen.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>

#include "pelvoran/program.h"
#include "record/field.h"
#include "record/test_util.h"
#include "screen/virtual_terminal.h"

namespace brax::testing::screens {

// 1995-07-`d` as a day number.
inline int32_t july(int d) { return *day_number(1995, 7, d); }

struct Payment {
  std::string claim;
  int32_t date = 0;
  std::string customer;
  std::string description;
  std::string check_no;
  int64_t cash = 0;  // cents
  int64_t check = 0;
  int64_t credit = 0;
  std::string deposited = "N";
  int32_t datedep = 0;
};

struct Shop {
  Shop() {
    ::setenv("BRAXEN_TODAY", "1995-07-04", 1);
    // PELVORAN never creates the payments file: another program did.
    Store s = test_store(dir.path());
    File f(s, PAY::DEF);
    EXPECT_EQ(f.create().code(), kOk);
    EXPECT_EQ(p.PAY.share().code(), kOk);
  }
  ~Shop() { ::unsetenv("BRAXEN_TODAY"); }

  int32_t add(const Payment& a) { return add(p.PAY, a); }
  static int32_t add(File& f, const Payment& a) {
    f.rec.clear();
    f.rec.set_text(PAY::CLAIM_NO, a.claim);
    f.rec.set_long(PAY::DATE, a.date);
    f.rec.set_text(PAY::CUSTOMER, a.customer);
    f.rec.set_text(PAY::DESCRIPTION, a.description);
    f.rec.set_text(PAY::CHECK_NO, a.check_no);
    EXPECT_TRUE(f.rec.set_number(PAY::CASH, a.cash));
    EXPECT_TRUE(f.rec.set_number(PAY::CHECK, a.check));
    EXPECT_TRUE(f.rec.set_number(PAY::CREDIT, a.credit));
    f.rec.set_text(PAY::DEPOSITED, a.deposited);
    f.rec.set_long(PAY::DATEDEP, a.datedep);
    EXPECT_EQ(f.add().code(), kOk);
    return f.pointer();
  }
  // The payment at `pos` as stored, read by another station's file.
  Record stored(int32_t pos) {
    Store s = test_store(dir.path());
    File f(s, PAY::DEF);
    EXPECT_EQ(f.share().code(), kOk);
    if (!f.get(pos).ok()) return Record(PAY::DEF);
    return f.rec;
  }

  // Where `s` (plain text) first shows on the screen: row and column.
  std::optional<std::pair<int, int>> find(std::string_view s) const {
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c + int(s.size()) - 1 <= kCols; ++c)
        if (vt.text(r, c, int(s.size())) == s) return std::pair{r, c};
    return std::nullopt;
  }
  bool shows(std::string_view s) const { return find(s).has_value(); }

  TempDir dir;
  VirtualTerminal vt;
  Pelvoran p{vt, dir.path()};
};

}  // namespace brax::testing::screens
