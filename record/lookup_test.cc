#include "record/lookup.h"

#include <gtest/gtest.h>

#include "record/catalogue.h"
#include "record/test_util.h"

namespace brax {
namespace {

using testing::create_and_share;
using testing::TempDir;
using testing::test_store;

struct Customers {
  TempDir dir;
  Store store = test_store(dir.path());
  File CUS{store, CUS::DEF};

  Customers() {
    create_and_share(CUS);
    for (auto [name, address] : {std::pair{"SMITH", "1 MAIN ST"}, std::pair{"Adams", "2 ELM ST"}}) {
      CUS.rec.clear();
      CUS.rec.set_text(CUS::CUSTOMER, name);
      CUS.rec.set_text(CUS::ADDRESS, address);
      EXPECT_EQ(CUS.add().code(), kOk);
    }
  }
};

// Each value is read from the file once, found or not; the same value in
// another letter case or with trailing blanks is the same value; what is
// not found leaves the buffer blank, even after a record was found.
TEST(KeyedLookup, ReadsEachValueOnce) {
  Customers c;
  KeyedLookup lookup(c.CUS, CUS::BY_CUSTOMER, 3);  // too small to read the file whole
  struct Step {
    const char* value;
    bool found;
    const char* address;
    size_t reads;  // so far
  };
  const Step steps[] = {
      {"smith", true, "1 MAIN ST", 1}, {"NOBODY", false, "", 2},   {"SMITH  ", true, "1 MAIN ST", 2},
      {"nobody", false, "", 2},        {"ADAMS", true, "2 ELM ST", 3}, {"Smith", true, "1 MAIN ST", 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.value);
    EXPECT_EQ(lookup.find(s.value), s.found);
    EXPECT_EQ(c.CUS.rec.text(CUS::ADDRESS), s.address);
    EXPECT_EQ(c.CUS.rec.text(CUS::CUSTOMER).empty(), !s.found);
    EXPECT_EQ(lookup.reads(), s.reads);
  }
}

// A small file is read whole at the first lookup: values it does not hold
// cost no read until another station changes the file; then a value not
// met before is read again, and a value met before is still answered.
TEST(KeyedLookup, ReadsASmallFileWhole) {
  Customers c;
  File other{c.store, CUS::DEF};
  ASSERT_TRUE(other.share().ok());
  KeyedLookup lookup(c.CUS, CUS::BY_CUSTOMER);
  for (const char* v : {"smith", "NOBODY", "Adams", "ELSE", "nobody"}) lookup.find(v);
  EXPECT_EQ(lookup.reads(), 1u);
  EXPECT_FALSE(lookup.find("NEW"));
  other.rec.clear();
  other.rec.set_text(CUS::CUSTOMER, "NEW");
  other.rec.set_text(CUS::ADDRESS, "3 OAK ST");
  ASSERT_EQ(other.add().code(), kOk);
  EXPECT_TRUE(lookup.find("new"));
  EXPECT_EQ(c.CUS.rec.text(CUS::ADDRESS), "3 OAK ST");
  EXPECT_TRUE(lookup.find("SMITH"));
  EXPECT_EQ(c.CUS.rec.text(CUS::ADDRESS), "1 MAIN ST");
  EXPECT_FALSE(lookup.find("ELSE"));
  EXPECT_EQ(lookup.reads(), 3u);
}

// Past its capacity the lookup starts afresh: a value met before is read
// again, and the answer is the same.
TEST(KeyedLookup, StaysWithinItsCapacity) {
  Customers c;
  KeyedLookup lookup(c.CUS, CUS::BY_CUSTOMER, 2);
  for (const char* v : {"SMITH", "NOBODY", "ADAMS", "SMITH"}) lookup.find(v);
  EXPECT_EQ(lookup.reads(), 4u);
  EXPECT_TRUE(lookup.find("SMITH"));
  EXPECT_EQ(c.CUS.rec.text(CUS::ADDRESS), "1 MAIN ST");
  EXPECT_EQ(lookup.reads(), 4u);
}

// The window of key entries answers every value as GET by the key does,
// in order or not:
// payments of customers C000..C198 (even numbers, three of each, so the
// first of equal values counts), looked up going on, back, the same
// again, far ahead, before the first and after the last; a payment
// another station adds between two lookups is seen by the next one.
TEST(OrderedLookup, AnswersAsGetDoes) {
  TempDir dir;
  Store store = test_store(dir.path());
  File PAY{store, PAY::DEF};
  create_and_share(PAY);
  for (int copy = 0; copy < 3; ++copy) {
    for (int n = 0; n < 200; n += 2) {
      PAY.rec.clear();
      char name[8];
      std::snprintf(name, sizeof name, "C%03d", n);
      PAY.rec.set_text(PAY::CUSTOMER, name);
      (void)PAY.rec.set_number(PAY::NUMBER, n * 10 + copy);
      ASSERT_EQ(PAY.add().code(), kOk);
    }
  }
  File other{store, PAY::DEF};  // another station on the same file
  ASSERT_EQ(other.share().code(), kOk);
  File probe{store, PAY::DEF};
  ASSERT_EQ(probe.share().code(), kOk);

  OrderedLookup lookup(PAY, PAY::BY_CUSTOMER);
  const char* const values[] = {"C000", "c000", "C001", "C002", "C003", "C0031", "C010", "C010",
                                "C011", "C010", "C008", "C150", "C151", "C152", "",     "B",
                                "C198", "C199", "C198", "Z",    "C050", "C052", "C053", "C054",
                                "ADDED", "C198", "C056", "Z",   "C000"};
  for (const char* v : values) {
    SCOPED_TRACE(v);
    if (std::string_view(v) == "ADDED") {  // another station adds C055 within the window
      other.rec.clear();
      other.rec.set_text(PAY::CUSTOMER, "C055");
      (void)other.rec.set_number(PAY::NUMBER, 555);
      ASSERT_EQ(other.add().code(), kOk);
      v = "C055";
    }
    probe.rec.clear();
    probe.rec.set_text(PAY::CUSTOMER, v);
    const bool expected = probe.get(PAY::BY_CUSTOMER).ok();
    ASSERT_EQ(lookup.find(v), expected);
    if (expected) {
      EXPECT_EQ(PAY.rec.number(PAY::NUMBER), probe.rec.number(PAY::NUMBER));
      EXPECT_EQ(PAY.pointer(), probe.pointer());
    } else {
      EXPECT_EQ(PAY.rec.text(PAY::CUSTOMER), "");
    }
  }
}

}  // namespace
}  // namespace brax
