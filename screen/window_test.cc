/*
 * Tests the screen engine through a VirtualTerminal. Each test scripts keys with type() and
 * keys(), then runs accept(), next_field() or read_key() and checks variables, the presented
 * display, beeps and KEYCODE(). A check() placed in a script runs once the keys before it have
 * been handled, so it sees the display the next read presents. A script that runs out of keys
 * while the engine waits throws ScriptExhausted instead of blocking. The Form fixture is a
 * procedure in the usual shape, framed by the argument-less entry() fields 1 and 5.
 */
#include "screen/window.h"

#include <gtest/gtest.h>

#include "record/field.h"
#include "screen/virtual_terminal.h"

namespace brax {
namespace {

// ---- Refused entries ----------------------------------------------------------

// A window without a message line shows why an entry was refused on its
// bottom row until the next key, then puts the row back.
TEST(RefusedEntry, SaysWhyOnTheWindowsBottomRow) {
  // The window has no message line and no on_refused, so the reason has to be shown on the
  // window's own bottom row, row 9 (rows 5 to 9).
  VirtualTerminal vt;
  Ui ui(vt);
  int32_t date = 0;
  Window w(ui, Screen{.rows = 5, .cols = 40, .row = 5, .col = 11,
                      .elements = {text(5, 1, std::string(40, '=')), entry(), entry(2, 5, "D", date)}});
  // 13/45/95 is no date, so Enter refuses it and the field stays. Backspace is the next key, which
  // takes the message away. The two Esc then go back to field 1 and leave.
  vt.type("13/45/95")
      .keys("Enter")
      .check([&] {
        // The reason is centred over the row of '=' drawn by the text element: 7 + 27 + 6 = 40
        // columns.
        EXPECT_EQ(vt.text(9, 11, 40), "=======" " NOT A DATE: TYPE MM/DD/YY " "======");
        EXPECT_EQ(vt.beeps(), 1);
      })
      .keys("Backspace")
      .check([&] { EXPECT_EQ(vt.text(9, 11, 40), std::string(40, '=')); })
      .keys("Esc Esc");
  w.accept();
  // A refused entry never reached the variable.
  EXPECT_EQ(date, 0);
}

// ---- Placement -------------------------------------------------------------

TEST(Placement, BelowTheCallingPlaceWhenItFits) {
  // Row 5 with 8 rows fits below: rows 6 to 13. Column 10 with 20 columns fits starting at the
  // place.
  EXPECT_EQ(place_window(8, 20, 5, 10).row, 6);
  EXPECT_EQ(place_window(8, 20, 5, 10).col, 10);
}

TEST(Placement, AboveTheCallingFieldOnRow24) {
  // Below row 24 only row 25 is left, so the window ends just above the place: 24 - 8 = 16.
  const Placement p = place_window(8, 20, 24, 10);
  EXPECT_EQ(p.row, 16);  // rows 16 to 23
}

TEST(Placement, CentredWhenNeitherFits) {
  // Neither fits, so both rows are centred: (25 - 24) div 2 + 1 = 1 and (25 - 13) div 2 + 1 = 7.
  EXPECT_EQ(place_window(24, 20, 2, 10).row, 1);
  EXPECT_EQ(place_window(13, 20, 13, 10).row, 7);  // 12 rows below, 11 above: neither
}

TEST(Placement, ColumnsEndAtThePlaceOrAreCentred) {
  // Starting at column 70, 30 columns would run past 80, so the window ends at the place: 70 - 30
  // + 1 = 41. For 70 columns it can neither start nor end at 40. A place past 80 is taken as 80:
  // 80 - 30 + 1 = 51.
  EXPECT_EQ(place_window(5, 30, 1, 70).col, 41);  // ends at column 70
  EXPECT_EQ(place_window(5, 70, 1, 40).col, 6);   // centred: (80 - 70) div 2 + 1
  EXPECT_EQ(place_window(5, 30, 1, 200).col, 51);  // clamped to 80
}

TEST(Placement, FirstWindowIsPlacedFromRowOneColumnOne) {
  VirtualTerminal vt;
  Ui ui(vt);
  // Ui's place starts at row 1, column 1, so a window without a position opens below it on row 2.
  Window w(ui, Screen{.rows = 5, .cols = 20});
  EXPECT_EQ(w.top_row(), 2);
  EXPECT_EQ(w.left_col(), 1);
}

TEST(Placement, WindowOpensAboveACallingFieldOnRow24) {
  VirtualTerminal vt;
  Ui ui(vt);
  std::string code;
  Window form(ui, Screen{.elements = {entry(), entry(24, 30, "S5", code), entry()}});
  // The first accept completes the invisible field 1 without reading a key. The second consumes
  // "AB" and Enter on field 2, and completing it makes (24, 30) the Ui's place.
  vt.type("AB").keys("Enter");
  form.accept();  // field 1
  form.accept();  // field 2, completed on row 24
  ASSERT_EQ(form.field(), 2);
  Window pop(ui, Screen{.rows = 8, .cols = 20});
  // Of 8 rows, none fit below row 24, so the window goes above: rows 16 to 23, starting at the
  // field's column.
  EXPECT_EQ(pop.top_row(), 16);
  EXPECT_EQ(pop.left_col(), 30);
}

// ---- Fields ----------------------------------------------------------------

// A hidden entry shows a star for each character, while typed and after.
TEST(Fields, AHiddenEntryShowsStarsOnly) {
  VirtualTerminal vt;
  Ui ui(vt);
  std::string secret = "OLD";
  Window w(ui, Screen{.row = 1, .col = 1, .elements = {entry(), entry(3, 10, "S7", secret).hidden(), entry()}});
  w.display();
  ui.present();
  // Picture S7 gives seven columns, and the three characters of "OLD" show as stars, padded with
  // blanks.
  EXPECT_EQ(vt.text(3, 10, 7), "***    ");
  vt.type("PASS").check([&] { EXPECT_EQ(vt.text(3, 10, 7), "****   "); }).keys("Enter");
  w.accept();
  // The first accept is the invisible field 1, the second the hidden entry.
  w.accept();
  EXPECT_EQ(secret, "PASS");
  EXPECT_EQ(vt.text(3, 10, 7), "****   ");
}

// Keys read as other keys while a procedure asks for it.
TEST(Keys, AMappedKeyReadsAsItsTargetUntilGivenBack) {
  VirtualTerminal vt;
  Ui ui(vt);
  // A key nobody has mapped reads as itself, so that is what map_key reports as the old mapping.
  EXPECT_EQ(ui.map_key(key::KpMinus, '-'), key::KpMinus);
  vt.keys("KpMinus");
  EXPECT_EQ(ui.read_key(), '-');
  // Mapping the key to itself ends the mapping and returns '-', the target it had.
  EXPECT_EQ(ui.map_key(key::KpMinus, key::KpMinus), '-');
  vt.keys("KpMinus");
  EXPECT_EQ(ui.read_key(), key::KpMinus);
}

TEST(Fields, AMenuWithItsItemsIsOneField) {
  VirtualTerminal vt;
  Ui ui(vt);
  std::string choice;
  const Screen s{.elements = {
                     entry(),
                     menu(choice, {item(5, 10, "ONE"), item(6, 10, "TWO"), item(7, 10, "THREE"), item(8, 10, "FOUR"),
                                   item(9, 10, "FIVE"), item(10, 10, "SIX")}),
                     entry(),
                 }};
  Window w(ui, s);
  // Six items make one field, which sits between the two invisible entries.
  EXPECT_EQ(w.fields(), 3);
}

TEST(Fields, TextsDisplaysAndAreasAreNotFields) {
  VirtualTerminal vt;
  Ui ui(vt);
  std::string a;
  int64_t n = 0;
  Window w(ui, Screen{.elements = {text(1, 1, "TITLE"), entry(), display_field(2, 1, "N7.2", n),
                                   screen_string(3, 1, 5, a), area(1, 1, 2, 2, attr(Red, Red)),
                                   pause(4, 1, "Press a key"), bar(5, 1, 10), text_block(6, 1, 2, 10, a)}});
  // The text, the display field, the screen string and the area are drawn but numbered as no
  // field.
  EXPECT_EQ(w.fields(), 4);  // entry, pause, bar, block
}

// A menu field shows its variable: DISPLAY puts the highlight on the item
// equal to it, so completing the menu without moving keeps the value; a
// value that is no item leaves the highlight where it was.
TEST(Fields, AMenuShowsAndKeepsItsStoredValue) {
  struct Case {
    const char* stored;
    int highlighted;
    const char* after;  // the variable once the menu is completed unmoved
  };
  // "" and "Q" match no item, so the highlight keeps its first place, item 1. Completing the menu
  // unmoved then stores that item's "Y".
  const Case cases[] = {{"N", 2, "N"}, {"Y", 1, "Y"}, {"", 1, "Y"}, {"Q", 1, "Y"}};
  for (const Case& c : cases) {
    VirtualTerminal vt;
    Ui ui(vt);
    std::string flag = c.stored;
    const Screen s{.elements = {entry(), menu(flag, {item(5, 10, "Y"), item(5, 12, "N")}), entry()}};
    Window w(ui, s);
    w.display();
    EXPECT_EQ(w.choice(2), c.highlighted) << c.stored;
    vt.keys("Enter");
    // Field 1 is skipped so that the Enter completes the menu itself.
    w.select(2);
    w.accept();
    EXPECT_EQ(flag, c.after) << c.stored;
  }
}

// ---- Drawing ---------------------------------------------------------------

TEST(Draw, ScreenIsDrawnAndDisplayed) {
  VirtualTerminal vt;
  Ui ui(vt);
  std::string name = "SMITH";
  // D shows a day number as MM/DD/YY, here 07/04/95.
  int32_t date = *day_number(1995, 7, 4);
  // N,9.2 reads the integer as hundredths: 123456 shows as " 1,234.56", nine columns with a
  // thousands comma.
  int64_t amount = 123456;
  // Each '#' of the P picture takes the next digit, and the other characters show as written.
  std::string phone = "5551234567";
  const Screen s{.rows = 6, .cols = 40, .row = 3, .col = 5, .colour = attr(White, Blue), .elements = {
      text(1, 1, "╔══ TEST ══╗"),
      entry(),
      entry(2, 2, "S10", name),
      entry(3, 2, "D", date),
      display_field(4, 2, "N,9.2", amount),
      display_field(5, 2, "P(###)###-####", phone),
      entry(),
  }};
  Window w(ui, s);
  w.display();
  ui.present();
  EXPECT_EQ(vt.text(3, 5, 12), "╔══ TEST ══╗");
  EXPECT_EQ(vt.text(4, 6, 10), "SMITH     ");
  EXPECT_EQ(vt.text(5, 6, 8), "07/04/95");
  EXPECT_EQ(vt.text(6, 6, 9), " 1,234.56");
  EXPECT_EQ(vt.text(7, 6, 13), "(555)123-4567");
  EXPECT_EQ(vt.attr(4, 6), attr(White, Blue));
  // The window covers rows 3 to 8, so this row keeps the blank display.
  EXPECT_EQ(vt.text(9, 5, 10), "          ");  // row 9 is outside the window
}

TEST(Draw, WindowRestoresWhatWasUnder) {
  VirtualTerminal vt;
  Ui ui(vt);
  Window base(ui, Screen{.elements = {text(10, 10, "UNDERNEATH")}});
  ui.present();
  const std::string before = vt.screen();
  {
    Window pop(ui, Screen{.rows = 3, .cols = 20, .row = 9, .col = 8, .colour = attr(Black, Cyan),
                          .elements = {text(2, 2, "POPUP")}});
    ui.present();
    EXPECT_EQ(vt.text(10, 9, 5), "POPUP");
    EXPECT_EQ(vt.attr(10, 9), attr(Black, Cyan));
  }
  ui.present();
  EXPECT_EQ(vt.screen(), before);
  // Closing popped the window off the stack, leaving only base.
  EXPECT_EQ(ui.depth(), 1);
}

TEST(Draw, RepeatGroupsFillDownwardsFirst) {
  VirtualTerminal vt;
  Ui ui(vt);
  std::string names[4] = {"A", "B", "C", "D"};
  // The four repetitions fill two rows downwards, then the next column 10 to the right: "│" lands
  // on columns 1 and 11, the names on columns 2 and 12.
  Window w(ui, Screen{.elements = {repeat(2, 2, 1, 10, {text(1, 1, "│"), screen_string(1, 2, 3, Var::each(names[0]))})}});
  w.display();
  ui.present();
  EXPECT_EQ(vt.text(1, 1, 14), "│A        │C  ");
  EXPECT_EQ(vt.text(2, 1, 14), "│B        │D  ");
}

TEST(Draw, FieldWithTheCursorIsReverseVideo) {
  VirtualTerminal vt;
  Ui ui(vt);
  std::string a = "X", b = "Y";
  Window w(ui, Screen{.colour = attr(Yellow, Blue), .elements = {entry(), entry(2, 1, "S3", a), entry(3, 1, "S3", b).selected(attr(White, Red))}});
  w.display();
  vt.check([&] {
    // With the cursor on field 2 its colour is reversed. Yellow on blue becomes blue on brown,
    // because the intensity bit is dropped from the new background.
    EXPECT_EQ(vt.attr(2, 1), attr(Blue, Brown));   // reverse of yellow on blue, intensity cleared
    EXPECT_EQ(vt.attr(3, 1), attr(Yellow, Blue));
  }).keys("Enter").check([&] {
    EXPECT_EQ(vt.attr(2, 1), attr(Yellow, Blue));
    // Field 3 has a selected colour of its own, which is used instead of the reverse.
    EXPECT_EQ(vt.attr(3, 1), attr(White, Red));    // its own selected colour
  }).keys("Enter");
  // Three accepts: the invisible field 1, then field 2 and field 3, each completed by an Enter.
  w.accept();
  w.accept();
  w.accept();
  EXPECT_EQ(w.field(), 3);
}

// ---- ACCEPT and editing ------------------------------------------------------

struct Form {
  VirtualTerminal vt;
  Ui ui{vt};
  // The amount is in hundredths, so 1250 is 12.50 in picture N7.2.
  std::string name = "OLD NAME";
  int64_t amount = 1250;
  int32_t date = 0;
  Screen screen() {
    return Screen{.help = "FORM", .elements = {
        entry(),                          // 1
        entry(2, 10, "S10", name),        // 2
        entry(3, 10, "N7.2", amount),     // 3
        entry(4, 10, "D", date),          // 4
        entry(),                          // 5, the last
    }};
  }
  // A form procedure in the usual shape; returns true when it wrote.
  bool run() {
    Window w(ui, screen());
    w.setcursor();
    w.display();
    while (int f = w.next_field()) {
      switch (f) {
        case 1:
          // Field 1 reports Esc only when the user went back onto it with Esc. That is the cue to
          // leave without writing.
          if (w.keycode() == key::Esc) return false;
          break;
        case 5:
          return true;
      }
    }
    return false;
  }
};

TEST(Accept, TypingReplacesTheOldValue) {
  Form f;
  // A typed character as the first key on a field replaces the whole old text instead of
  // inserting.
  f.vt.type("NEW").keys("Enter Enter Enter");
  EXPECT_TRUE(f.run());
  EXPECT_EQ(f.name, "NEW");
  EXPECT_EQ(f.amount, 1250);
}

TEST(Accept, EditingKeys) {
  Form f;
  // End, then append; Home, Del; Left/Right; Backspace; Ins toggles overwrite.
  f.vt.keys("End").type("!").keys("Home Del").type("B").keys("Right Right Backspace").keys("Ins").type("XY")
      .check([&] { EXPECT_EQ(f.vt.text(2, 10, 10), "BLXYAME!  "); })
      .keys("Enter Enter Enter");
  EXPECT_TRUE(f.run());
  EXPECT_EQ(f.name, "BLXYAME!");
}

TEST(Accept, NumbersAndDatesAreReadThroughTheirPictures) {
  Form f;
  // "1234.5" is shown normalised to the picture's two decimals and stored as 123450 hundredths.
  // "070495" is read as a date without separators.
  f.vt.keys("Enter").type("1234.5").keys("Enter").type("070495")
      .check([&] { EXPECT_EQ(f.vt.text(3, 10, 7), "1234.50"); })
      .keys("Enter");
  EXPECT_TRUE(f.run());
  EXPECT_EQ(f.amount, 123450);
  EXPECT_EQ(f.date, *day_number(1995, 7, 4));
}

TEST(Accept, TextThatDoesNotFitBeepsAndStays) {
  Form f;
  // "12345" needs eight columns with two decimals, more than the seven of N7.2, so Enter beeps and
  // stays. After Backspace, "1234" fits and is stored as 123400.
  f.vt.keys("Enter").type("12345").keys("Enter")
      .check([&] { EXPECT_EQ(f.vt.beeps(), 1); })
      .keys("Backspace Enter Enter");
  EXPECT_TRUE(f.run());
  EXPECT_EQ(f.amount, 123400);
}

TEST(Accept, EscGoesBackAndLeavesOnTheFirstField) {
  Form f;
  // From the date field, each Esc goes back one field: amount, then name on row 2. The third Esc
  // reaches field 1 with KEYCODE() Esc, and run() returns false.
  f.vt.keys("Enter Enter Esc Esc").check([&] { EXPECT_EQ(f.vt.cursor().row, 2); }).keys("Esc");
  EXPECT_FALSE(f.run());
}

TEST(Accept, UpCompletesAndGoesBack) {
  Form f;
  // Up completes the amount (7 is 700 hundredths) and moves back to the name, where "X" replaces
  // the old text.
  f.vt.keys("Enter").type("7").keys("Up").type("X").keys("Enter Enter Enter");
  EXPECT_TRUE(f.run());
  EXPECT_EQ(f.name, "X");
  EXPECT_EQ(f.amount, 700);
}

TEST(Accept, UpOnTheFirstFieldPassesTheInvisibleFieldAndComesBack) {
  Form f;
  // Up completes "A" and lands on field 1. Since its KEYCODE() is not Esc, the loop goes on and
  // field 2 is entered again, where "B" replaces "A".
  f.vt.type("A").keys("Up").type("B").keys("Enter Enter Enter");
  EXPECT_TRUE(f.run());
  EXPECT_EQ(f.name, "B");
}

TEST(Accept, CtrlEscLeavesAnEditedFormWithoutWriting) {
  Form f;
  f.vt.type("CHANGED").keys("Enter").type("99").keys("CtrlEsc");
  EXPECT_FALSE(f.run());
  // CtrlEsc makes next_field return 0 before the amount field is completed.
  EXPECT_EQ(f.name, "CHANGED");  // completed fields keep their values...
  EXPECT_EQ(f.amount, 1250);     // ...the one being edited is not copied
}

TEST(Accept, CtrlEnterCompletesTheWholeScreen) {
  Form f;
  // CtrlEnter UPDATEs "QUICK" and completes fields 3 to 5 in complete mode, so case 5 returns
  // true.
  f.vt.type("QUICK").keys("CtrlEnter");
  EXPECT_TRUE(f.run());
  EXPECT_EQ(f.name, "QUICK");
}

TEST(Accept, CtrlEnterStopsAtAFieldThatDoesNotFit) {
  Form f;
  // Complete mode stops at the date that cannot be read, beeping, with the cursor left on row 4.
  // The corrected date and Enter then finish the form.
  f.vt.keys("Enter Enter").type("99/99/99").keys("CtrlEnter")
      .check([&] {
        EXPECT_EQ(f.vt.beeps(), 1);
        EXPECT_EQ(f.vt.cursor().row, 4);  // stopped on the date
      })
      .type("01/02/99").keys("Enter");
  EXPECT_TRUE(f.run());
  EXPECT_EQ(f.date, *day_number(1999, 1, 2));
}

TEST(Accept, CompleteModeRunsEveryRemainingField) {
  VirtualTerminal vt;
  Ui ui(vt);
  std::string a, b;
  Window w(ui, Screen{.elements = {entry(), entry(1, 1, "S5", a), entry(2, 1, "S5", b), entry()}});
  vt.type("X").keys("CtrlEnter");
  std::vector<int> seen;
  // Complete mode still hands each remaining field to the procedure through next_field, in order.
  while (int f = w.next_field()) {
    seen.push_back(f);
    if (f == 4) break;
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(a, "X");
}

TEST(Accept, AlertedKeyEndsAcceptOnTheCurrentField) {
  VirtualTerminal vt;
  Ui ui(vt);
  std::string a = "ABC";
  Window w(ui, Screen{.elements = {entry(), entry(1, 1, "S5", a), entry()}});
  w.alert(key::F10);
  // Right only moves the cursor. F10 is alerted, so it ends ACCEPT on field 2 at once, and the
  // Enter is left for the next accept.
  vt.keys("Right F10 Enter");
  w.accept();
  w.accept();
  EXPECT_TRUE(w.alerted());
  EXPECT_EQ(w.field(), 2);
  EXPECT_EQ(w.keycode(), key::F10);
  // After an alerted end, the next ACCEPT starts on the same field. Its Enter is a completion, so
  // alerted() turns false.
  w.accept();  // the same field again
  EXPECT_EQ(w.field(), 2);
  EXPECT_FALSE(w.alerted());
  w.alert();
  // Clearing the alerts leaves KEYCODE() as it was.
  EXPECT_EQ(w.keycode(), key::Enter);
}

TEST(Accept, SelectChoosesTheNextField) {
  VirtualTerminal vt;
  Ui ui(vt);
  std::string a, b;
  Window w(ui, Screen{.elements = {entry(), entry(1, 1, "S5", a), entry(2, 1, "S5", b), entry()}});
  // Fields 1 and 2 are skipped, so the typed "B" goes into field 3.
  w.select(3);
  vt.type("B").keys("Enter");
  w.accept();
  EXPECT_EQ(w.field(), 3);
  EXPECT_EQ(b, "B");
}

TEST(Accept, PauseFieldTakesOneKey) {
  VirtualTerminal vt;
  Ui ui(vt);
  Window w(ui, Screen{.elements = {entry(), pause(5, 10, "Press Enter to Delete"), entry()}});
  // A pause field ends on any key. Here X brings FIELD() 2 with KEYCODE() X, and the field stays
  // reverse while it waits.
  vt.keys("X").check([&] { EXPECT_EQ(vt.attr(5, 10), reverse(attr(LightGray, Black))); }).keys("Enter");
  int passes = 0;
  while (int f = w.next_field()) {
    if (f == 2) {
      if (w.keycode() != key::Enter) {
        w.beep();
        // Reselecting field 2 makes the loop wait on the pause again, which the Enter then
        // completes.
        w.select(2);
        continue;
      }
      ++passes;
    }
    if (f == 3) break;
  }
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(vt.beeps(), 1);
}

TEST(Accept, SelectionBarMovesWithinItsRepeatGroup) {
  VirtualTerminal vt;
  Ui ui(vt);
  int row = 1;
  Window w(ui, Screen{.elements = {entry(), repeat(3, 1, 1, 0, {bar(5, 2, 20)}, &row)}});
  // Each Down moves the bar one repetition (one row) and writes the index variable. On the second
  // repetition, row 7 is reversed and row 5 is back to normal.
  vt.keys("Down Down").check([&] {
    EXPECT_EQ(vt.attr(7, 2), reverse(attr(LightGray, Black)));
    EXPECT_EQ(vt.attr(5, 2), attr(LightGray, Black));
  }).keys("Down");
  w.accept();
  w.accept();
  EXPECT_EQ(w.field(), 2);
  // A Down past the third repetition ends ACCEPT with FIELD() 2 and KEYCODE() Down, leaving the
  // index at 3.
  EXPECT_EQ(w.keycode(), key::Down);  // past the last row: the browse scrolls
  EXPECT_EQ(row, 3);
}

TEST(Accept, TextBlockEditsSeveralLines) {
  VirtualTerminal vt;
  Ui ui(vt);
  std::string memo;
  Window w(ui, Screen{.elements = {entry(), text_block(3, 1, 2, 5, memo), entry()}});
  // Enter moves to the block's second line and Tab completes the block. Each line is padded to the
  // block's five columns, as "AB   CD" shows.
  vt.type("AB").keys("Enter").type("CD").keys("Tab");
  w.accept();
  w.accept();
  EXPECT_EQ(w.field(), 2);
  EXPECT_EQ(memo, "AB   CD");
}

TEST(Accept, ScriptUsedUpFailsLoudly) {
  VirtualTerminal vt;
  Ui ui(vt);
  std::string a;
  Window w(ui, Screen{.elements = {entry(), entry(1, 1, "S5", a)}});
  // The first accept needs no key (the invisible field 1). The second waits on field 2 with
  // nothing scripted.
  w.accept();
  EXPECT_THROW(w.accept(), ScriptExhausted);
}

TEST(Accept, NoOpenScreenStopsTheProgram) {
  VirtualTerminal vt;
  Ui ui(vt);
  Window w(ui, Screen{.elements = {entry()}});
  // The Window object still exists, but its screen is closed, so ACCEPT stops the program.
  w.close();
  try {
    w.accept();
    FAIL() << "ACCEPT without an open screen went on";
  } catch (const ProgramStop& stop) {
    EXPECT_STREQ(stop.what(), "NO OPEN SCREEN");
  }
}

// ---- Other operations --------------------------------------------------------

TEST(Operations, ShowScrollBlank) {
  VirtualTerminal vt;
  Ui ui(vt);
  Window w(ui, Screen{.rows = 5, .cols = 10, .row = 1, .col = 1});
  w.show(1, 1, "ONE");
  w.show(2, 1, "TWO");
  w.show(3, 1, "THREE");
  // Scrolling rows 1 to 3 up by one drops "ONE" and leaves row 3 blank.
  w.scroll(1, 1, 3, 10, 1);
  ui.present();
  EXPECT_EQ(vt.text(1, 1, 5), "TWO  ");
  EXPECT_EQ(vt.text(2, 1, 5), "THREE");
  EXPECT_EQ(vt.text(3, 1, 5), "     ");
  // A scroll of -2 moves the rows down two, so row 1's "TWO" reaches row 3.
  w.scroll(1, 1, 3, 10, -2);
  ui.present();
  EXPECT_EQ(vt.text(3, 1, 5), "TWO  ");
  // Only the first two columns are blanked, so the "O" of "TWO" stays.
  w.blank(3, 1, 1, 2);
  ui.present();
  EXPECT_EQ(vt.text(3, 1, 5), "  O  ");
  w.blank();
  ui.present();
  EXPECT_EQ(vt.text(3, 1, 5), "     ");
}

TEST(Operations, RowAndColOfAField) {
  VirtualTerminal vt;
  Ui ui(vt);
  std::string a;
  Window w(ui, Screen{.rows = 10, .cols = 30, .row = 5, .col = 20, .elements = {entry(), entry(3, 7, "S5", a)}});
  // ROW and COL are relative to the window, so its position at (5, 20) does not change them.
  EXPECT_EQ(w.row(2), 3);
  EXPECT_EQ(w.col(2), 7);
}

TEST(Operations, SetcursorPlacesOrHidesTheCursor) {
  VirtualTerminal vt;
  Ui ui(vt);
  Window w(ui, Screen{.rows = 10, .cols = 30, .row = 5, .col = 20, .elements = {pause(1, 1, "")}});
  w.setcursor(2, 3);
  vt.check([&] {
    EXPECT_TRUE(vt.cursor().visible);
    // (2, 3) in a window at row 5, column 20 is screen row 5 + 2 - 1 = 6 and column 20 + 3 - 1 =
    // 22.
    EXPECT_EQ(vt.cursor().row, 6);
    EXPECT_EQ(vt.cursor().col, 22);
  }).keys("Enter");
  w.accept();
  w.setcursor();
  ui.present();
  EXPECT_FALSE(vt.cursor().visible);
}

TEST(Operations, KeyboardTellsAKeyIsWaiting) {
  VirtualTerminal vt;
  Ui ui(vt);
  EXPECT_FALSE(ui.keyboard());
  vt.keys("F2");
  EXPECT_TRUE(ui.keyboard());
}

TEST(Operations, ScreenAsTextSnapshot) {
  VirtualTerminal vt;
  Ui ui(vt);
  Window w(ui, Screen{.rows = 3, .cols = 12, .row = 2, .col = 3,
                      .elements = {text(1, 1, "┌──────────┐"), text(2, 1, "│  HELLO   │"), text(3, 1, "└──────────┘")}});
  ui.present();
  // The snapshot is one line per display row with blanks trimmed: the empty row 1, rows 2 to 4,
  // then 21 empty rows, 25 in all.
  EXPECT_EQ(vt.screen(),
            "\n"
            "  ┌──────────┐\n"
            "  │  HELLO   │\n"
            "  └──────────┘\n" + std::string(21, '\n'));
}

TEST(Accept, AWindowOpenedAfterEscDoesNotLeaveOnItsFirstField) {
  VirtualTerminal vt;
  Ui ui(vt);
  vt.keys("Esc");
  ui.read_key();  // the caller was left with Esc
  Window w(ui, Screen{.elements = {entry(), pause(2, 2, "GO"), entry()}});
  // An Esc read before the window opened is not its KEYCODE(). Otherwise the new form's field 1
  // would look like a request to leave.
  w.accept();
  EXPECT_EQ(w.field(), 1);
  EXPECT_NE(w.keycode(), key::Esc);
}

TEST(Accept, AKeyPutBackIsReadFirst) {
  VirtualTerminal vt;
  Ui ui(vt);
  vt.keys("B");
  EXPECT_FALSE(vt.pending() == 0);
  // The pushed-back key comes before the one waiting in the terminal, and keyboard() counts it
  // too.
  ui.push_back_key('A');
  EXPECT_TRUE(ui.keyboard());
  EXPECT_EQ(ui.read_key(), 'A');
  EXPECT_EQ(ui.read_key(), 'B');
  EXPECT_FALSE(ui.keyboard());
}

// A two-line selection bar, moved by the procedure through the group's
// index: the old rows get their colours back.
TEST(Accept, ABarMovedByTheProcedureLeavesNoColourBehind) {
  VirtualTerminal vt;
  Ui ui(vt);
  int row = 1;
  Element b = bar(2, 1, 10);
  b.rows = 2;
  // The repeat places the two-line bar at rows 2 to 3, 4 to 5 and 6 to 7, with the index in `row`.
  Window w(ui, Screen{.colour = attr(White, Blue), .elements = {repeat(3, 1, 2, 0, {b}, &row)}});
  w.alert(key::F2);
  vt.check([&] {
      EXPECT_EQ(vt.attr(2, 1), reverse(attr(White, Blue)));
      EXPECT_EQ(vt.attr(3, 10), reverse(attr(White, Blue)));
      EXPECT_EQ(vt.attr(4, 1), attr(White, Blue));
    }).keys("F2")
      .check([&] {
        EXPECT_EQ(vt.attr(2, 1), attr(White, Blue));
        EXPECT_EQ(vt.attr(3, 1), attr(White, Blue));
        EXPECT_EQ(vt.attr(6, 1), reverse(attr(White, Blue)));
        EXPECT_EQ(vt.attr(7, 10), reverse(attr(White, Blue)));
      })
      .keys("F2");
  w.accept();
  // The focus is taken off rows 2 and 3 before the index changes. Without this, changing the index
  // would leave the old rows in reverse.
  w.hide_focus();
  row = 3;
  // On the third repetition, rows 6 to 7 take the bar, and rows 2 to 3 show their normal colour.
  w.accept();
}

// ---- The virtual terminal ----------------------------------------------------

TEST(VirtualTerminal, KeysScriptedLaterAreNotSeenByKeyboardBeforeTheyAreRead) {
  VirtualTerminal vt;
  Ui ui(vt);
  // The keys after later() become pending only when the program reads and waits, not when
  // keyboard() looks.
  vt.keys("A").later().keys("B");
  EXPECT_TRUE(ui.keyboard());
  EXPECT_EQ(ui.read_key(), 'A');
  EXPECT_FALSE(ui.keyboard());  // B is typed only when the program waits
  EXPECT_EQ(ui.read_key(), 'B');
  EXPECT_EQ(vt.pending(), 0u);
}

}  // namespace
}  // namespace brax
