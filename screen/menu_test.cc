/*
 * Tests menu_move against a fixed two-column layout, and tests run_menu by feeding scripted keys
 * to a VirtualTerminal. MenuRun holds the terminal, the Ui, the menu variable, the items passed to
 * choose and a refill count. Each test puts keys and check callbacks on vt, then calls run. The
 * checks inspect the terminal at their point in the key sequence. Afterwards the test asserts on
 * which items were chosen and on whether any keys were left over.
 */
#include "screen/menu.h"

#include <gtest/gtest.h>

#include "screen/help.h"
#include "screen/virtual_terminal.h"

namespace brax {
namespace {

// Two columns of three items and a lone item below:
//   1 PAYMENTS (5,10)    4 PARTS    (5,40)
//   2 DEPOSITS (6,10)    5 REPORTS  (6,40)
//   3 CUSTOMERS(7,10)    6 SETUP    (7,42)
//   7 QUIT (9,25)
const std::vector<MenuItem> kItems = {
    item(5, 10, "PAYMENTS"), item(6, 10, "DEPOSITS"), item(7, 10, "CUSTOMERS"), item(5, 40, "PARTS"),
    item(6, 40, "REPORTS"),  item(7, 42, "SETUP"),    item(9, 25, "QUIT"),
};

TEST(MenuMove, TableOfMoves) {
  struct Case {
    int from;   // 0-based
    const char* key;
    int to;
  };
  // Worked cases: Right from QUIT (9,25) scores (4,15), (3,15) and (2,17), so SETUP wins on the
  // nearest row. "S" from PAYMENTS passes D, C, P and R before reaching SETUP. "X" matches nothing
  // and stays put.
  const Case cases[] = {
      {0, "Down", 1},   {1, "Down", 2},  {2, "Down", 6},  {6, "Down", 6},   // nothing below QUIT
      {3, "Down", 4},   {4, "Down", 5},  {5, "Down", 6},                    // down the right column
      {2, "Up", 1},     {0, "Up", 0},    {6, "Up", 2},                      // nearest row, then nearest column
      {5, "Up", 4},     {4, "Up", 3},    {3, "Up", 3},
      {1, "Right", 4},  {2, "Right", 5}, {4, "Left", 1},  {5, "Left", 2},   // same row first
      {0, "Left", 0},   {3, "Right", 5}, {6, "Right", 5}, {6, "Left", 2},
      {0, "Tab", 1},    {6, "Tab", 0},   {0, "ShiftTab", 6},                // wrapping
      {3, "Home", 0},   {0, "End", 6},
      {0, "P", 3},      {3, "P", 0},     {0, "p", 3},                       // first letter, wrapping, any case
      {0, "S", 5},      {0, "Q", 6},     {0, "X", 0},     {0, "Enter", 0},
  };
  for (const Case& c : cases) {
    // Every name in the table must parse, because the optional is dereferenced without a check.
    const int k = *key_code(c.key);
    EXPECT_EQ(menu_move(kItems, c.from, k), c.to) << "from " << c.from + 1 << " on " << c.key;
  }
}

struct MenuRun {
  VirtualTerminal vt;
  Ui ui{vt};
  std::string choice;
  std::vector<int> called;
  int refills = 0;
  // Elements are a text, two entries and the menu. Passing one_line appends a fourth entry, which
  // makes run_menu return after a choice.
  Screen screen(bool one_line = false) {
    // Items at screen rows 5 to 8, column 14.
    Screen s{.rows = 12, .cols = 50, .row = 3, .col = 10, .colour = attr(White, Blue), .help = "MENU", .elements = {
        text(1, 1, "MAIN MENU"), entry(), entry(),
        menu(choice, {item(3, 5, "PAYMENTS"), item(4, 5, "DEPOSITS"), item(5, 5, "REPORTS"), item(6, 5, "QUIT")})}};
    if (one_line) s.elements.push_back(entry());
    return s;
  }
  // choose records every item. Item 4 returns, and item 3 shows a notice and stays. Items 1 and 2
  // open a sub window (an entry and a pause) that the tests close with one Enter.
  void run(bool one_line = false, std::function<bool(Window&)> prepare = {}) {
    run_menu(ui, screen(one_line), {
        .prepare = std::move(prepare),
        .refill = [&](Window&) { ++refills; },
        .choose = [&](int item, Window&) {
          called.push_back(item);
          if (item == 4) return MenuNext::Return;  // QUIT
          if (item == 3) {                          // refuses to run
            show_message(ui, "NO RECORDS");
            return MenuNext::Stay;
          }
          Window sub(ui, Screen{.rows = 3, .cols = 20, .elements = {entry(), pause(2, 2, "SUB")}});
          sub.accept();
          sub.accept();
          return MenuNext::Stay;
        }});
  }
};

TEST(MenuProcedure, EscOnTheMenuReturnsAtOnce) {
  MenuRun m;
  // Down moves only the highlight. Esc then returns without choosing, and pending() of 0 shows no
  // key was left unread.
  m.vt.keys("Down Esc");
  m.run();
  EXPECT_TRUE(m.called.empty());
  EXPECT_EQ(m.vt.pending(), 0u);
}

TEST(MenuProcedure, CtrlEscReturnsAtOnce) {
  MenuRun m;
  m.vt.keys("Down CtrlEsc");
  m.run();
  EXPECT_TRUE(m.called.empty());
}

TEST(MenuProcedure, ChosenProcedureReturnsToTheSameHighlight) {
  MenuRun m;
  const Attr normal = attr(White, Blue), lit = reverse(normal);
  // PAYMENTS, at screen row 5 column 14, is highlighted before any key is pressed.
  m.vt.check([&] { EXPECT_EQ(m.vt.attr(5, 14), lit); })
      .keys("Down Enter")
      .check([&] { EXPECT_EQ(m.vt.text(8, 15, 3), "SUB"); })  // opened below the chosen item
      .keys("Enter")
      .check([&] {
        EXPECT_EQ(m.vt.attr(6, 14), lit);  // DEPOSITS highlighted again
        EXPECT_EQ(m.vt.attr(5, 14), normal);
        EXPECT_EQ(m.vt.text(8, 14, 4), "QUIT");  // the sub window is gone
      })
      .keys("Esc");
  m.run();
  EXPECT_EQ(m.called, std::vector<int>{2});
  EXPECT_EQ(m.choice, "DEPOSITS");
  // Refill runs before the choice and again when the loop comes back after it, so it runs at least
  // twice.
  EXPECT_GE(m.refills, 2);
}

TEST(MenuProcedure, CtrlEnterChoosesTheHighlightedItem) {
  MenuRun m;
  // The middle Enter is used up by the sub window. End then moves to QUIT, and Ctrl+Enter chooses
  // it, which returns.
  m.vt.keys("Down CtrlEnter Enter End CtrlEnter");
  m.run();
  EXPECT_EQ(m.called, (std::vector<int>{2, 4}));
}

TEST(MenuProcedure, RefusingProcedureShowsItsNoticeAndTheMenuStaysActive) {
  MenuRun m;
  // "R" jumps to REPORTS (item 3), whose procedure only shows NO RECORDS. The next Enter clears
  // the notice, and the highlight stays on row 7.
  m.vt.keys("R Enter")
      .check([&] { EXPECT_NE(m.vt.screen().find("NO RECORDS"), std::string::npos); })
      .keys("Enter")
      .check([&] {
        EXPECT_EQ(m.vt.screen().find("NO RECORDS"), std::string::npos);
        EXPECT_EQ(m.vt.attr(7, 14), reverse(attr(White, Blue)));
      })
      .keys("Q Enter");
  m.run();
  EXPECT_EQ(m.called, (std::vector<int>{3, 4}));
}

TEST(MenuProcedure, OneLineChoiceReturnsAfterTheChoice) {
  MenuRun m;
  // Right finds no item to the right in the single column, so only Down moves the highlight.
  m.vt.keys("Right Down Enter Enter");  // the second Enter is the sub window's
  m.run(true);
  EXPECT_EQ(m.called, std::vector<int>{2});
  EXPECT_EQ(m.choice, "DEPOSITS");
  EXPECT_EQ(m.vt.pending(), 0u);
}

TEST(MenuProcedure, PreparationsMayRefuseToRun) {
  MenuRun m;
  m.run(false, [](Window&) { return false; });
  EXPECT_TRUE(m.called.empty());
  // A depth of 0 shows that the menu window is closed again after the refusal.
  EXPECT_EQ(m.ui.depth(), 0);
}

TEST(MenuProcedure, MovingTheHighlightSendsFewBytes) {
  MenuRun m;
  m.vt.measure_bytes();
  size_t first = 0, move = 0;
  m.vt.check([&] { first = m.vt.bytes_per_present().back(); })
      .keys("Down")
      .check([&] { move = m.vt.bytes_per_present().back(); })
      .keys("Esc");
  m.run();
  // The first present draws the whole window, while a move should redraw only the two items that
  // changed. Hence the factor of 5 and the 150-byte ceiling.
  EXPECT_GT(first, 5 * move);
  EXPECT_LT(move, 150u);
}

}  // namespace
}  // namespace brax
