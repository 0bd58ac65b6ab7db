#include "screen/report_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "record/catalogue.h"
#include "record/field.h"
#include "record/test_util.h"
#include "screen/dialogs.h"
#include "screen/record_var.h"
#include "screen/virtual_terminal.h"

namespace brax {
namespace {

using testing::create_and_share;
using testing::TempDir;
using testing::test_store;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Setting {
  std::string name;
  Setting(std::string n, const std::string& value) : name(std::move(n)) { ::setenv(name.c_str(), value.c_str(), 1); }
  ~Setting() { ::unsetenv(name.c_str()); }
};

// A shop with a payments file and a small daily listing over it, in the
// shape of the programs' report procedures: port and continue dialogs, a
// title line, details by date with a footer per date, a grand total.
struct Shop {
  TempDir dir;
  Store store = test_store(dir.path());
  File PAY{store, PAY::DEF};
  VirtualTerminal vt;
  Ui ui{vt};
  Globals g;

  int page_length = 3;        // of the listing
  bool new_page_per_day = false;
  bool esc_stops = false;
  std::optional<Section> epilogue;

  Shop() {
    create_and_share(PAY);
    g.printing.dir = dir.path();
  }

  void add(int day, const char* description, int64_t cash) {
    PAY.rec.clear();
    PAY.rec.set_long(PAY::DATE, *day_number(1995, 1, day));
    PAY.rec.set_text(PAY::DESCRIPTION, description);
    ASSERT_TRUE(PAY.rec.set_number(PAY::CASH, cash));
    ASSERT_EQ(PAY.add().code(), kOk);
  }

  // The report procedure.
  RunEnd PRT_DAILY() {
    int64_t day_total = 0, grand_total = 0;
    const Section header("DATE     DESCRIPTION\r\n");
    const Section footer("\r\nPAGE   \f", {picture_field(2, 6, "###", g.ReportPage)});
    const Section detail("\r\n", {picture_field(1, 1, "D", field_var(PAY.rec, PAY::DATE)),
                                  copy_field(1, 10, 10, field_var(PAY.rec, PAY::DESCRIPTION)),
                                  picture_field(1, 21, "####.##", field_var(PAY.rec, PAY::CASH))});
    const Section day_footer("DAY\r\n", {picture_field(1, 5, "D", field_var(PAY.rec, PAY::DATE)),
                                         picture_field(1, 14, "####.##", day_total)});
    const Section closing("TOTAL\r\n", {picture_field(1, 14, "####.##", grand_total)});
    ReportRun run{
        .file = PAY,
        .key = PAY::BY_DATE,
        .ask = [&] {
          if (!SELECT_PR(ui, g, PortMemory::Keep)) return false;
          CONTINUE(ui, g);
          return g.ContinueAnswer != "N";
        },
        .title_layout = {.page_length = 58},
        .title = Section("\n\nTEST SHOP\r\n"),
        .listing = {.page_length = page_length, .header = header, .footer = footer},
        .pick = [&] { return PAY.rec.number(PAY::CASH) > 0 ? Pick::Pass : Pick::Skip; },
        .detail =
            [&](Report& r) {
              r.print(detail).ignore();
              day_total += PAY.rec.number(PAY::CASH);
              grand_total += PAY.rec.number(PAY::CASH);
            },
        .groups = {{.value = [&] { return std::to_string(PAY.rec.get_long(PAY::DATE)); },
                    .header = [&](Report&) { day_total = 0; },
                    .footer = [&](Report& r) { r.print(day_footer).ignore(); }}},
        .new_page_per_group = new_page_per_day,
        .closing = [&](Report& r) { r.print(closing).ignore(); },
        .esc_stops = esc_stops,
        .epilogue = epilogue,
    };
    return run_report(ui, g, run);
  }

