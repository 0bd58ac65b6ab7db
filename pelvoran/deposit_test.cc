#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "pelvoran/program.h"
#include "pelvoran/screen_shop.h"
#include "screen/picture.h"

namespace brax {
namespace {

using testing::screens::july;
using testing::screens::Payment;
using testing::screens::Shop;
using testing::test_store;

// BY_DEPOSITED's window fills the screen's height at column 1, so its
// rows and columns are the screen's.
std::string totals(const Shop& s) {
  return s.vt.text(23, 45, 29) + "|" + s.vt.text(24, 45, 9);
}
std::vector<std::string> descriptions(const Shop& s) {
  std::vector<std::string> out;
  for (int r = 7; r <= 21; ++r) {
    std::string d = s.vt.text(r, 3, 25);
    if (d != std::string(25, ' ')) out.push_back(d.substr(0, d.find_last_not_of(' ') + 1));
  }
  return out;
}
using Rows = std::vector<std::string>;

// The current deposit: the "N" payments only, with totals that follow
// every kind of change made through the list.
TEST(CurrentDeposit, ListsUndepositedPaymentsAndKeepsTheirTotals) {
  Shop s;
  const int32_t alpha = s.add({.date = july(1), .description = "ALPHA", .check_no = "C1234567", .cash = 1000});
  s.add({.description = "BRAVO", .check = 200000});
  const int32_t charlie = s.add({.description = "CHARLIE", .credit = 500});
  s.add({.description = "DELTA", .cash = 10000, .deposited = "Y", .datedep = july(1)});
  s.add({.description = "ECHO", .cash = 5000, .deposited = ""});  // neither Y nor N
  Store other_store = test_store(s.dir.path());
  File other(other_store, PAY::DEF);
  ASSERT_EQ(other.share().code(), kOk);

  s.vt.check([&] {
        EXPECT_EQ(descriptions(s), (Rows{"ALPHA", "BRAVO", "CHARLIE"}));
        EXPECT_EQ(totals(s), " 2,000.00     10.00      5.00| 2,015.00");
        EXPECT_EQ(s.vt.text(2, 6, 19), " F6 = PRINT LISTING");
        EXPECT_EQ(s.vt.text(2, 26, 27), "   Undeposited Transactions");
        EXPECT_EQ(s.vt.text(4, 6, 29), " F10 = CLOSE THIS DEPOSIT OUT");
        EXPECT_EQ(s.vt.text(5, 29, 43), "DATE     CHK#     CHECK      CASH    CREDIT");
        EXPECT_EQ(s.vt.text(6, 28, 37), "╦════════╦══════╦═════════╦═════════╦");
        EXPECT_EQ(s.vt.text(7, 28, 46), "║07/01/95║C12345║     0.00║    10.00║     0.00");
        EXPECT_EQ(s.vt.text(22, 64, 1), "╩");
        EXPECT_EQ(s.vt.text(24, 35, 10), "TOTAL    :");
      })
      // ALPHA set to "Y": it leaves the list and its cash the totals.
      .keys("Enter")
      .check([&] {
        EXPECT_TRUE(s.shows("Change Deposit Status"));
        EXPECT_TRUE(s.shows("DATE DEPOSITED: 07/04/95"));  // today when it had none
      })
      .keys("Enter Y Enter")
      .check([&] {
        EXPECT_EQ(descriptions(s), (Rows{"BRAVO", "CHARLIE"}));
        EXPECT_EQ(totals(s), " 2,000.00      0.00      5.00| 2,005.00");
      })
      // Deleting BRAVO takes its check away.
      .keys("Del Enter")
      .check([&] {
        EXPECT_EQ(descriptions(s), (Rows{"CHARLIE"}));
        EXPECT_EQ(totals(s), "     0.00      0.00      5.00|     5.00");
        // Another station's change shows when the list is opened again.
        ASSERT_EQ(other.get(charlie).code(), kOk);
        ASSERT_TRUE(other.rec.set_number(PAY::CREDIT, 4000));
        ASSERT_EQ(other.put().code(), kOk);
      })
      // A payment is added with the payment form, as undeposited: a
      // payment without an amount is refused, one with an amount joins
      // the list and the totals.
      .keys("Ins")
      .check([&] {
        EXPECT_TRUE(s.shows("Payment Data"));
        EXPECT_TRUE(s.shows("Record will be Added"));
      })
      .keys("CtrlEnter")
      .check([&] {
        EXPECT_TRUE(s.shows("A PAYMENT NEEDS AN AMOUNT"));
        EXPECT_EQ(s.p.PAY.records(), 4u);  // nothing written
      })
      .type("7.50")
      .keys("CtrlEnter")
      .check([&] {
        EXPECT_EQ(s.vt.text(7, 57, 7), "   7.50");  // no description: first in the list
        EXPECT_EQ(s.vt.text(8, 3, 7), "CHARLIE");
        EXPECT_EQ(totals(s), "     0.00      7.50      5.00|    12.50");
      })
      .keys("Esc");
  BY_DEPOSITED(s.p);
  const Record a = s.stored(alpha);
  EXPECT_EQ(a.text(PAY::DEPOSITED), "Y");
  EXPECT_EQ(a.get_long(PAY::DATEDEP), july(4));
  EXPECT_EQ(s.p.PAY.records(), 5u);
  int added = 0;
  for (int32_t pos = 1; pos <= 6; ++pos) {
    const Record r = s.stored(pos);
    if (r.number(PAY::CASH) != 750) continue;
    ++added;
    EXPECT_EQ(r.text(PAY::DEPOSITED), "N");
  }
  EXPECT_EQ(added, 1);

  s.vt.check([&] { EXPECT_EQ(totals(s), "     0.00      7.50     40.00|    47.50"); }).keys("Esc");
  BY_DEPOSITED(s.p);
  EXPECT_EQ(s.vt.pending(), 0u);
}

// A payment the store cannot read: the totals and the list each say they
// leave it out and show the payments beyond it (the totals would otherwise
// show a deposit different from the list, with no word), and closing the
// deposit, which stops there, says how far it got.
TEST(CurrentDeposit, AnUnreadablePaymentIsNamedByTheTotalsTheListAndTheCloseOut) {
  Shop s;
  for (const char* d : {"P1", "P2", "P3", "P4", "P5"}) s.add({.description = d, .cash = 100});
  s.p.PAY.close();
  testing::damage_record(s.dir.path(), PAY::DEF, 3);  // P3
  ASSERT_EQ(s.p.PAY.share().code(), kOk);
  std::vector<std::string> notices;
  auto notice = [&] { notices.push_back(s.vt.screen()); };
  s.vt.check(notice)
      .keys("Enter")
      .check(notice)
      .keys("Enter")
      .check([&] {
        EXPECT_EQ(descriptions(s), (Rows{"P1", "P2", "P4", "P5"}));
        EXPECT_EQ(totals(s), "     0.00      4.00      0.00|     4.00");
      })
      .keys("Esc");
  BY_DEPOSITED(s.p);
  ASSERT_EQ(notices.size(), 2u);
  for (const std::string& n : notices) {
    EXPECT_NE(n.find("Error: INVALID DATA FILE Reading PAYMENTS.DAT record 3"), std::string::npos) << n;
    EXPECT_NE(n.find("braxdata rebuild PAYMENTS.DAT"), std::string::npos) << n;
  }
  EXPECT_NE(notices[0].find("The totals leave this payment out and count the others."), std::string::npos);
  EXPECT_NE(notices[1].find("The list leaves this record out and shows the others."), std::string::npos);

  std::string close_notice;
  s.vt.keys("Y Enter").check([&] { close_notice = s.vt.screen(); }).keys("Enter");
  s.vt.check([&] { EXPECT_EQ(s.vt.text(16, 30, 21), "FINISHED, PRESS ENTER"); }).keys("Enter");
  CLOSEDEPCHOI(s.p);
  EXPECT_NE(close_notice.find("Error: INVALID DATA FILE Closing the deposit in PAYMENTS.DAT record 3"),
            std::string::npos)
      << close_notice;
  EXPECT_NE(close_notice.find("The deposit is closed only up to this payment."), std::string::npos);
  EXPECT_EQ(s.stored(1).text(PAY::DEPOSITED), "Y");
  EXPECT_EQ(s.stored(5).text(PAY::DEPOSITED), "N");
  EXPECT_EQ(s.vt.pending(), 0u);
}

// ---- Closing the deposit ------------------------------------------------------------

struct CloseShop : Shop {
  CloseShop() {
    // BRAVO's flag was typed in lower case: the key files it with the others.
    for (const char* d : {"ALPHA", "BRAVO", "CHARLIE"})
      add({.description = d, .cash = 1000, .deposited = d[0] == 'B' ? "n" : "N"});
    add({.description = "DELTA", .cash = 10000, .deposited = "Y", .datedep = july(1)});
    add({.description = "ECHO", .cash = 5000, .deposited = ""});
  }
  // Deposited flag and date of every payment, in position order.
  std::string flags() {
    std::string out;
    for (int32_t pos = 1; pos <= 5; ++pos) {
      const Record r = stored(pos);
      out += (r.text(PAY::DEPOSITED).empty() ? "_" : r.text(PAY::DEPOSITED)) +
             std::to_string(r.get_long(PAY::DATEDEP) ? civil_date(r.get_long(PAY::DATEDEP)).day : 0) + " ";
    }
    return out;
  }
};

TEST(CloseDeposit, TheQuestionClosesOnlyOnY) {
  struct Case {
    const char* keys;
    const char* flags;
  };
  const Case cases[] = {
      {"Enter", "N0 n0 N0 Y1 _0 "},                      // "N" is the answer offered
      {"Esc", "N0 n0 N0 Y1 _0 "},
      {"CtrlEsc", "N0 n0 N0 Y1 _0 "},
      {"Y Enter X Esc Enter", "Y4 Y4 Y4 Y1 _0 "},  // the pause beeps on X and Esc
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    CloseShop s;
    s.vt.check([&] {
      // The window at row 7, column 19.
      EXPECT_EQ(s.vt.text(8, 21, 39), "YOU ARE ABOUT TO CLOSE OUT THIS DEPOSIT");
      EXPECT_EQ(s.vt.text(13, 32, 17), "ARE YOU SURE    N");
    });
    s.vt.keys(c.keys);
    CLOSEDEPCHOI(s.p);
    EXPECT_EQ(s.flags(), c.flags);
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

TEST(CloseDeposit, F10EmptiesTheListAndZeroesTheTotals) {
  CloseShop s;
  s.vt.keys("F10 Y Enter")
      .check([&] {
        EXPECT_EQ(s.vt.text(14, 23, 38), " HANG ON WHILE I DIG THROUGH DEPOSITS ");
        EXPECT_EQ(s.vt.text(16, 30, 21), "FINISHED, PRESS ENTER");
        EXPECT_TRUE(blink_of(s.vt.attr(16, 30)));
      })
      .keys("Enter")
      .check([&] {
        EXPECT_EQ(descriptions(s), Rows{});
        EXPECT_EQ(totals(s), "     0.00      0.00      0.00|     0.00");
      })
      .keys("Esc");
  BY_DEPOSITED(s.p);
  EXPECT_EQ(s.flags(), "Y4 Y4 Y4 Y1 _0 ");
  // Opening the empty deposit opens the add form at once.
  s.vt.check([&] { EXPECT_TRUE(s.shows("Record will be Added")); }).keys("Esc");
  BY_DEPOSITED(s.p);
  EXPECT_EQ(s.vt.pending(), 0u);
}

TEST(CloseDeposit, AnEmptyDepositWritesNothing) {
  Shop s;
  s.add({.description = "DELTA", .deposited = "Y", .datedep = july(1)});
  s.vt.keys("Y Enter").check([&] { EXPECT_EQ(s.vt.text(16, 30, 21), "FINISHED, PRESS ENTER"); }).keys("Enter");
  CLOSEDEPCHOI(s.p);
  EXPECT_EQ(s.stored(1).get_long(PAY::DATEDEP), july(1));
}

// Two stations closing at once, while two others hold a payment each:
// every payment is closed by exactly one station, a payment held briefly
// is closed all the same, and one held past the wait stays in the
// current deposit.
TEST(CloseDeposit, TwoStationsAtOnceNeitherCountTwiceNorLose) {
  Shop s;
  constexpr int kPayments = 300;
  for (int i = 0; i < kPayments; ++i) s.add({.description = "P" + std::to_string(1000 + i), .cash = 100});
  Store sa = test_store(s.dir.path()), sb = test_store(s.dir.path()), sc = test_store(s.dir.path());
  File a(sa, PAY::DEF), b(sb, PAY::DEF), held_long(sc, PAY::DEF), held_briefly(sc, PAY::DEF);
  for (File* f : {&a, &b, &held_long, &held_briefly}) ASSERT_EQ(f->share().code(), kOk);
  // Both stations come to the briefly held payment early in their walk and
  // wait for it together; the one that gets it second must find it closed.
  held_briefly.hold(0);
  ASSERT_EQ(held_briefly.get(10).code(), kOk);
  held_long.hold(0);
  ASSERT_EQ(held_long.get(200).code(), kOk);

  int marked_a = 0, marked_b = 0, kept_a = 0, kept_b = 0;
  Status status_a, status_b;
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    held_briefly.release();
  });
  std::thread station_a([&] { status_a = close_deposit(a, july(4), marked_a, &kept_a); });
  std::thread station_b([&] { status_b = close_deposit(b, july(5), marked_b, &kept_b); });
  station_a.join();
  station_b.join();
  release.join();
  held_long.release();
  EXPECT_TRUE(status_a.ok());
  EXPECT_TRUE(status_b.ok());

  EXPECT_EQ(marked_a + marked_b, kPayments - 1);
  EXPECT_EQ(kept_a, 1);  // each station left the one held past the wait
  EXPECT_EQ(kept_b, 1);
  int on_4th = 0, on_5th = 0;
  for (int32_t pos = 1; pos <= kPayments; ++pos) {
    const Record r = s.stored(pos);
    if (pos == 200) {
      EXPECT_EQ(r.text(PAY::DEPOSITED), "N");
      EXPECT_EQ(r.get_long(PAY::DATEDEP), 0);
      continue;
    }
    EXPECT_EQ(r.text(PAY::DEPOSITED), "Y") << pos;
    on_4th += r.get_long(PAY::DATEDEP) == july(4);
    on_5th += r.get_long(PAY::DATEDEP) == july(5);
  }
  EXPECT_EQ(on_4th, marked_a);
  EXPECT_EQ(on_5th, marked_b);
  EXPECT_EQ(a.store().sync_writes, true);  // restored after the batch
}

// A flag stored in lower case ("n", as another program may write it) is in
// the current deposit as the key files it: listed, counted, printed and
// closed with the "N" payments, none left behind.
TEST(CloseDeposit, AFlagInLowerCaseBelongsToTheCurrentDeposit) {
  Shop s;
  s.add({.description = "A", .cash = 100, .deposited = "n"});
  s.add({.description = "B", .cash = 200});
  s.add({.description = "C", .cash = 400, .deposited = "n"});
  s.add({.description = "D", .cash = 800, .deposited = "y", .datedep = july(1)});
  s.vt.check([&] {
        EXPECT_EQ(descriptions(s), (Rows{"A", "B", "C"}));
        EXPECT_EQ(totals(s), "     0.00      7.00      0.00|     7.00");
      })
      .keys("Esc");
  BY_DEPOSITED(s.p);
  int marked = 0;
  ASSERT_TRUE(close_deposit(s.p.PAY, july(4), marked).ok());
  EXPECT_EQ(marked, 3);
  for (int32_t pos = 1; pos <= 3; ++pos) EXPECT_EQ(s.stored(pos).get_long(PAY::DATEDEP), july(4)) << pos;
  EXPECT_EQ(s.stored(4).get_long(PAY::DATEDEP), july(1));
}

// A close-out that leaves payments behind says how many stayed.
TEST(CloseDeposit, SaysHowManyPaymentsAnotherStationKept) {
  CloseShop s;
  Store other_store = test_store(s.dir.path());
  File other(other_store, PAY::DEF);
  ASSERT_EQ(other.share().code(), kOk);
  other.hold(0);
  ASSERT_EQ(other.get(2).code(), kOk);
  s.vt.keys("Y Enter")
      .check([&] {
        EXPECT_EQ(s.vt.text(14, 20, 42), center("1 PAYMENT STAYED IN THE CURRENT", 42));
        EXPECT_EQ(s.vt.text(16, 30, 21), "FINISHED, PRESS ENTER");
      })
      .keys("Enter");
  CLOSEDEPCHOI(s.p);
  other.release();
  EXPECT_EQ(s.flags(), "Y4 n0 Y4 Y1 _0 ");  // BRAVO, held, stayed
}

// ---- Deposits of a date ---------------------------------------------------------------

struct DatedShop : Shop {
  DatedShop() {
    add({.description = "UNDEPOSITED", .cash = 100});
    add({.description = "J1A", .cash = 1000, .deposited = "Y", .datedep = july(1)});
    add({.description = "J1B", .check = 2000, .deposited = "Y", .datedep = july(1)});
    add({.description = "J1C", .credit = 3000, .deposited = "Y", .datedep = july(1)});
    add({.claim = "INV7", .description = "J2A", .check_no = "991", .cash = 500, .deposited = "Y",
         .datedep = july(2)});
    add({.description = "J2B", .check = 700, .deposited = "Y", .datedep = july(2)});
  }
  // DEP_BY_DATE's window found by its heading: the rows of its list.
  std::vector<std::string> listed() const {
    std::vector<std::string> out;
    const auto at = find("F4 = PRINT DEP SLIP");
    if (!at) return {"(not shown)"};
    for (int r = at->first + 2; r < at->first + 16; ++r) {
      std::string row = vt.text(r, at->second, 8) + " " + vt.text(r, at->second + 9, 3);
      row.erase(row.find_last_not_of(' ') + 1);
      if (!row.empty()) out.push_back(row);
    }
    return out;
  }
  std::string totals() const {
    const auto at = find("F4 = PRINT DEP SLIP");
    if (!at) return "(not shown)";
    return vt.text(at->first + 16, at->second + 35, 23) + "|" + vt.text(at->first + 18, at->second + 33, 9);
  }
};

TEST(DepositsOfADate, TheChosenDatesPaymentsAndTotals) {
  DatedShop s;
  // The date list opens at the date chosen last: none yet, so at the
  // undeposited payment (no date) on its first row.
  s.vt.keys("Down Down Down Down Enter")  // the first 07/02/95
      .check([&] {
        EXPECT_EQ(s.listed(), (Rows{"07/02/95 J2A", "07/02/95 J2B"}));
        EXPECT_EQ(s.totals(), "   7.00    5.00    0.00|    12.00");
        EXPECT_TRUE(s.shows("J2A" + std::string(22, ' ') + "    0.00    5.00    0.00 991    INV7"));
        EXPECT_TRUE(s.shows("GRAND TOTAL"));
      })
      // Another deposit date moves J2A out of the list and the totals.
      .keys("Enter")
      .type("070195")
      .keys("Enter Enter")
      .check([&] {
        EXPECT_EQ(s.listed(), (Rows{"07/02/95 J2B"}));
        EXPECT_EQ(s.totals(), "   7.00    0.00    0.00|     7.00");
      })
      .keys("Esc");
  DEP_BY_DATE(s.p);
  EXPECT_EQ(s.p.g.DateTo, july(2));
  EXPECT_EQ(s.stored(5).get_long(PAY::DATEDEP), july(1));

  // Esc in the date list keeps the date chosen last.
  s.vt.keys("Esc").check([&] { EXPECT_EQ(s.listed(), (Rows{"07/02/95 J2B"})); }).keys("Esc");
  DEP_BY_DATE(s.p);
  EXPECT_EQ(s.p.g.DateTo, july(2));
  EXPECT_EQ(s.vt.pending(), 0u);
}

TEST(DepositsOfADate, TheDateListOpensAtTheDateChosenLast) {
  DatedShop s;
  s.p.g.DateTo = july(1);
  s.vt.check([&] {
        // The list of dates: 22 rows; find its first row under the locator.
        const auto at = s.find("07/01/95");
        ASSERT_TRUE(at);
        EXPECT_EQ(s.vt.attr(at->first, at->second - 1), reverse(attr(Yellow, Black)));  // the bar
        // Beside the date question, not over its frame and texts.
        EXPECT_TRUE(s.shows("SELECT DATE TO VIEW")) << s.vt.screen();
        const auto question = s.find("SELECT DATE TO VIEW");
        ASSERT_TRUE(question);
        EXPECT_EQ(s.vt.text(question->first - 3, question->second - 5, 1), "╔");
        EXPECT_EQ(s.vt.text(question->first - 3, question->second + 23, 1), "╗");
      })
      .keys("Down Down Down Enter")
      .check([&] { EXPECT_EQ(s.listed(), (Rows{"07/02/95 J2A", "07/02/95 J2B"})); })
      .keys("Esc");
  DEP_BY_DATE(s.p);
  EXPECT_EQ(s.p.g.DateTo, july(2));
}

// A date without payments: the list opens the status form at once, and
// the payment it adds is deposited on that date.
TEST(DepositsOfADate, AnEmptyDateAddsAPaymentOfThatDate) {
  DatedShop s;
  s.p.g.DateTo = july(9);
  s.vt.keys("Esc")
      .check([&] {
        EXPECT_TRUE(s.shows("Record will be Added"));
        EXPECT_TRUE(s.shows("Deposit date: 07/09/95"));
      })
      .keys("Down Down Down Down Down Down")
      .type("3")
      .keys("CtrlEnter")
      .check([&] {
        EXPECT_EQ(s.listed(), Rows{"07/09/95"});
        EXPECT_EQ(s.totals(), "   3.00    0.00    0.00|     3.00");
      })
      .keys("Esc");
  DEP_BY_DATE(s.p);
  ASSERT_EQ(s.p.PAY.records(), 7u);
  const Record added = s.stored(7);
  EXPECT_EQ(added.get_long(PAY::DATEDEP), july(9));
  EXPECT_EQ(added.text(PAY::DEPOSITED), "Y");
}

}  // namespace
}  // namespace brax
