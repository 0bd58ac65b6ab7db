#include <gtest/gtest.h>

#include <filesystem>

#include "pelvoran/program.h"
#include "record/test_util.h"
#include "screen/virtual_terminal.h"

namespace brax {
namespace {

using testing::TempDir;

// A PELVORAN run on a virtual terminal over a shop of a few payments and a
// setup record with `password`.
struct Shop {
  explicit Shop(const std::string& password, int payments = 3) {
    Store s = testing::test_store(dir.path());
    File set(s, SET::DEF), pay(s, PAY::DEF);
    EXPECT_TRUE(set.create().ok() && set.share().ok());
    set.rec.clear();
    set.rec.set_text(SET::COMPANY, "BRAXEN TV");
    set.rec.set_text(SET::STRING, password);
    EXPECT_TRUE(set.add().ok());
    EXPECT_TRUE(pay.create().ok() && pay.share().ok());
    for (int i = 0; i < payments; ++i) {
      pay.rec.clear();
      pay.rec.set_text(PAY::CUSTOMER, "CUSTOMER " + std::to_string(i));
      EXPECT_TRUE(pay.add().ok());
    }
  }
  int start() { return run_pelvoran(vt, dir.path()); }
  TempDir dir;
  VirtualTerminal vt;
};

bool menu_shown(const VirtualTerminal& vt) { return vt.screen().find("CURRENT DEPOSIT RECORD") != std::string::npos; }

TEST(PelvoranStart, PasswordPaths) {
  struct Case {
    const char* password;  // in the setup record
    const char* typed;     // keys
    bool menu;
  };
  const Case cases[] = {
      {"", "Enter", true},                     // a blank password: Enter at once
      {"SECRET", "S E C R E T Enter", true},   // shorter than seven: Enter ends it
      {"ABCDEFG", "A B C D E F G", true},      // seven characters need no Enter
      {"SECRET", "S E C R E X Enter", false},  // wrong: the program ends
      {"SECRET", "Esc", false},
      {"SECRET", "S E CtrlEsc", false},
      {"SECRET", "X Y Z Backspace S E C R E T Enter", true},  // Backspace starts again
      {"secret", "S E C R E T Enter", false},  // letter case counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.password) + " / " + c.typed);
    Shop r(c.password);
    bool shown = false;
    r.vt.keys(c.typed);
    if (c.menu) r.vt.check([&] { shown = menu_shown(r.vt); }).keys("End Enter");
    // A wrong password ends with status 1 and says so; leaving with Esc
    // is no failure.
    const bool wrong = !c.menu && std::string(c.typed).find("Enter") != std::string::npos;
    std::string message;
    EXPECT_EQ(run_pelvoran(r.vt, r.dir.path(), &message), wrong ? 1 : 0);
    EXPECT_EQ(message, wrong ? "wrong password" : "");
    EXPECT_EQ(shown, c.menu);
    EXPECT_EQ(r.vt.pending(), 0u);
  }
}

TEST(PelvoranStart, PasswordWindowShowsStarsAndStartsOverOnBackspace) {
  Shop r("SECRET");
  r.vt.keys("A B C")
      .check([&] {
        const std::string s = r.vt.screen();
        EXPECT_NE(s.find("PASSWORD :***"), std::string::npos) << s;
        EXPECT_EQ(s.find("ABC"), std::string::npos);
      })
      .keys("Backspace")
      .check([&] { EXPECT_NE(r.vt.screen().find("PASSWORD :   "), std::string::npos); })
      .keys("Esc");
  EXPECT_EQ(r.start(), 0);
}

TEST(PelvoranStart, MainMenuShowsTheShopNameCentredOverThePattern) {
  Shop r("");
  r.vt.keys("Enter")
      .check([&] {
        EXPECT_EQ(r.vt.row(1).substr(0, 17), "BRAXENTOLVIRAD # ");
        EXPECT_EQ(r.vt.row(2).substr(0, 16), "RAXENTOLVIRAD # ");
        EXPECT_EQ(r.vt.row(18).substr(0, 17), "BRAXENTOLVIRAD # ");
        EXPECT_EQ(r.vt.text(4, 29, 25), "        BRAXEN TV        ");
        EXPECT_EQ(r.vt.text(6, 35, 14), " DEPOSIT DATA ");
        EXPECT_EQ(r.vt.text(22, 39, 4), "QUIT");
        EXPECT_EQ(r.vt.text(3, 28, 1), "╔");
        EXPECT_EQ(r.vt.text(8, 29, 25), "  CURRENT DEPOSIT RECORD ");  // the box hides the pattern
        EXPECT_EQ(r.vt.attr(8, 29), attr(White, Blue));
      })
      .keys("Enter")  // CURRENT DEPOSIT RECORD, then back
      .keys("Esc")
      .check([&] { EXPECT_EQ(r.vt.text(4, 29, 25), "        BRAXEN TV        "); })
      .keys("Esc");
  EXPECT_EQ(r.start(), 0);
}

TEST(PelvoranStart, NoPaymentsShowsTheNoticeAndEnds) {
  Shop r("", 0);
  bool notice = false;
  r.vt.keys("Enter").check([&] { notice = r.vt.screen().find("NO RECORDS") != std::string::npos; }).keys("Enter");
  EXPECT_EQ(r.start(), 0);
  EXPECT_TRUE(notice);
  EXPECT_EQ(r.vt.pending(), 0u);
}

TEST(PelvoranStart, MissingPaymentsFileStopsAtStartUp) {
  TempDir dir;
  VirtualTerminal vt;
  bool shown = false;
  vt.check([&] {
      shown = vt.screen().find("Cannot Create PAYMENTS.DAT - Error: NO CREATE ATTRIBUTE") != std::string::npos;
    })
      .keys("Enter")  // Enter shows the message again
      .check([&] { EXPECT_NE(vt.screen().find("Press Esc to quit program"), std::string::npos); })
      .keys("Esc");
  // The line left for standard error says what to do.
  std::string said;
  try {
    run_pelvoran(vt, dir.path());
  } catch (const ProgramStop& stop) {
    said = stop.what();
  }
  EXPECT_NE(said.find("Cannot Create PAYMENTS.DAT - Error: NO CREATE ATTRIBUTE. Start pelvoran in the shop's data "
                      "directory; for a demo shop run 'braxdata demo DIR'"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find('\n'), std::string::npos);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(std::filesystem::exists(dir.file("SETUP.DAT")));
}

// F1 on the main menu, which names no topic, shows PELVORAN's general
// help, not the topic of the password window under it.
TEST(PelvoranStart, F1OnTheMainMenuShowsTheProgramsHelp) {
  Shop r("");
  Pelvoran p(r.vt, r.dir.path());
  ASSERT_TRUE(p.PAY.share().ok() && p.SET.share().ok());
  p.ui.help(std::string(BRAXEN_SOURCE_DIR_PATH) + "/data/CLAIM.HLP", "PELVORAN");
  r.vt.keys("Enter F1")
      .check([&] {
        EXPECT_NE(r.vt.screen().find("PELVORAN: payments and bank deposits"), std::string::npos) << r.vt.screen();
        EXPECT_EQ(r.vt.screen().find("The PELVORAN password"), std::string::npos);
      })
      .keys("Esc Esc");
  DEPOSITED(p);
  EXPECT_EQ(r.vt.pending(), 0u);
}

}  // namespace
}  // namespace brax
