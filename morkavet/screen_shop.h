// A MORKAVET run for tests of its procedures: a virtual terminal and a
// fresh data directory holding the program's thirteen files, shared, with a
// setup record, and helpers to add records and find texts on the screen.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "morkavet/program.h"
#include "record/test_util.h"
#include "screen/virtual_terminal.h"

namespace brax::testing::morkavet {

struct Shop {
  Shop() {
    for (File* f : p.files()) {
      // Another program made INVOICE.DAT; MORKAVET makes the rest.
      Store s = test_store(dir.path());
      File maker(s, f->def());
      EXPECT_EQ(maker.create().code(), kOk);
      EXPECT_EQ(f->share().code(), kOk);
    }
    p.SET.rec.clear();
    p.SET.rec.set_text(SET::COMPANY, "BRAXEN TV");
    p.SET.rec.set_text(SET::AREACODE, "(217)");
    EXPECT_TRUE(p.SET.rec.set_number(SET::ZIPCODE, 61820));
    EXPECT_EQ(p.SET.add().code(), kOk);
    p.SET.rec.clear();
  }

  // Adds a record to `f` made by `fill` on a cleared buffer; its pointer.
  template <class Fill>
  int32_t add(File& f, Fill fill) {
    f.rec.clear();
    fill(f.rec);
    EXPECT_EQ(f.add().code(), kOk);
    const int32_t pos = f.pointer();
    f.rec.clear();
    return pos;
  }
  int32_t customer(const std::string& name, int zip = 0, const std::string& address = "") {
    return add(p.CUS, [&](Record& r) {
      r.set_text(CUS::CUSTOMER, name);
      r.set_text(CUS::ADDRESS, address);
      EXPECT_TRUE(r.set_number(CUS::ZIP, zip));
    });
  }
  int32_t city(int zip, const std::string& city, const std::string& state) {
    return add(p.CIT, [&](Record& r) {
      EXPECT_TRUE(r.set_number(CIT::ZIP, zip));
      r.set_text(CIT::CITY, city);
      r.set_text(CIT::STATE, state);
    });
  }
  int32_t claim(const std::string& name, const std::string& brand) {
    return add(p.NAR, [&](Record& r) {
      r.set_text(NAR::CLAIM_NO, std::to_string(++claims));
      r.set_text(NAR::NAME, name);
      r.set_text(NAR::BRAND, brand);
    });
  }
  // The records of `def` as another station reads them, in the key's order:
  // each as the texts of `fields` joined by "/".
  std::vector<std::string> stored(const FileDef& def, const KeyDef& key, std::vector<const FieldDef*> fields) {
    Store s = test_store(dir.path());
    File f(s, def);
    EXPECT_EQ(f.share().code(), kOk);
    std::vector<std::string> out;
    if (!f.set(key).ok()) return out;
    while (f.next().ok()) {
      std::string line;
      for (const FieldDef* fd : fields) line += (line.empty() ? "" : "/") + f.rec.text(*fd);
      out.push_back(line);
    }
    return out;
  }

  // Where `s` (plain text) first shows on the screen: row and column.
  std::optional<std::pair<int, int>> find(std::string_view s) const {
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c + int(s.size()) - 1 <= kCols; ++c)
        if (vt.text(r, c, int(s.size())) == s) return std::pair{r, c};
    return std::nullopt;
  }
  bool shows(std::string_view s) const { return find(s).has_value(); }
  std::string screen() const { return vt.screen(); }

  int claims = 0;  // claim numbers given so far
  TempDir dir;
  VirtualTerminal vt;
  Morkavet p{vt, dir.path()};
};

}  // namespace brax::testing::morkavet
