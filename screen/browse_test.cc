#include "screen/browse.h"

#include <gtest/gtest.h>

#include <cctype>

#include "record/catalogue.h"
#include "record/field.h"
#include "record/test_util.h"
#include "screen/form.h"
#include "screen/record_var.h"
#include "screen/virtual_terminal.h"

namespace brax {
namespace {

using testing::create_and_share;
using testing::TempDir;
using testing::test_store;

constexpr Attr kColour = attr(White, Red);

// A payments list by description: five rows from window row 3, the
// description at column 3 and the cash at column 15; the locator at row 2,
// column 10. The window sits at the top-left corner, so window rows and
// columns are screen rows and columns.
struct List {
  TempDir dir;
  Store store = test_store(dir.path());
  File PAY{store, PAY::DEF};
  VirtualTerminal vt;
  Ui ui{vt};
  Globals g;
  std::vector<int> form_calls;           // RequestCode of each form call
  std::function<void()> form_does;       // what the fake form does
  BrowseTable table{.file = PAY, .key = PAY::BY_DESCRIPT, .screen = screen, .first_row = 3, .rows = 5,
                    .bar_col = 2, .bar_width = 30,
                    .columns = {{.col = 3, .picture = "S10", .value = field_var(PAY.rec, PAY::DESCRIPTION)},
                                {.col = 15, .picture = "N7.2", .value = field_var(PAY.rec, PAY::CASH)}},
                    .locator = {.row = 2, .col = 10, .max = 10, .field = &PAY::DESCRIPTION, .picture = "S10"},
                    .form = [this] {
                      form_calls.push_back(g.RequestCode);
                      if (form_does) form_does();
                    }};
  static inline const Screen screen{.rows = 10, .cols = 40, .row = 1, .col = 1, .colour = kColour,
                                    .elements = {text(1, 2, "PAYMENTS"), text(2, 2, "Locate:")}};

  List() { create_and_share(PAY); }

  int32_t add(const std::string& description, int64_t cash = 100, const char* deposited = "N", int day = 1) {
    PAY.rec.clear();
    PAY.rec.set_text(PAY::DESCRIPTION, description);
    PAY.rec.set_text(PAY::DEPOSITED, deposited);
    PAY.rec.set_long(PAY::DATE, *day_number(1995, 1, day));
    EXPECT_TRUE(PAY.rec.set_number(PAY::CASH, cash));
    EXPECT_EQ(PAY.add().code(), kOk);
    return PAY.pointer();
  }
  void add_many(int n) {
    for (int i = 1; i <= n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "A%02d", i);
      add(name);
    }
  }
  // The descriptions on the five rows, "" for a blank row.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int r = 3; r <= 7; ++r) out.emplace_back(rtrim(vt.text(r, 3, 10)));
    return out;
  }
  std::string first() const { return rows()[0]; }
  // The row (1 to 5) the bar is on, 0 for none.
  int bar() const {
    for (int r = 3; r <= 7; ++r)
      if (vt.attr(r, 2) == reverse(kColour)) return r - 2;
    return 0;
  }
  void run() { run_browse(ui, g, table); }
};

struct Step {
  const char* keys;
  const char* first;             // the first row's description after the keys
  int bar;                       // the bar's row after the keys
  const char* last = nullptr;    // the fifth row's, when given
};

void play(List& l, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    l.vt.keys(s.keys).check([&l, s] {
      EXPECT_EQ(l.first(), s.first) << "after " << s.keys;
      EXPECT_EQ(l.bar(), s.bar) << "after " << s.keys;
      if (s.last) {
        EXPECT_EQ(l.rows()[4], s.last) << "after " << s.keys;
      }
    });
  }
  l.vt.keys("Esc");
  l.run();
  EXPECT_EQ(l.vt.pending(), 0u);
}

// ---- Paging ----------------------------------------------------------------------

