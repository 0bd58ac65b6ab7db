/*
 * Tests the help viewer on a virtual terminal: topic parsing, F1 opening and scrolling the current
 * screen's topic, the two message boxes, which topic a window without one uses, and the contents
 * of the help file shipped in data/. Each test writes its help file to its own temporary
 * directory, which is removed when the test ends.
 */
#include "screen/help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "screen/virtual_terminal.h"
#include "screen/window.h"

namespace brax {
namespace {

namespace fs = std::filesystem;

// A help file in a fresh directory.
struct HelpDir {
  fs::path dir;
  explicit HelpDir(const std::string& text) {
    // The process id and the test name keep apart the directories of concurrent runs and of
    // separate tests.
    dir = fs::temp_directory_path() / ("braxhelp-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    std::ofstream(dir / "CLAIM.HLP") << text;
  }
  ~HelpDir() { fs::remove_all(dir); }
  std::string file() const { return (dir / "CLAIM.HLP").string(); }
};

// A comment line comes before the first topic; it is followed by a FORM topic of 30 numbered lines
// with two blank lines after them, which parse_help drops, and a second topic, OTHER.
std::string long_topic() {
  std::string t = "comment line\n@FORM The test form\n";
  for (int i = 1; i <= 30; ++i) t += "line " + std::to_string(i) + "\n";
  t += "\n\n@OTHER Other\nother text\n";
  return t;
}

TEST(HelpFile, ParsesTopics) {
  auto topics = parse_help("ignored\n@KEYS Keys and aliases\n  Enter\tdone\n\n@X\nx ─\n\n");
  ASSERT_EQ(topics.size(), 2u);
  EXPECT_EQ(topics[0].name, "KEYS");
  EXPECT_EQ(topics[0].title, "Keys and aliases");
  // The tab after the 7 characters of "  Enter" becomes one space, and the trailing blank line of
  // each topic is gone.
  EXPECT_EQ(topics[0].lines, (std::vector<std::string>{"  Enter done"}));
  EXPECT_EQ(topics[1].name, "X");
  EXPECT_EQ(topics[1].lines, (std::vector<std::string>{"x \xC4"}));  // ─ in code page 437
}

struct HelpScreen {
  VirtualTerminal vt;
  Ui ui{vt};
  std::string a = "VALUE";
  void run(const std::string& topic) {
    // The keys are queued on the terminal before run is called; the 10-wide field holding "VALUE"
    // is checked after help closes, to show that the screen below was restored.
    Window w(ui, Screen{.help = topic, .elements = {entry(), entry(5, 5, "S10", a)}});
    w.display();
    w.accept();
    w.accept();
  }
};

TEST(Help, F1ShowsTheScreensTopicAndEscLeaves) {
  HelpDir d(long_topic());
  HelpScreen h;
  h.ui.help(d.file());
  h.vt.keys("F1")
      .check([&] {
        const std::string s = h.vt.screen();
        EXPECT_NE(s.find("The test form"), std::string::npos);
        EXPECT_NE(s.find("line 1 "), std::string::npos);
        EXPECT_NE(s.find("line 19"), std::string::npos);
        EXPECT_EQ(s.find("line 20"), std::string::npos);
      })
      .keys("Down Down")
      .check([&] {
        const std::string s = h.vt.screen();
        EXPECT_EQ(s.find("line 2 "), std::string::npos);
        EXPECT_NE(s.find("line 21"), std::string::npos);
      })
      .keys("End")
      .check([&] { EXPECT_NE(h.vt.screen().find("line 30"), std::string::npos); })
      .keys("Esc")
      .check([&] {
        // Once Esc is pressed no help text remains, and the field behind the help window is drawn
        // again at its full width.
        EXPECT_EQ(h.vt.screen().find("line"), std::string::npos);
        EXPECT_EQ(h.vt.text(5, 5, 10), "VALUE     ");
      })
      .keys("Enter");
  // The lower-case "form" finds the FORM topic.
  h.run("form");  // topic names ignore case
  // Every queued key was consumed.
  EXPECT_EQ(h.vt.pending(), 0u);
}

TEST(Help, MissingFile) {
  HelpScreen h;
  h.ui.help("/nonexistent/CLAIM.HLP");
  h.vt.keys("F1").check([&] { EXPECT_NE(h.vt.screen().find("Help file cannot be found"), std::string::npos); })
      .keys("Enter Enter");
  h.run("FORM");
}

TEST(Help, MissingTopic) {
  HelpDir d(long_topic());
  HelpScreen h;
  h.ui.help(d.file());
  h.vt.keys("F1")
      .check([&] { EXPECT_NE(h.vt.screen().find("No help for this topic can be found"), std::string::npos); })
      .keys("Esc Enter");
  h.run("NOSUCH");
}

// A window without a topic of its own shows the program's general topic,
// never the topic of the screen below it.
TEST(Help, AWindowWithoutATopicShowsTheProgramsGeneralTopic) {
  HelpDir d(long_topic());
  VirtualTerminal vt;
  Ui ui(vt);
  // FORM becomes the program's general topic, used by any window whose Screen names no help topic.
  ui.help(d.file(), "FORM");
  Window base(ui, Screen{.help = "OTHER"});
  EXPECT_EQ(ui.help_topic(), "OTHER");
  Window pop(ui, Screen{.rows = 3, .cols = 10, .elements = {pause(1, 1, "")}});
  // The popup names no topic, so it reports the general FORM topic and not the OTHER topic of the
  // window below it.
  EXPECT_EQ(ui.help_topic(), "FORM");
  vt.keys("F1")
      .check([&] {
        EXPECT_EQ(vt.screen().find("other text"), std::string::npos);
        EXPECT_NE(vt.screen().find("line 1"), std::string::npos) << vt.screen();
      })
      .keys("Esc Enter");
  pop.accept();
}

// The shipped help file: every topic the screens of screen/ name, lines
// that fit the help window, and every key alias in KEYS.
TEST(Help, ShippedFileHasTheTopicsOfTheScreens) {
  // The build supplies the source directory as a macro.
  const char* src = BRAXEN_SOURCE_DIR_PATH;
  std::ifstream in(fs::path(src) / "data" / "CLAIM.HLP");
  ASSERT_TRUE(in);
  std::stringstream ss;
  ss << in.rdbuf();
  const auto topics = parse_help(ss.str());
  for (const char* name : {"KEYS", "DEMO", "DEMOFORM", "KEYTEST", "PORT", "NOPRINT"}) {
    bool found = false;
    for (const HelpTopic& t : topics) found = found || t.name == name;
    EXPECT_TRUE(found) << name;
  }
  for (const HelpTopic& t : topics) {
    EXPECT_FALSE(t.lines.empty()) << t.name;
    // 68 is the text width of the help window, so a longer line would be cut off when shown.
    for (const std::string& line : t.lines) EXPECT_LE(line.size(), 68u) << t.name << ": " << line;
    for (char c : t.title + t.name) EXPECT_NE(c, '?') << t.name;
  }
  std::string keys;
  for (const HelpTopic& t : topics)
    if (t.name == "KEYS")
      for (const std::string& line : t.lines) keys += line + "\n";
  // Each alias that the key decoder applies must be documented in KEYS.
  for (const char* alias : {"Ctrl+J", "Ctrl+Q", "Esc Esc", "Ctrl+Enter", "Ctrl+Esc", "F1"})
    EXPECT_NE(keys.find(alias), std::string::npos) << alias;
}

}  // namespace
}  // namespace brax
