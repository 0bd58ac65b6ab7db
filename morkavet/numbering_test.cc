#include <gtest/gtest.h>

#include <string>

#include "morkavet/program.h"
#include "morkavet/screen_shop.h"
#include "record/test_util.h"

namespace brax {
namespace {

using testing::morkavet::Shop;
using testing::test_store;

// INVOICE.DAT as another station (the service-order program) sees it.
struct Numbers {
  explicit Numbers(Shop& s) : store(test_store(s.dir.path())), f(store, INV::DEF) {
    EXPECT_EQ(f.share().code(), kOk);
  }
  void set(int64_t invoice, int64_t cert) {
    f.rec.clear();
    const bool exists = f.get(1).ok();
    EXPECT_TRUE(f.rec.set_number(INV::LAST_INVOICE, invoice));
    EXPECT_TRUE(f.rec.set_number(INV::LAST_CERT, cert));
    EXPECT_EQ((exists ? f.put() : f.add()).code(), kOk);
  }
  std::string stored() {
    if (!f.get(1).ok()) return "(none)";
    return std::to_string(f.rec.number(INV::LAST_INVOICE)) + "/" + std::to_string(f.rec.number(INV::LAST_CERT)) +
           " in " + std::to_string(f.records());
  }
  Store store;
  File f;
};

using Procedure = void (*)(Morkavet&);

// The numbering cases: what the screens show and what they store. The
// one-character field writes at once; the pause takes Enter only.
TEST(Numbering, ShowsTheNextNumberAndStoresOnlyItsOwn) {
  struct Case {
    const char* name;
    Procedure proc;
    bool exists;        // record 1 holds 41/7 before
    const char* keys;   // after the screen opened
    const char* last;   // shown when it opened
    const char* next;
    const char* stored;
  };
  const Case cases[] = {
      {"empty, Esc", GET_INVOICE, false, "Esc", "000000000", "000000001", "0/0 in 1"},
      {"empty, Esc", CERT_NUMBER, false, "Esc", "000000000000000", "000000000000001", "0/0 in 1"},
      {"41 shown", GET_INVOICE, true, "Esc", "000000041", "000000042", "41/7 in 1"},
      {"typed, then Esc", GET_INVOICE, true, "5 0 0 Enter Esc Esc", "000000041", "000000042", "41/7 in 1"},
      {"invoice set", GET_INVOICE, true, "5 0 0 Enter Enter X Enter", "000000041", "000000042", "500/7 in 1"},
      {"cert set", CERT_NUMBER, true, "9 9 Enter Enter Enter", "000000000000007", "000000000000008", "41/99 in 1"},
      {"written, then Esc", GET_INVOICE, true, "1 2 Enter Enter Esc Esc Esc", "000000041", "000000042",
       "12/7 in 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + (c.proc == GET_INVOICE ? "GET_INVOICE" : "CERT_NUMBER"));
    Shop s;
    Numbers other(s);
    if (c.exists) other.set(41, 7);
    s.vt.check([&] {
      EXPECT_TRUE(s.shows(std::string(c.last) + " ")) << s.screen();
      EXPECT_TRUE(s.shows(c.next)) << s.screen();
      EXPECT_TRUE(s.shows("Record will be Changed"));
    }).keys(c.keys);
    c.proc(s.p);
    EXPECT_EQ(other.stored(), c.stored);
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

TEST(Numbering, TheNextNumberFollowsWhatIsTyped) {
  Shop s;
  Numbers other(s);
  other.set(41, 7);
  s.vt.type("1233").keys("Enter").check([&] { EXPECT_TRUE(s.shows("000001234")) << s.screen(); }).keys("Esc Esc Esc");
  GET_INVOICE(s.p);
  EXPECT_EQ(other.stored(), "41/7 in 1");
}

// Another station took numbers while the screen was open: the stored
// number is shown and asked again, never overwritten; a change of the other
// number meanwhile is kept.
TEST(Numbering, ANumberTakenMeanwhileIsShownAndAskedAgain) {
  Shop s;
  Numbers other(s);
  other.set(41, 7);
  s.vt.type("500").keys("Enter")
      .check([&] { other.set(43, 8); })
      .keys("Enter")  // the write finds 43
      .check([&] {
        EXPECT_TRUE(s.shows("CHANGED BY ANOTHER STATION")) << s.screen();
        EXPECT_TRUE(s.shows("000000043 ")) << s.screen();
        EXPECT_EQ(other.stored(), "43/8 in 1");
      })
      .keys("Enter Enter")  // keeps 43, writes
      .check([&] { EXPECT_EQ(other.stored(), "43/8 in 1"); })
      .check([&] { other.set(43, 9); })
      .keys("Enter");  // the last field writes again, keeping the certificate number
  GET_INVOICE(s.p);
  EXPECT_EQ(other.stored(), "43/9 in 1");
}

// Record 1 is added only to an empty file; a file that holds records but
// no readable record 1 is reported, not given a second record.
TEST(Numbering, AnUnreadableRecordIsReportedNotAddedAgain) {
  Shop s;
  Numbers other(s);
  other.set(1, 1);
  other.set(2, 2);
  other.f.rec.clear();
  ASSERT_EQ(other.f.add().code(), kOk);  // record 2
  ASSERT_EQ(other.f.get(1).code(), kOk);
  ASSERT_EQ(other.f.remove().code(), kOk);
  s.vt.check([&] { EXPECT_TRUE(s.shows("Error:")) << s.screen(); }).keys("Enter");
  try {
    GET_INVOICE(s.p);
  } catch (const ProgramStop&) {
  }
  EXPECT_EQ(other.f.records(), 1u);
}

}  // namespace
}  // namespace brax