TEST(Browse, PagingAndScrollingOverTwelveRecords) {
  List l;
  l.add_many(12);
  l.vt.check([&] {
    EXPECT_EQ(l.rows(), (std::vector<std::string>{"A01", "A02", "A03", "A04", "A05"}));
    EXPECT_EQ(l.vt.text(3, 15, 7), "   1.00");
    EXPECT_EQ(l.bar(), 1);
  });
  play(l, {
              {"PgDn", "A06", 1, "A10"},
              {"PgDn", "A08", 1, "A12"},  // two records follow: the last page, full
              {"PgDn", "A08", 1, "A12"},
              {"CtrlPgUp", "A01", 1, "A05"},
              {"CtrlPgDn", "A08", 5, "A12"},
              {"Down", "A08", 5, "A12"},  // the end: nothing happens
              {"Up Up Up Up", "A08", 1, "A12"},
              {"Up", "A07", 1, "A11"},    // scrolls down one line
              {"PgUp", "A02", 1, "A06"},
              {"PgUp", "A01", 1, "A05"},  // one record before: the first page, full
              {"Up", "A01", 1, "A05"},    // the start: nothing happens
              {"Down Down Down Down", "A01", 5, "A05"},
              {"Down", "A02", 5, "A06"},  // scrolls up one line
          });
}

TEST(Browse, FewerRecordsThanRowsIsOnePageForEveryCommand) {
  List l;
  l.add_many(3);
  for (const char* keys : {"PgDn", "PgUp", "CtrlPgDn", "CtrlPgUp", "Down Down Down Down", "Up Up Up Up"}) {
    l.vt.keys(keys).check([&l, keys] {
      EXPECT_EQ(l.rows(), (std::vector<std::string>{"A01", "A02", "A03", "", ""})) << keys;
      EXPECT_EQ(l.vt.text(6, 2, 30), std::string(30, ' ')) << keys;
    });
  }
  l.vt.keys("Esc");
  l.run();
}

TEST(Browse, DescendingListsTheHighestFirst) {
  List l;
  l.add("OLD", 100, "N", 1);
  l.add("MIDDLE", 100, "N", 2);
  l.add("NEW", 100, "N", 3);
  const BrowseTable& t = l.table;
  const BrowseTable by_date{.file = l.PAY, .key = PAY::BY_DATE, .descending = true, .screen = List::screen,
                            .first_row = 3, .rows = 2, .bar_col = 2, .bar_width = 30, .columns = t.columns};
  l.vt.check([&] { EXPECT_EQ(l.rows()[0] + "," + l.rows()[1], "NEW,MIDDLE"); })
      .keys("PgDn")
      .check([&] { EXPECT_EQ(l.rows()[0] + "," + l.rows()[1], "MIDDLE,OLD"); })
      .keys("Up Up")
      .check([&] { EXPECT_EQ(l.rows()[0] + "," + l.rows()[1], "NEW,MIDDLE"); })
      .keys("Esc");
  run_browse(l.ui, l.g, by_date);
}

// ---- Locator ----------------------------------------------------------------------

TEST(Browse, LocatorPositionsAtTheFirstKeyNotLess) {
  List l;
  l.add_many(12);
  l.vt.type("a0").later().type("7").later()
      .check([&] {
        EXPECT_EQ(l.vt.text(2, 10, 10), "a07       ");
        EXPECT_EQ(l.first(), "A07");
        EXPECT_EQ(l.bar(), 1);
      })
      .keys("Backspace Backspace")
      .later()
      .check([&] { EXPECT_EQ(l.first(), "A01"); })  // "a" is before every A0...
      .type("Z")
      .later()
      .check([&] {
        // Beyond the last key: the page that ends with the last record.
        EXPECT_EQ(l.rows(), (std::vector<std::string>{"A08", "A09", "A10", "A11", "A12"}));
        EXPECT_EQ(l.bar(), 5);
      })
      .keys("Up")
      .check([&] { EXPECT_EQ(l.vt.text(2, 10, 10), std::string(10, ' ')); })  // other keys empty it
      .keys("Esc");
  l.run();
}

// A key typed before the search ran is taken after it.
TEST(Browse, KeysTypedAheadOfTheLocatorSearchStillCount) {
  List l;
  l.add_many(12);
  l.vt.type("A07").keys("Down").later().check([&] {
    EXPECT_EQ(l.first(), "A07");
    EXPECT_EQ(l.bar(), 2);
  }).keys("Esc");
  l.run();
}

// ---- Selection mode --------------------------------------------------------------------

TEST(Browse, SelectionModeOpensAtTheBufferAndEnterReturnsTheRecord) {
  List l;
  l.add_many(12);
  ASSERT_EQ(l.PAY.get(9).code(), kOk);  // A09
  l.g.RequestCode = 4;
  l.vt.check([&] {
    EXPECT_EQ(l.first(), "A08");  // A09 and on would not fill the page
    EXPECT_EQ(l.bar(), 2);
  }).keys("Down Enter");
  l.run();
  EXPECT_EQ(l.g.RequestCode, 0);
  EXPECT_EQ(l.PAY.rec.text(PAY::DESCRIPTION), "A10");
  EXPECT_EQ(l.PAY.pointer(), 10);
  EXPECT_TRUE(l.form_calls.empty());
}

