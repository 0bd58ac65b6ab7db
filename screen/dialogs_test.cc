/*
 * Tests the shared dialogs by feeding named keys into a VirtualTerminal, then checking what the
 * Globals hold, which beeps were made and whether any keys were left unread. Screen checks are
 * registered before the keys; once the call returns, the tests confirm the dialog has left the
 * screen.
 */
#include "screen/dialogs.h"

#include <gtest/gtest.h>

#include "screen/virtual_terminal.h"

namespace brax {
namespace {

TEST(SelectPr, TableOfChoices) {
  struct Case {
    PortMemory memory;
    const char* before;  // PrinterChoice from the last call
    const char* keys;
    const char* choice;  // PrinterChoice after
    const char* device;  // ReportDevice after ("OLD" = unchanged)
    int request;         // RequestCode after (7 = unchanged)
    bool print;          // what SELECT_PR returns: a port was chosen
  };
  // Each row gives the port memory, the keys typed and the expected results. The Clear rows show
  // that the old PrinterChoice is lost, even when Esc leaves.
  const Case cases[] = {
      {PortMemory::Keep, "TEXT", "Enter", "TEXT", "TEXT", 0, true},   // the highlight starts on the last port
      {PortMemory::Clear, "TEXT", "Enter", "LPT1", "LPT1", 0, true},  // cleared: the first port
      {PortMemory::Keep, "", "Right Right CtrlEnter", "LPT3", "LPT3", 0, true},
      // EXIT returns at once and prints nothing: the device stays.
      {PortMemory::Keep, "", "End Enter", "EXIT", "OLD", 7, false},
      {PortMemory::Keep, "LPT2", "Right Esc", "LPT2", "OLD", 7, false},  // Esc changes nothing
      {PortMemory::Clear, "LPT2", "Right Esc", "", "OLD", 7, false},
      {PortMemory::Keep, "LPT2", "CtrlEsc", "LPT2", "OLD", 7, false},
  };
  // Each case gets a fresh terminal and fresh Globals, so no highlight carries over between cases.
  for (const Case& c : cases) {
    VirtualTerminal vt;
    Ui ui(vt);
    Globals g;
    g.PrinterChoice = c.before;
    g.ReportDevice = "OLD";
    // The values 7 and "OLD" are sentinels that show whether SELECT_PR touched RequestCode and
    // ReportDevice.
    g.RequestCode = 7;
    vt.keys(c.keys);
    EXPECT_EQ(SELECT_PR(ui, g, c.memory), c.print) << c.keys;
    EXPECT_EQ(g.PrinterChoice, c.choice) << c.keys;
    EXPECT_EQ(g.ReportDevice, c.device) << c.keys;
    EXPECT_EQ(g.RequestCode, c.request) << c.keys;
    // A dialog that stops early or reads too far would leave keys pending or run out of them.
    EXPECT_EQ(vt.pending(), 0u) << c.keys;
  }
}

TEST(SelectPr, ShowsThePorts) {
  VirtualTerminal vt;
  Ui ui(vt);
  Globals g;
  vt.check([&] {
      const std::string s = vt.screen();
      EXPECT_NE(s.find("SELECT WHICH PORT"), std::string::npos);
      EXPECT_NE(s.find("LPT1  LPT2  LPT3  LPT4  TEXT  EXIT"), std::string::npos);
    }).keys("Enter");
  EXPECT_TRUE(SELECT_PR(ui, g, PortMemory::Keep));
  ui.present();
  // After SELECT_PR returns and the Ui presents, the port window must be gone.
  EXPECT_EQ(vt.screen().find("SELECT WHICH PORT"), std::string::npos);
}

TEST(Continue, YIsPreselectedAndEscKeepsIt) {
  struct Case {
    const char* keys;
    const char* answer;
  };
  // "n Enter" picks N by typing its letter. Esc and CtrlEsc keep the Y that CONTINUE sets on
  // entry.
  const Case cases[] = {{"Enter", "Y"}, {"Right Enter", "N"}, {"Right Esc", "Y"}, {"n Enter", "N"}, {"CtrlEsc", "Y"}};
  for (const Case& c : cases) {
    VirtualTerminal vt;
    Ui ui(vt);
    Globals g;
    // Starting from "N" proves that CONTINUE resets the answer to "Y" itself.
    g.ContinueAnswer = "N";  // from the last question
    vt.check([&] { EXPECT_NE(vt.screen().find("CONTINUE?"), std::string::npos); }).keys(c.keys);
    CONTINUE(ui, g);
    EXPECT_EQ(g.ContinueAnswer, c.answer) << c.keys;
    EXPECT_EQ(vt.pending(), 0u) << c.keys;
  }
}

TEST(Oops, OnlyEscOrEnterLeave) {
  for (const char* leave : {"Esc", "Enter"}) {
    VirtualTerminal vt;
    Ui ui(vt);
    vt.check([&] {
        const std::string s = vt.screen();
        EXPECT_NE(s.find("NO RECORDS TO PRINT, ADD SOME FIRST"), std::string::npos);
        EXPECT_NE(s.find("PRESS ESCAPE TO QUIT"), std::string::npos);
      }).keys("X Down").keys(leave);
    OOPS(ui);
    EXPECT_EQ(vt.beeps(), 2) << leave;
    EXPECT_EQ(vt.pending(), 0u);
  }
}

TEST(StopMessage, EnterGoesOnEscQuits) {
  VirtualTerminal vt;
  Ui ui(vt);
  vt.check([&] {
      const std::string s = vt.screen();
      EXPECT_NE(s.find("Error: DISK IS FULL Adding to PAYMENTS"), std::string::npos);
      EXPECT_NE(s.find("Press Esc to quit program, Enter to continue"), std::string::npos);
    }).keys("X Enter");
  EXPECT_TRUE(stop_message(ui, "Error: DISK IS FULL Adding to PAYMENTS"));
  // Only the "X" beeps; the Enter that follows returns true.
  EXPECT_EQ(vt.beeps(), 1);
  vt.keys("Esc");
  EXPECT_FALSE(stop_message(ui, "Error: DISK IS FULL Adding to PAYMENTS"));
  ui.present();
  EXPECT_EQ(vt.screen().find("Press Esc"), std::string::npos);
}

// Lines after the first say more (which file, what to change); long ones
// are wrapped at a space to the box.
TEST(StopMessage, FurtherLinesGoBelowTheMessage) {
  VirtualTerminal vt;
  Ui ui(vt);
  // The third part, 40 a's, a space, 40 b's and " WRAPPED", is 89 bytes, above the 76 that fit.
  // The last space within 76 is at 40, so the a's make one line and the remaining 48 bytes make
  // the next.
  const std::string a(40, 'a'), b(40, 'b');
  vt.check([&] {
      const std::string s = vt.screen();
      const size_t first = s.find("Cannot Share PAYMENTS.DAT - Error: ACCESS DENIED");
      const size_t second = s.find("SECOND LINE");
      const size_t third = s.find(a);
      const size_t wrapped = s.find(b + " WRAPPED");
      const size_t prompt = s.find("Press Esc to quit program, Enter to continue");
      EXPECT_TRUE(first < second && second < third && third < wrapped && wrapped < prompt) << s;
      // The a's and the b's must not share a line.
      EXPECT_EQ(s.find(a + " " + b), std::string::npos) << s;  // cut at the space
    }).keys("Esc");
  EXPECT_FALSE(stop_message(ui, "Cannot Share PAYMENTS.DAT - Error: ACCESS DENIED\nSECOND LINE\n" + a + " " + b +
                                    " WRAPPED"));
}

}  // namespace
}  // namespace brax
