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
  KeyedLookup lookup(c.CUS, CUS::BY_CUSTOMER);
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

}  // namespace
}  // namespace brax