TEST(Browse, SelectionModeOpensAtAKeyValueAndEscReturnsNothing) {
  List l;
  l.add_many(12);
  ASSERT_EQ(l.PAY.get(1).code(), kOk);
  l.PAY.rec.clear();
  l.PAY.rec.set_text(PAY::DESCRIPTION, "A035");  // not a record: the first key not less
  l.g.RequestCode = 4;
  l.vt.check([&] {
    EXPECT_EQ(l.first(), "A04");
    EXPECT_EQ(l.bar(), 1);
  }).keys("Esc");
  l.run();
  // Near the end the page is completed with records before the key value;
  // the bar stays on the first record at it.
  l.PAY.rec.clear();
  l.PAY.rec.set_text(PAY::DESCRIPTION, "A115");
  l.vt.check([&] {
    EXPECT_EQ(l.first(), "A08");
    EXPECT_EQ(l.bar(), 5);
  }).keys("Esc");
  l.run();
  EXPECT_EQ(l.g.RequestCode, 4);
  EXPECT_TRUE(l.PAY.rec == Record(PAY::DEF));  // cleared
}

// A short list is filled up from above; the bar is still on the first
// record not less than the key value.
TEST(Browse, SelectionModeAtAKeyValueInAShortListPutsTheBarOnIt) {
  List l;
  l.add_many(3);
  l.PAY.rec.clear();
  l.PAY.rec.set_text(PAY::DESCRIPTION, "A025");
  l.g.RequestCode = 4;
  l.vt.check([&] {
    EXPECT_EQ(l.first(), "A01");
    EXPECT_EQ(l.bar(), 3);
  }).keys("Enter");
  l.run();
  EXPECT_EQ(l.g.RequestCode, 0);
  EXPECT_EQ(l.PAY.rec.text(PAY::DESCRIPTION), "A03");
}

// Ctrl+Enter in selection mode changes the row; the form cannot change
// the browse's mode, so Enter still chooses afterwards.
TEST(Browse, AFormCannotChangeTheBrowsesMode) {
  List l;
  l.add_many(3);
  ASSERT_EQ(l.PAY.get(1).code(), kOk);
  l.g.RequestCode = 4;
  l.form_does = [&] { l.g.RequestCode = 9; };
  l.vt.keys("CtrlEnter Down Enter");
  l.run();
  EXPECT_EQ(l.form_calls, (std::vector<int>{2}));
  EXPECT_EQ(l.g.RequestCode, 0);
  EXPECT_EQ(l.PAY.rec.text(PAY::DESCRIPTION), "A02");
}

// ---- The update form ----------------------------------------------------------------------