  // Three payments on the 2nd (one of them without cash: read, not
  // printed), one on the 3rd; the 3rd's payment is the current record.
  void fill() {
    add(2, "ALPHA", 100);
    add(2, "BETA", 200);
    add(2, "ZERO", 0);
    add(3, "GAMMA", 300);
    ASSERT_EQ(PAY.get(4).code(), kOk);
  }
};

// Title, then page 1: header, two details, the day's footer (showing the
// last printed payment's date), the page padded and closed; page 2: the
// next day and the grand total.
const char* const kListing =
    "\n\nTEST SHOP\r\n"
    "DATE     DESCRIPTION\r\n"
    "01/02/95 ALPHA         1.00\r\n"
    "01/02/95 BETA          2.00\r\n"
    "DAY 01/02/95    3.00\r\n"
    "\r"
    "\r\nPAGE   1\f"
    "DATE     DESCRIPTION\r\n"
    "01/03/95 GAMMA         3.00\r\n"
    "DAY 01/03/95    3.00\r\n"
    "TOTAL           6.00\r\n"
    "\r"
    "\r\nPAGE   2\f";

TEST(ReportRun, PrintsTitleAndListingToTheChosenDestination) {
  struct Case {
    const char* port_keys;  // in SELECT_PR, from LPT1
    const char* file;       // where the bytes end up
  };
  const Case cases[] = {
      {"End Left Enter", "TEXT"},  // TEXT
      {"Right Enter", "job"},      // LPT2, a print command
  };
  for (const Case& c : cases) {
    Shop s;
    s.fill();
    Setting lpt2("BRAXEN_LPT2", "|cat > " + s.dir.file("job"));
    s.vt.keys(c.port_keys)
        .check([&] {
          // No progress window behind the questions: it opens once the
          // report runs.
          EXPECT_EQ(s.vt.screen().find("Report is being created"), std::string::npos);
        })
        .keys("Enter");  // CONTINUE: Y
    const Record before = s.PAY.rec;
    EXPECT_EQ(s.PRT_DAILY(), RunEnd::Printed);
    EXPECT_EQ(slurp(s.dir.file(c.file)), kListing) << c.file;
    EXPECT_EQ(s.g.ReportDevice.front(), c.file[0] == 'T' ? 'T' : 'L');  // the "+" is off again
    EXPECT_TRUE(s.PAY.rec == before);  // the current record is read back
    s.ui.present();
    EXPECT_EQ(s.vt.screen().find("Report is being created"), std::string::npos);
  }
}

TEST(ReportRun, CtrlEscAbortsWithTheFooterAndOtherKeysAreDropped) {
  Shop s;
  s.fill();
  s.vt.keys("End Left Enter Enter");  // TEXT, Y
  s.vt.keys("X Y CtrlEsc");           // typed while printing
  const Record before = s.PAY.rec;
  EXPECT_EQ(s.PRT_DAILY(), RunEnd::Aborted);
  EXPECT_EQ(slurp(s.dir.file("TEXT")),
            "\n\nTEST SHOP\r\n"
            "DATE     DESCRIPTION\r\n"
            "01/02/95 ALPHA         1.00\r\n"
            "\r\n\n"
            "\r\nPAGE   1\f");
  EXPECT_EQ(s.g.ReportDevice, "TEXT");
  EXPECT_TRUE(s.PAY.rec == before);
  EXPECT_EQ(s.vt.pending(), 0u);
}

// A run told that Esc stops it takes a waiting Esc before the next record
// as Ctrl+Esc; the closing printer code follows the last footer, on the
// abort path too. Without the parameter Esc is a key like any other.
TEST(ReportRun, EscStopsARunThatSaysSoAndTheEpilogueFollowsTheFooter) {
  for (bool esc_stops : {true, false}) {
    SCOPED_TRACE(esc_stops);
    Shop s;
    s.fill();
    s.esc_stops = esc_stops;
    s.epilogue = Section("\x12");
    s.vt.keys("End Left Enter Enter");  // TEXT, Y
    s.vt.keys("X Esc");
    EXPECT_EQ(s.PRT_DAILY(), esc_stops ? RunEnd::Aborted : RunEnd::Printed);
    const std::string out = slurp(s.dir.file("TEXT"));
    if (esc_stops) {
      EXPECT_EQ(out, "\n\nTEST SHOP\r\nDATE     DESCRIPTION\r\n\r\n\n\n\r\nPAGE   1\f\x12");
    } else {
      EXPECT_NE(out.find("GAMMA"), std::string::npos);
      EXPECT_EQ(out.substr(out.size() - 2), "\f\x12");
    }
    EXPECT_EQ(s.g.ReportDevice, "TEXT");
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

// A payment the store cannot read ends the run there: what came before is
// printed, no day footer or grand total pretends the report is whole, and
// a notice says the report is incomplete, naming the record and what to
// run. The end of the file is no such failure (the other tests).
TEST(ReportRun, AnUnreadableRecordEndsTheRunAndSaysTheReportIsIncomplete) {
  Shop s;
  s.fill();
  s.PAY.close();
  testing::damage_record(s.dir.path(), PAY::DEF, 2);  // BETA
  ASSERT_EQ(s.PAY.share().code(), kOk);
  s.vt.keys("End Left Enter Enter");  // TEXT, Y
  std::string notice;
  s.vt.later().check([&] { notice = s.vt.screen(); }).keys("Enter");
  EXPECT_EQ(s.PRT_DAILY(), RunEnd::Incomplete);
  const std::string out = slurp(s.dir.file("TEXT"));
  EXPECT_NE(out.find("ALPHA"), std::string::npos);
  EXPECT_EQ(out.find("GAMMA"), std::string::npos);
  EXPECT_EQ(out.find("DAY"), std::string::npos);
  EXPECT_EQ(out.find("TOTAL"), std::string::npos);
  EXPECT_NE(notice.find("Error: INVALID DATA FILE Reading PAYMENTS.DAT record 2"), std::string::npos) << notice;
  EXPECT_NE(notice.find("The report is incomplete"), std::string::npos) << notice;
  EXPECT_NE(notice.find("braxdata rebuild PAYMENTS.DAT"), std::string::npos) << notice;
  EXPECT_EQ(s.vt.pending(), 0u);
}

TEST(ReportRun, AnswerNPrintsNothing) {
  Shop s;
  s.fill();
  s.vt.keys("End Left Enter Right Enter");  // TEXT, N
  EXPECT_EQ(s.PRT_DAILY(), RunEnd::NotRun);
  EXPECT_FALSE(std::ifstream(s.dir.file("TEXT")).good());
  EXPECT_EQ(s.g.ReportDevice, "TEXT");
}

// Esc or EXIT in the port window is the user saying not to print: no
// output anywhere, not to the port chosen last time, no file named EXIT.
TEST(ReportRun, EscOrExitInThePortWindowPrintsNothing) {
  for (const char* keys : {"Esc", "CtrlEsc", "End Enter"}) {
    SCOPED_TRACE(keys);
    Shop s;
    s.fill();
    Setting lpt2("BRAXEN_LPT2", "|cat > " + s.dir.file("job"));
    s.g.PrinterChoice = s.g.ReportDevice = "LPT2";
    s.vt.keys(keys);
    EXPECT_EQ(s.PRT_DAILY(), RunEnd::NotRun);
    EXPECT_FALSE(std::ifstream(s.dir.file("job")).good());
    EXPECT_FALSE(std::ifstream(s.dir.file("EXIT")).good());
    EXPECT_FALSE(std::ifstream(s.dir.file("TEXT")).good());
    EXPECT_EQ(s.g.ReportDevice, "LPT2");
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

// What a print command writes never reaches the terminal the program draws
// on; when the command fails, the notice quotes it.
TEST(ReportRun, APrintCommandsOutputGoesToThePipeAndIntoTheNotice) {
  struct Case {
    const char* command;
    const char* notice;  // "" when the job succeeds
  };
  const Case cases[] = {
      {"|cat >/dev/null; echo request id is shop-12; echo queued >&2", ""},
      {"|cat >/dev/null; echo 'lp: The printer or class does not exist.' >&2; exit 1",
       "PRINT COMMAND FAILED (EXIT STATUS 1): lp: The printer or class does not exist."},
      {"|no-such-print-command-here", "PRINT COMMAND FAILED (EXIT STATUS 127)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Shop s;
    s.fill();
    Setting lpt1("BRAXEN_LPT1", c.command);
    std::string notice;
    s.vt.keys("Enter Enter");  // LPT1, Y
    if (*c.notice)
      s.vt.later().check([&] {
           // Its lines run together, broken between words.
           for (int row = 11; row <= 13; ++row) {
             std::string line = s.vt.text(row, 11, 60);
             line.erase(line.find_last_not_of(' ') + 1);
             notice += (notice.empty() || line.empty() ? "" : " ") + line;
           }
         }).keys("Enter");
    // The program's own standard output and error stand for the terminal.
    TempDir out_dir;
    std::fflush(nullptr);
    const int saved_out = ::dup(1), saved_err = ::dup(2);
    const int sink = ::open(out_dir.file("tty").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(sink, 1);
    ::dup2(sink, 2);
    const RunEnd end = s.PRT_DAILY();
    std::fflush(nullptr);
    ::dup2(saved_out, 1);
    ::dup2(saved_err, 2);
    for (int fd : {sink, saved_out, saved_err}) ::close(fd);
    EXPECT_EQ(end, RunEnd::Printed);
    EXPECT_EQ(slurp(out_dir.file("tty")), "");
    if (*c.notice) {
      EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
    }
    EXPECT_EQ(s.vt.pending(), 0u);
  }
}

TEST(ReportRun, AnEmptyFileShowsOopsWhenTheProcedureChecks) {
  Shop s;
  bool asked = false;
  ReportRun run{.file = s.PAY, .key = PAY::BY_DATE, .oops_when_empty = true, .ask = [&] { return asked = true; }};
  s.vt.check([&] { EXPECT_NE(s.vt.screen().find("NO RECORDS TO PRINT"), std::string::npos); }).keys("Enter");
  EXPECT_EQ(run_report(s.ui, s.g, run), RunEnd::NotRun);
  EXPECT_FALSE(asked);
}

// A run to a printer that cannot be reached ends as usual and then says
// that nothing was printed, and where and why.
TEST(ReportRun, AFailedDestinationIsNamedAfterTheRun) {
  Shop s;
  s.fill();
  Setting lpt1("BRAXEN_LPT1", s.dir.file("no-such-dir/lp0"));
  s.vt.keys("Enter Enter")  // LPT1, Y
      .later()
      .check([&] {
        const std::string screen = s.vt.screen();
        EXPECT_NE(screen.find("NOTHING WAS PRINTED"), std::string::npos);
        EXPECT_NE(screen.find("LPT1 ("), std::string::npos);
        EXPECT_NE(screen.find("FILE NOT FOUND"), std::string::npos);
        EXPECT_EQ(screen.find("Report is being created"), std::string::npos);  // after the run
      })
      .keys("Enter");
  EXPECT_EQ(s.PRT_DAILY(), RunEnd::Printed);
  EXPECT_EQ(s.g.ReportDevice, "LPT1");
  EXPECT_EQ(s.vt.pending(), 0u);
}

// Each day on a page of its own: the page footer follows the day's footer
// at once, and the next page counts its lines afresh (three body lines,
// seven line feeds of padding).
TEST(ReportRun, ANewPagePerGroupEndsThePageWithoutPadding) {
  Shop s;
  s.fill();
  s.page_length = 10;
  s.new_page_per_day = true;
  s.vt.keys("End Left Enter Enter");  // TEXT, Y
  EXPECT_EQ(s.PRT_DAILY(), RunEnd::Printed);
  EXPECT_EQ(slurp(s.dir.file("TEXT")),
            "\n\nTEST SHOP\r\n"
            "DATE     DESCRIPTION\r\n"
            "01/02/95 ALPHA         1.00\r\n"
            "01/02/95 BETA          2.00\r\n"
            "DAY 01/02/95    3.00\r\n"
            "\r\nPAGE   1\f"
            "DATE     DESCRIPTION\r\n"
            "01/03/95 GAMMA         3.00\r\n"
            "DAY 01/03/95    3.00\r\n"
            "TOTAL           6.00\r\n"
            "\r\n\n\n\n\n\n\n"
            "\r\nPAGE   2\f");
  EXPECT_EQ(s.g.ReportPage, 2);
}

// When no record passes, the listing still shows its page header, the
// group's footer with a blank date and zero total, and the grand total.
TEST(ReportRun, ARunWithoutRecordsPrintsItsFrameWithBlanksAndZeros) {
  Shop s;
  s.add(2, "ZERO", 0);
  s.add(3, "NIL", 0);
  s.vt.keys("End Left Enter Enter");  // TEXT, Y
  EXPECT_EQ(s.PRT_DAILY(), RunEnd::Printed);
  EXPECT_EQ(slurp(s.dir.file("TEXT")),
            "\n\nTEST SHOP\r\n"
            "DATE     DESCRIPTION\r\n"
            "DAY             0.00\r\n"
            "TOTAL           0.00\r\n"
            "\r\n"
            "\r\nPAGE   1\f");
}

// A run limited to one customer takes in every record the key files under
// that name, whatever its letter case, stops at the first other name, and
// leaves the start value in the buffer for the closing section.
TEST(ReportRun, ALimitComparesAsTheKeyDoes) {
  Shop s;
  for (auto [customer, cash] : std::initializer_list<std::pair<const char*, int64_t>>{
           {"ADAMS", 1600}, {"SMITH", 100}, {"Smith", 200}, {"SMITHSON", 400}, {"smith", 800}}) {
    s.add(1, customer, cash);
    s.PAY.rec.set_text(PAY::CUSTOMER, customer);
    ASSERT_EQ(s.PAY.put().code(), kOk);
  }
  int64_t total = 0;
  const Section detail("\r\n", {copy_field(1, 1, 10, field_var(s.PAY.rec, PAY::CUSTOMER)),
                                 picture_field(1, 12, "####.##", field_var(s.PAY.rec, PAY::CASH))});
  const Section closing("\r\n", {copy_field(1, 1, 10, field_var(s.PAY.rec, PAY::CUSTOMER)),
                                  picture_field(1, 12, "####.##", total)});
  s.g.ReportDevice = "TEXT";
  ReportRun run{.file = s.PAY,
                .key = PAY::BY_CUSTOMER,
                .progress = false,
                .title = Section("\r"),
                .limit = [](Record& r) { r.set_text(PAY::CUSTOMER, "SMITH"); },
                .detail =
                    [&](Report& r) {
                      r.print(detail).ignore();
                      total += s.PAY.rec.number(PAY::CASH);
                    },
                .closing = [&](Report& r) { r.print(closing).ignore(); }};
  EXPECT_EQ(run_report(s.ui, s.g, run), RunEnd::Printed);
  EXPECT_EQ(slurp(s.dir.file("TEXT")),
            "\r"
            "SMITH         1.00\r\n"
            "Smith         2.00\r\n"
            "smith         8.00\r\n"
            "SMITH        11.00\r\n");
}

// A skip jumps over a stretch of the key: the records after the first one
// skipped, up to the skip's value, are never read, and the run goes on at
// the first record above it (or ends at the end of the file).
TEST(ReportRun, ASkipJumpsOverTheRestOfItsValue) {
  struct Payment {
    int datedep;  // day of January 1995, 0 = none
    const char* description;
    const char* customer;
  };
  struct Case {
    const char* what;
    const KeyDef& key;
    std::vector<Payment> payments;
    // The selection: which payments start a skip.
    std::function<bool(const Record&)> skip;
    // Extends the skip over the key's trailing field.
    bool trailing_highest;
    std::string printed;
    int picks;  // records read and judged
  };
  auto no_customer = [](const Record& r) { return r.text(PAY::CUSTOMER).empty(); };
  auto not_deposited = [](const Record& r) { return r.get_long(PAY::DATEDEP) == 0; };
  auto late = [](const Record& r) { return r.get_long(PAY::DATEDEP) >= *day_number(1995, 1, 6); };
  const std::vector<Case> cases = {
      {"the blanks of a one-field key",
       PAY::BY_CUSTOMER,
       {{0, "A", ""}, {0, "B", ""}, {0, "C", "BAKER"}, {0, "D", ""}, {0, "E", "ADAMS"}, {0, "F", ""}},
       no_customer, false, "E\r\nC\r\n", 3},
      {"the leading field's value, the trailing field at its highest",
       PAY::BY_DEP_DESC,
       {{0, "A", ""}, {0, "ZZ", ""}, {6, "F", ""}, {0, "C", ""}, {5, "D", ""}, {0, "\xff", ""}},
       not_deposited, true, "D\r\nF\r\n", 3},
      {"only the record's own value without the trailing field",
       PAY::BY_DEP_DESC,
       {{0, "A", ""}, {0, "A", ""}, {0, "B", ""}, {5, "D", ""}},
       not_deposited, false, "D\r\n", 3},
      {"a skip to the end of the file ends the run",
       PAY::BY_DEP_DESC,
       {{5, "D", ""}, {6, "F", ""}, {6, "G", ""}},
       late, true, "D\r\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shop s;
    for (const Payment& pm : c.payments) {
      s.PAY.rec.clear();
      if (pm.datedep) s.PAY.rec.set_long(PAY::DATEDEP, *day_number(1995, 1, pm.datedep));
      s.PAY.rec.set_text(PAY::DESCRIPTION, pm.description);
      s.PAY.rec.set_text(PAY::CUSTOMER, pm.customer);
      ASSERT_EQ(s.PAY.add().code(), kOk);
    }
    const Section detail("\r\n", {copy_field(1, 1, 1, field_var(s.PAY.rec, PAY::DESCRIPTION))});
    s.g.ReportDevice = "TEXT";
    int picks = 0;
    ReportRun run{.file = s.PAY,
                  .key = c.key,
                  .progress = false,
                  .pick =
                      [&] {
                        ++picks;
                        return c.skip(s.PAY.rec) ? Pick::SkipTo : Pick::Pass;
                      },
                  .detail = [&](Report& r) { r.print(detail).ignore(); }};
    if (c.trailing_highest) run.skip_to = [](Record& r) { r.clear(PAY::DESCRIPTION, Fill::Highest); };
    EXPECT_EQ(run_report(s.ui, s.g, run), RunEnd::Printed);
    EXPECT_EQ(slurp(s.dir.file("TEXT")), c.printed);
    EXPECT_EQ(picks, c.picks);
  }
}

}  // namespace
}  // namespace brax
