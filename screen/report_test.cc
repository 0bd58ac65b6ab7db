#include "screen/report.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "record/field.h"
#include "record/test_util.h"

namespace brax {
namespace {

using testing::TempDir;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Sets an environment variable for one test.
struct Setting {
  std::string name;
  Setting(std::string n, const std::string& value) : name(std::move(n)) { ::setenv(name.c_str(), value.c_str(), 1); }
  ~Setting() { ::unsetenv(name.c_str()); }
};

// ---- Sections and fields ----------------------------------------------------

TEST(Section, FieldsGetRoomBeforeTheLineEnd) {
  TempDir dir;
  Globals g;
  g.printing.dir = dir.path();
  g.ReportDevice = "TEXT";
  std::string name = "SMITH";
  // Columns count after a carriage return that opens a line of text.
  const Section s("\n\rAB\r\n\f", {copy_field(2, 6, 8, name), copy_field(3, 3, 2, name), copy_field(1, 2, 1, name)});
  EXPECT_EQ(s.line_feeds(), 2);
  Report r(g, {});
  r.print(s).ignore();
  r.close().ignore();
  EXPECT_EQ(slurp(dir.file("TEXT")), std::string(" S\n\rAB   SMITH   \r\n  SM\f"));
}

TEST(Section, TextIsCodePage437AndControlCharactersStay) {
  const Section s("─═│\r\n\f");
  EXPECT_EQ(s.text(), std::string("\xC4\xCD\xB3\r\n\f"));
}

TEST(NumberTemplate, TableOfValues) {
  struct Case {
    const char* tmpl;
    int64_t value;
    const char* shown;
  };
  const Case cases[] = {
      {"#,###.##", 123456, "1,234.56"},  {"#,###.##", 5, "    0.05"},   {"####.##", 0, "   0.00"},
      {"-####.##", -1250, "  -12.50"},   {"-####.##", 99999, "  999.99"}, {"###", 7, "  7"},
      {"###,###", 1234, "  1,234"},      {"####.##", 1000000, "#######"},  // too wide
  };
  for (const Case& c : cases) {
    auto p = number_template(c.tmpl);
    ASSERT_TRUE(p) << c.tmpl;
    EXPECT_EQ(p->format(c.value), c.shown) << c.tmpl << " " << c.value;
  }
  for (const char* bad : {"", "#.", "abc", "##-#"}) EXPECT_FALSE(number_template(bad)) << bad;
}

// A total kept in cents shown to one decimal is rounded, not cut.
TEST(PictureField, AVariableWithMorePlacesIsRoundedToThePicture) {
  struct Case {
    int64_t held;  // in units of 10^-2
    const char* shown;
  };
  const Case cases[] = {
      {123456, "1,234.6"}, {123444, "1,234.4"}, {123445, "1,234.5"}, {5, "    0.1"}, {4, "    0.0"}, {-5, "   -0.1"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Globals g;
    g.printing.dir = dir.path();
    g.ReportDevice = "TEXT";
    int64_t total = c.held;
    Report r(g, {});
    r.print(Section("\r\n", {picture_field(1, 1, "#,###.#", total, 2)})).ignore();
    r.close().ignore();
    EXPECT_EQ(slurp(dir.file("TEXT")), std::string(c.shown) + "\r\n") << c.held;
  }
}

// A printed number too large for its template widens to the left, over
// the blanks or text before it, and is never printed as "#####".
TEST(PictureField, ANumberTooLargeWidensToTheLeft) {
  struct Case {
    const char* line;    // the section's text before the field at column 11
    const char* tmpl;
    int64_t value;
    const char* printed;
  };
  const Case cases[] = {
      {"TOTAL", "##,###.##", 123456789, "TOTAL  1,234,567.89"},  // into the blanks
      {"TOTAL", "##,###.##", 100000000, "TOTAL  1,000,000.00"},
      {"TOTAL", "##,###.##", 99999999, "TOTAL    999,999.99"},
      {"TOTAL", "##,###.##", 9999999, "TOTAL     99,999.99"},  // fits: as before
      {"", "####.##", 1234567, "         12345.67"},
      {"", "-####.##", -12345678, "        -123456.78"},
      {"TOTALS:", "####.##", 1234567890, "TOTALS12345678.90"},  // over the text when it must
  };
  for (const Case& c : cases) {
    TempDir dir;
    Globals g;
    g.printing.dir = dir.path();
    g.ReportDevice = "TEXT";
    int64_t total = c.value;
    Report r(g, {});
    r.print(Section(std::string(c.line) + "\r\n", {picture_field(1, 11, c.tmpl, total)})).ignore();
    r.close().ignore();
    std::string printed = slurp(dir.file("TEXT"));
    printed.erase(printed.find_last_not_of(" \r\n") + 1);
    EXPECT_EQ(printed, c.printed) << c.tmpl << " " << c.value;
  }
}

TEST(Columns, PiecesStartAtTheirColumns) {
  EXPECT_EQ(columns({{3, "AB"}, {8, "C"}}), "  AB   C");
  EXPECT_EQ(columns({{1, "ABC"}, {2, "D"}}), "ABCD");      // no room: right after
  EXPECT_EQ(columns({{2, "──┐"}, {6, "x"}}), " ──┐ x");  // characters, not bytes
}

TEST(Report, FieldsAreFilledAtEachPrintAndSlotsKeepTheirValues) {
  TempDir dir;
  Globals g;
  g.printing.dir = dir.path();
  g.ReportDevice = "TEXT";
  std::string name;
  int32_t date = *day_number(1995, 7, 4);
  int64_t amount = 0;
  const Section line("\r\n", {copy_field(1, 1, 5, name), picture_field(1, 7, "D", date),
                              picture_field(1, 16, "####.##", amount), slot_field(1, 24, 4, "NOTE"),
                              slot_field(1, 29, "###", "N")});
  Report r(g, {});
  r.set("NOTE", "ONCE");
  r.set("N", int64_t(12));
  name = "ABCDEFG";
  amount = 1250;
  r.print(line).ignore();
  name = "X";
  amount = 0;
  date = 0;
  r.print(line).ignore();
  r.close().ignore();
  EXPECT_EQ(slurp(dir.file("TEXT")),
            "ABCDE 07/04/95   12.50 ONCE  12\r\n"
            "X                 0.00 ONCE  12\r\n");
}

// ---- Paging ------------------------------------------------------------------

struct Paging {
  TempDir dir;
  Globals g;
  int64_t n = 0;
  Section header{"PAGE   \r\n\r\n", {picture_field(1, 6, "###", g.ReportPage)}};
  Section footer{"\r\nEND\r\n\f"};
  Section detail{"\r\n", {picture_field(1, 1, "###", n)}};
  Paging() {
    g.printing.dir = dir.path();
    g.ReportDevice = "TEXT";
  }
  std::string out() { return slurp(dir.file("TEXT")); }
  static std::string line(int i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%3d\r\n", i);
    return buf;
  }
  static std::string head(int page) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "PAGE %3d\r\n\r\n", page);
    return buf;
  }
};

// Page length 54, a 2-line header, one-line details: a page holds the
// header and 54 details; the 55th first ends the page (carriage return,
// footer with its form feed) and starts the next one with its header.
TEST(Paging, TheFiftyFifthDetailStartsThePage) {
  Paging p;
  Report r(p.g, {.page_length = 54, .header = p.header, .footer = p.footer});
  r.open().ignore();
  EXPECT_EQ(p.g.ReportLine, 3);
  EXPECT_EQ(p.g.ReportPage, 1);
  for (p.n = 1; p.n <= 54; ++p.n) r.print(p.detail).ignore();
  EXPECT_EQ(p.g.ReportLine, 57);
  EXPECT_EQ(p.g.ReportPage, 1);
  r.print(p.detail).ignore();  // the 55th
  EXPECT_EQ(p.g.ReportPage, 2);
  EXPECT_EQ(p.g.ReportLine, 4);
  r.close().ignore();

  std::string want = Paging::head(1);
  for (int i = 1; i <= 54; ++i) want += Paging::line(i);
  want += "\r\r\nEND\r\n\f";  // nothing to pad: the page is full
  want += Paging::head(2) + Paging::line(55);
  want += "\r" + std::string(53, '\n') + "\r\nEND\r\n\f";  // the last page padded to 54 lines
  EXPECT_EQ(p.out(), want);
  EXPECT_EQ(p.g.ReportLine, 4 + 53 + 2);
}

TEST(Paging, ASectionTooBigForTheRestOfThePageMovesOn) {
  Paging p;
  const Section three("a\r\nb\r\nc\r\n");
  Report r(p.g, {.page_length = 4, .header = p.header, .footer = p.footer});
  r.print(p.detail).ignore();  // opens the report
  r.print(p.detail).ignore();
  r.print(three).ignore();     // 2 + 3 > 4
  r.close().ignore();
  EXPECT_EQ(p.out(), Paging::head(1) + "  0\r\n  0\r\n" + "\r\n\n" + "\r\nEND\r\n\f" + Paging::head(2) +
                         "a\r\nb\r\nc\r\n" + "\r\n" + "\r\nEND\r\n\f");
}

TEST(Paging, NoPagingAndNoFooterPrintsOnlyTheSections) {
  Paging p;
  Report r(p.g, {.page_length = 0, .header = p.header});
  for (p.n = 1; p.n <= 3; ++p.n) r.print(p.detail).ignore();
  r.close().ignore();
  EXPECT_EQ(p.out(), Paging::head(1) + Paging::line(1) + Paging::line(2) + Paging::line(3));
}

// ---- Destinations ------------------------------------------------------------

TEST(Destination, DeviceNames) {
  ::unsetenv("BRAXEN_LPT1");
  ::unsetenv("BRAXEN_PRN");
  Setting lpt2("BRAXEN_LPT2", "|  lp -d shop -o raw");
  struct Case {
    const char* device;
    bool standard;
    Target::Kind kind;
    const char* name;
    const char* where;
    bool append;
  };
  const Case cases[] = {
      {"LPT1", false, Target::Kind::Device, "LPT1", "/dev/lp0", false},
      {"+lpt4:   ", false, Target::Kind::Device, "LPT4", "/dev/lp3", true},
      {"LPT2", false, Target::Kind::Command, "LPT2", "lp -d shop -o raw", false},
      {"", false, Target::Kind::Command, "PRN", "lp -o raw", false},
      {"PRN", false, Target::Kind::Command, "PRN", "lp -o raw", false},
      {"TEXT", false, Target::Kind::File, "TEXT", "/shop/TEXT", false},
      {"+TEXT", false, Target::Kind::File, "TEXT", "/shop/TEXT", true},
      {"+TEXT", true, Target::Kind::Command, "PRN", "lp -o raw", true},  // declared without a device
      {"LPT5", false, Target::Kind::File, "LPT5", "/shop/LPT5", false},
  };
  for (const Case& c : cases) {
    const Target t = resolve_device(c.device, "/shop", c.standard);
    EXPECT_EQ(t.kind, c.kind) << c.device;
    EXPECT_EQ(t.name, c.name) << c.device;
    EXPECT_EQ(t.where, c.where) << c.device;
    EXPECT_EQ(t.append, c.append) << c.device;
  }
}

// The title report starts TEXT anew; the listing with "+" appends to it.
TEST(Destination, PlusAppendsToText) {
  TempDir dir;
  std::ofstream(dir.file("TEXT")) << "OLD REPORT\n";
  Globals g;
  g.printing.dir = dir.path();
  g.ReportDevice = "TEXT";
  {
    Report title(g, {.page_length = 58});
    title.print(Section("\n\nTITLE\r")).ignore();
    title.close().ignore();
  }
  g.ReportDevice = "+TEXT";
  Report listing(g, {.header = Section("HEAD\r\n")});
  listing.print(Section("LINE\r\n")).ignore();
  listing.close().ignore();
  EXPECT_EQ(slurp(dir.file("TEXT")), "\n\nTITLE\rHEAD\r\nLINE\r\n");
  EXPECT_EQ(end_printing(g), "");
}

// A report file is written in blocks: a listing far longer than one
// block, a report that ends without CLOSE, and a report appended after
// them all reach the file whole and in order.
TEST(Destination, ALongListingReachesTheFileWholeAndInOrder) {
  TempDir dir;
  Globals g;
  g.printing.dir = dir.path();
  g.ReportDevice = "TEXT";
  std::string expected;
  int64_t n = 0;
  const Section line(std::string(34, '.') + "\r\n", {picture_field(1, 1, "######", n)});
  {
    Report listing(g, {.page_length = 50, .header = Section("HEAD\r\n"), .footer = Section("\f")});
    for (n = 1; n <= 5000; ++n) listing.print(line).ignore();
    listing.close().ignore();
  }
  for (int i = 1; i <= 5000; ++i) {
    if (i % 50 == 1) expected += "HEAD\r\n";
    const std::string digits = std::to_string(i);
    expected += std::string(6 - digits.size(), ' ') + digits + std::string(28, '.') + "\r\n";
    if (i % 50 == 0) expected += "\r\f";  // the last one by CLOSE
  }
  g.ReportDevice = "+TEXT";
  {
    Report unclosed(g, {});
    unclosed.print(Section("NOT CLOSED\r\n")).ignore();
  }
  {
    Report last(g, {});
    last.print(Section("LAST\r\n")).ignore();
    last.close().ignore();
  }
  expected += "NOT CLOSED\r\nLAST\r\n";
  const std::string got = slurp(dir.file("TEXT"));
  const auto [at, _] = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "first difference at byte " << (at - got.begin()) << ": "
                               << got.substr(size_t(at - got.begin()), 40);
  EXPECT_EQ(end_printing(g), "");
}

// TEXT is made like the data files: the stations' group may write it the
// next time, whatever the umask of the user who printed first.
TEST(Destination, TextIsMadeForEveryStationOfTheGroup) {
  TempDir dir;
  Globals g;
  g.printing.dir = dir.path();
  g.ReportDevice = "TEXT";
  const mode_t old = ::umask(077);
  {
    Report r(g, {});
    r.print(Section("LINE\r\n")).ignore();
    r.close().ignore();
  }
  ::umask(old);
  EXPECT_EQ(std::filesystem::status(dir.file("TEXT")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::group_write);
  EXPECT_EQ(end_printing(g), "");
}

// A print command receives the exact bytes, title and appended listing in
// one job (a second job would have started the file again).
TEST(Destination, PrintCommandGetsTheBytesAsOneJob) {
  TempDir dir;
  Setting lpt("BRAXEN_LPT2", "|cat > " + dir.file("job"));
  Globals g;
  g.ReportDevice = "LPT2";
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(char(c));
  {
    Report title(g, {});
    title.print(Section("\r")).ignore();
    title.close().ignore();
  }
  g.ReportDevice = "+LPT2";
  {
    Report listing(g, {.footer = Section("\f")});
    ReportField f = copy_field(1, 1, int(all.size()), Var::text_fn([&] { return all; }));
    listing.print(Section("\r\n", {f})).ignore();
    listing.close().ignore();
  }
  EXPECT_EQ(end_printing(g), "");
  std::string want = "\r" + all + "\r\n" + "\r" + "\f";
  EXPECT_EQ(slurp(dir.file("job")), want);
}

// ---- Failures -----------------------------------------------------------------

TEST(DestinationFailure, DeviceThatCannotBeOpenedCountsOnWithoutOutput) {
  TempDir dir;
  Setting lpt("BRAXEN_LPT3", dir.file("no-such-dir/lp"));
  Globals g;
  g.ReportDevice = "LPT3";
  Report r(g, {.page_length = 2, .header = Section("H\r\n")});
  EXPECT_EQ(r.open().code(), kFileNotFound);
  for (int i = 0; i < 5; ++i) r.print(Section("x\r\n")).ignore();
  EXPECT_EQ(g.ReportPage, 3);  // the run goes on as if printing
  r.close().ignore();
  EXPECT_EQ(r.status().code(), kFileNotFound);
  const std::string failure = end_printing(g);
  EXPECT_EQ(failure.rfind("LPT3 (" + dir.file("no-such-dir/lp") + "): FILE NOT FOUND", 0), 0u) << failure;
  EXPECT_EQ(end_printing(g), "");  // reported once
}

TEST(DestinationFailure, PrintCommandThatFails) {
  struct Case {
    const char* command;
    size_t bytes;
    const char* failure;
  };
  const Case cases[] = {
      {"|cat >/dev/null; exit 3", 10, "LPT1 (|cat >/dev/null; exit 3): PRINT COMMAND FAILED (EXIT STATUS 3)"},
      // Ends without reading: the writes fail, the program goes on.
      {"|true", 1 << 20, "LPT1 (|true): DISK READ OR WRITE FAILED"},
      {"|", 10, "LPT1 (|): NO PRINT COMMAND"},
  };
  for (const Case& c : cases) {
    Setting lpt("BRAXEN_LPT1", c.command);
    Globals g;
    g.ReportDevice = "LPT1";
    Report r(g, {});
    const std::string big(c.bytes, 'x');
    r.print(Section("\r\n", {copy_field(1, 1, int(big.size()), Var::text_fn([&] { return big; }))})).ignore();
    r.close().ignore();
    const std::string failure = end_printing(g);
    EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << c.command << ": " << failure;
  }
}

TEST(DestinationFailure, DiskFullEndsThePrintAndIsKept) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Setting lpt("BRAXEN_LPT4", "/dev/full");
  Globals g;
  g.ReportDevice = "LPT4";
  Report r(g, {});
  EXPECT_EQ(r.print(Section("x\r\n")).code(), kDiskFull);
  r.close().ignore();
  EXPECT_EQ(end_printing(g).rfind("LPT4 (/dev/full): DISK IS FULL", 0), 0u);
}

// A link named TEXT in the data directory is refused; the file it points
// to is left alone.
TEST(Destination, ALinkStandingForTextIsRefused) {
  TempDir dir;
  {
    std::ofstream(dir.file("PRECIOUS")) << "keep me";
  }
  ASSERT_EQ(::symlink(dir.file("PRECIOUS").c_str(), dir.file("TEXT").c_str()), 0);
  Globals g;
  g.printing.dir = dir.path();
  g.ReportDevice = "TEXT";
  Report r(g, {});
  EXPECT_FALSE(r.open().ok());
  EXPECT_NE(r.failure().find("TEXT IS A LINK TO ANOTHER FILE - NOT WRITTEN"), std::string::npos) << r.failure();
  r.print(Section("LINE\r\n", {})).ignore();
  r.close().ignore();
  EXPECT_EQ(slurp(dir.file("PRECIOUS")), "keep me");
}

// A large TEXT of an earlier run is replaced whole: the new report, and
// nothing of the old one after it.
TEST(Destination, ALargeEarlierTextIsReplacedWhole) {
  TempDir dir;
  {
    std::ofstream(dir.file("TEXT")) << std::string(3 << 20, 'x');
  }
  Globals g;
  g.printing.dir = dir.path();
  g.ReportDevice = "TEXT";
  Report r(g, {});
  ASSERT_TRUE(r.open().ok()) << r.failure();
  r.print(Section("NEW REPORT\r\n", {})).ignore();
  ASSERT_TRUE(r.close().ok());
  EXPECT_EQ(slurp(dir.file("TEXT")), "NEW REPORT\r\n");
}

}  // namespace
}  // namespace brax