TEST(Browse, InsEnterAndDelCallTheFormAndRefill) {
  List l;
  l.add_many(12);
  l.table.new_record = [](Record& r) { r.set_text(PAY::DEPOSITED, "N"); };
  std::vector<std::string> buffer_seen;  // the row's record as the form got it
  l.form_does = [&] {
    buffer_seen.push_back(l.PAY.rec.text(PAY::DESCRIPTION) + "/" + l.PAY.rec.text(PAY::DEPOSITED));
    switch (l.g.RequestCode) {
      case 1:
        l.PAY.rec.set_text(PAY::DESCRIPTION, "A065");
        if (l.PAY.add().ok()) l.g.RequestCode = 0;
        break;
      case 2:
        l.PAY.rec.set_text(PAY::DESCRIPTION, "A105");
        if (l.PAY.put().ok()) l.g.RequestCode = 0;
        break;
      case 3:
        if (l.PAY.remove().ok()) l.g.RequestCode = 0;
        break;
    }
  };
  play(l, {
              {"Down Down Ins", "A065", 1},  // refilled at the new record
              {"Down Down Enter", "A09", 3},  // A08 becomes A105: refilled at it
              {"Up Del", "A07", 2},           // A10 goes: refilled in place, the bar on the same row
          });
  EXPECT_EQ(l.form_calls, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(buffer_seen, (std::vector<std::string>{"/N", "A08/N", "A10/N"}));
  EXPECT_EQ(l.PAY.records(), 12u);
}

TEST(Browse, ACancelledFormLeavesTheListAsItWas) {
  List l;
  l.add_many(12);
  play(l, {{"PgDn Down Enter", "A06", 2}, {"Del", "A06", 2}, {"Ins", "A06", 2}});
  EXPECT_EQ(l.form_calls, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(l.g.RequestCode, 0);  // the browse's own request code again
}

// Entering an empty list opens the add form at once; cancelling it closes
// the browse. With the real form.
TEST(Browse, EmptyListAddsAtOnceAndACancelledAddCloses) {
  List l;
  const Screen form_screen{.rows = 6, .cols = 40, .row = 10, .col = 1, .elements = {
      entry(), entry(3, 3, "S10", field_var(l.PAY.rec, PAY::DESCRIPTION)), entry(), pause(5, 3, "")}};
  l.table.form = [&] {
    l.form_calls.push_back(l.g.RequestCode);
    run_form(l.ui, l.g, {.file = l.PAY, .screen = form_screen, .file_name = "PAYMENTS", .message_row = 2,
                         .message_col = 3});
  };
  l.vt.check([&] { EXPECT_NE(l.vt.screen().find("Record will be Added"), std::string::npos); }).keys("Esc");
  l.run();
  EXPECT_EQ(l.form_calls, (std::vector<int>{1}));
  EXPECT_EQ(l.vt.pending(), 0u);

  // An add that is carried out shows the record.
  l.vt.type("FIRST").keys("Enter")
      .check([&] {
        EXPECT_EQ(l.first(), "FIRST");
        EXPECT_EQ(l.bar(), 1);
      })
      .keys("Esc");
  l.run();
  EXPECT_EQ(l.PAY.records(), 1u);
}

// A row whose record another station deleted is skipped: no form, the
// list unchanged until the next refill.
// Enter or Del on a row another station deleted: the form is not called;
// a notice says so and the list is shown as it now is.
TEST(Browse, ARowDeletedByAnotherStationIsSaidAndTheListRefreshed) {
  for (const char* key : {"Enter", "Del"}) {
    SCOPED_TRACE(key);
    List l;
    l.add_many(3);
    Store other_store = test_store(l.dir.path());
    File other(other_store, PAY::DEF);
    ASSERT_EQ(other.share().code(), kOk);
    l.vt.keys("Down")
        .check([&] {
          ASSERT_EQ(other.get(2).code(), kOk);
          ASSERT_EQ(other.remove().code(), kOk);
          EXPECT_EQ(l.rows(), (std::vector<std::string>{"A01", "A02", "A03", "", ""}));
        })
        .keys(key)
        .check([&] { EXPECT_NE(l.vt.screen().find("This line was deleted at another station"), std::string::npos); })
        .keys("Enter")
        .check([&] { EXPECT_EQ(l.rows(), (std::vector<std::string>{"A01", "A03", "", "", ""})); })
        .keys("Esc");
    l.run();
    EXPECT_TRUE(l.form_calls.empty());
  }
}

// A row damaged after the list was read is not taken for one deleted at
// another station: the notice names the record, the form is not called,
// and the list goes on without it.
TEST(Browse, ARowDamagedMeanwhileIsNamedNotTakenForDeleted) {
  for (const char* key : {"Enter", "Del"}) {
    SCOPED_TRACE(key);
    List l;
    l.add_many(3);
    std::string notice;
    l.vt.keys("Down")
        .check([&] { testing::damage_record(l.dir.path(), PAY::DEF, 2); })
        .keys(key)
        .check([&] { notice = l.vt.screen(); })
        .keys("Enter")
        .check([&] {
          EXPECT_EQ(l.rows(), (std::vector<std::string>{"A01", "A03", "", "", ""}));
          EXPECT_EQ(l.vt.screen().find("Press Esc to quit program"), std::string::npos) << l.vt.screen();
        })
        .keys("Esc");
    l.run();
    EXPECT_TRUE(l.form_calls.empty());
    EXPECT_EQ(notice.find("deleted at another station"), std::string::npos) << notice;
    EXPECT_NE(notice.find("Error: INVALID DATA FILE Reading PAYMENTS.DAT record 2"), std::string::npos) << notice;
    EXPECT_EQ(l.vt.pending(), 0u);
  }
}

// ---- Limits, filters, extra keys, multi-line entries ------------------------------------------

// The current deposit: only the payments flagged "N", in both directions.
TEST(Browse, ALimitListsOneKeyValue) {
  List l;
  for (const char* d : {"B1", "B2", "B3"}) l.add(d, 100, "Y");
  for (const char* d : {"N1", "N2", "N3", "N4", "N5", "N6", "N7"}) l.add(d, 100, "N");
  l.add("A0", 100, "A");
  BrowseTable t = l.table;
  const BrowseTable deposit{.file = l.PAY, .key = PAY::BY_DEPOSITED, .screen = List::screen, .first_row = 3,
                            .rows = 5, .bar_col = 2, .bar_width = 30, .columns = t.columns, .locator = t.locator,
                            .form = t.form, .limit = [](Record& r) { r.set_text(PAY::DEPOSITED, "N"); }};
  std::vector<Step> steps = {
      {"CtrlPgDn", "N3", 5}, {"Down", "N3", 5}, {"CtrlPgUp", "N1", 1}, {"Up", "N1", 1},
      {"PgDn", "N3", 1},     {"PgUp", "N1", 1},
  };
  l.vt.check([&] { EXPECT_EQ(l.rows(), (std::vector<std::string>{"N1", "N2", "N3", "N4", "N5"})); });
  for (const Step& s : steps)
    l.vt.keys(s.keys).check([&l, s] {
      EXPECT_EQ(l.first(), s.first) << s.keys;
      EXPECT_EQ(l.bar(), s.bar) << s.keys;
    });
  l.vt.type("Z").later().check([&] {
    EXPECT_EQ(l.rows(), (std::vector<std::string>{"N3", "N4", "N5", "N6", "N7"}));
    EXPECT_EQ(l.bar(), 5);
  }).keys("Esc");
  run_browse(l.ui, l.g, deposit);
}

// The limit's value is compared as the key compares it: a payment flagged
// "n" is listed among the "N" ones.
TEST(Browse, ALimitTakesInValuesTheKeyFilesAsEqual) {
  List l;
  l.add("A1", 100, "N");
  l.add("A2", 100, "n");
  l.add("A3", 100, "N");
  l.add("A4", 100, "O");
  BrowseTable t = l.table;
  const BrowseTable deposit{.file = l.PAY, .key = PAY::BY_DEPOSITED, .screen = List::screen, .first_row = 3,
                            .rows = 5, .bar_col = 2, .bar_width = 30, .columns = t.columns, .locator = t.locator,
                            .form = t.form, .limit = [](Record& r) { r.set_text(PAY::DEPOSITED, "N"); }};
  l.vt.check([&] { EXPECT_EQ(l.rows(), (std::vector<std::string>{"A1", "A2", "A3", "", ""})); })
      .keys("Down Down Down")
      .check([&] { EXPECT_EQ(l.bar(), 3); })
      .keys("Esc");
  run_browse(l.ui, l.g, deposit);
}

TEST(Browse, AFilterReadsButDoesNotList) {
  List l;
  l.add("A1", 100);
  l.add("A2", 0);
  l.add("A3", 300);
  l.table.filter = [&] { return l.PAY.rec.number(PAY::CASH) != 0; };
  l.vt.check([&] { EXPECT_EQ(l.rows(), (std::vector<std::string>{"A1", "A3", "", "", ""})); }).keys("Esc");
  l.run();
}

// A column may show what a look-up made when the entry was built: here a
// word per description looked up in a table of its own.
// A record the store cannot read is neither taken for the end of the list
// nor a wall the list cannot pass: a notice names the record and what to
// run, Enter goes on, and the list shows the records on both sides of it,
// whichever way it is reached (first page, paging down and up, scrolling,
// locating onto it, the last page).
TEST(Browse, AnUnreadableRecordIsNamedAndPassedOver) {
  struct Case {
    const char* keys;  // Enter answers a notice; lower case is typed into the locator at once
    int notices;       // notices the keys raise
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"Enter", 1, {"A01", "A02", "A04", "A05", "A06"}},
      {"Enter PgDn", 1, {"A07", "A08", "A09", "A10", "A11"}},
      {"Enter PgDn PgUp Enter", 2, {"A01", "A02", "A04", "A05", "A06"}},
      {"Enter CtrlPgDn Up Up Up Up Up Up Up Up Enter", 2, {"A02", "A04", "A05", "A06", "A07"}},
      {"Enter a03 Enter", 2, {"A04", "A05", "A06", "A07", "A08"}},
      {"Enter CtrlPgDn a02 Enter", 2, {"A02", "A04", "A05", "A06", "A07"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    List l;
    l.add_many(11);
    l.PAY.close();
    testing::damage_record(l.dir.path(), PAY::DEF, 3);  // A03
    ASSERT_EQ(l.PAY.share().code(), kOk);
    std::vector<std::string> notices;
    auto note = [&] {
      if (l.vt.screen().find("Press Esc to quit program") != std::string::npos) notices.push_back(l.vt.screen());
    };
    const std::string keys = c.keys;
    for (size_t i = 0; i < keys.size();) {
      size_t j = keys.find(' ', i);
      if (j == std::string::npos) j = keys.size();
      const std::string k = keys.substr(i, j - i);
      l.vt.later().check(note);  // each key typed once the screen is up
      if (std::islower(static_cast<unsigned char>(k[0]))) l.vt.type(k); else l.vt.keys(k);
      i = j + 1;
    }
    l.vt.check([&] {
      note();
      EXPECT_EQ(l.rows(), c.rows);
    });
    l.vt.keys("Esc");
    l.run();
    EXPECT_EQ(l.vt.pending(), 0u);
    ASSERT_EQ(int(notices.size()), c.notices);
    for (const std::string& n : notices) {
      EXPECT_NE(n.find("Error: INVALID DATA FILE Reading PAYMENTS.DAT record 3"), std::string::npos) << n;
      EXPECT_NE(n.find("The list leaves this record out and shows the others."), std::string::npos) << n;
      EXPECT_NE(n.find("'braxdata check"), std::string::npos) << n;
    }
  }
}

TEST(Browse, EachEntryLooksUpWhatItsColumnsShow) {
  List l;
  l.add("A1");
  l.add("A2");
  l.add("A3");
  std::string word;
  l.table.columns.push_back({.col = 24, .picture = "S5", .value = Var(word)});
  l.table.each_entry = [&] {
    const std::string d = l.PAY.rec.text(PAY::DESCRIPTION);
    word = d == "A1" ? "ONE" : d == "A3" ? "THREE" : "";  // A2: none, blank
  };
  l.vt.check([&] {
    EXPECT_EQ(l.vt.text(3, 24, 5), "ONE  ");
    EXPECT_EQ(l.vt.text(4, 24, 5), "     ");
    EXPECT_EQ(l.vt.text(5, 24, 5), "THREE");
  }).keys("Esc");
  l.run();
}

TEST(Browse, ExtraKeysReadTheRowAndRefill) {
  List l;
  l.add_many(3);
  std::vector<std::string> printed;
  l.table.keys = {{key::F(6),
                   [&](BrowseRun& run) {
                     if (run.read_row()) printed.push_back(l.PAY.rec.text(PAY::DESCRIPTION));
                     run.refill_in_place();
                   }},
                  {key::F(10), [](BrowseRun& run) { run.leave(); }}};
  l.vt.keys("Down F6 F10");
  l.run();
  EXPECT_EQ(printed, (std::vector<std::string>{"A02"}));
  EXPECT_EQ(l.vt.pending(), 0u);
}

TEST(Browse, MultiLineEntriesHaveABarOverEveryLine) {
  List l;
  l.add_many(3);
  BrowseTable t = l.table;
  const BrowseTable two_lines{.file = l.PAY, .key = PAY::BY_DESCRIPT, .screen = List::screen, .first_row = 3,
                              .rows = 2, .lines = 2, .bar_col = 2, .bar_width = 30,
                              .columns = {{.line = 1, .col = 3, .picture = "S10", .value = t.columns[0].value},
                                          {.line = 2, .col = 5, .picture = "N7.2", .value = t.columns[1].value}}};
  l.vt.keys("Down").check([&] {
    EXPECT_EQ(l.vt.text(3, 3, 3), "A01");
    EXPECT_EQ(l.vt.text(5, 3, 3), "A02");
    EXPECT_EQ(l.vt.text(6, 5, 7), "   1.00");
    EXPECT_EQ(l.vt.attr(5, 2), reverse(kColour));
    EXPECT_EQ(l.vt.attr(6, 31), reverse(kColour));
    EXPECT_EQ(l.vt.attr(4, 2), kColour);
  }).keys("Down").check([&] {
    EXPECT_EQ(l.vt.text(3, 3, 3), "A02");
    EXPECT_EQ(l.vt.text(5, 3, 3), "A03");
  }).keys("Esc");
  run_browse(l.ui, l.g, two_lines);
}

}  // namespace
}  // namespace brax
