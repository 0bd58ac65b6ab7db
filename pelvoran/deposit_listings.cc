// The deposit listings over a range of deposit dates: PRINT_DEPOS lists
// every deposited payment grouped by deposit date with a total per date,
// DEPLISTING prints one line of totals per date. Both read the whole file
// in deposit date order and ask for the range with GET_DATES, which
// refuses a range whose end lies before its start (DATESWRONG).
#include "pelvoran/program.h"

#include "screen/dialogs.h"
#include "screen/record_var.h"
#include "screen/report_run.h"

namespace brax {

void GET_DATES(Pelvoran& p) {
  int32_t today = p.today();
  const Screen screen{
      .rows = 8, .cols = 36, .colour = attr(Yellow, Black),
      .elements = {
          display_field(2, 15, "D", today),
          text(4, 6, "SELECT DATE RANGE TO PRINT"),
          text(6, 18, "TO"),
          entry(),                          // 1
          entry(6, 8, "D", p.g.DateFrom),   // 2
          entry(6, 22, "D", p.g.DateTo),    // 3
          entry(),                          // 4
      }};
  Window w(p.ui, screen);
  p.MenuRestart = false;  // a range refused before is over
  w.display();
  while (int f = w.next_field()) {
    switch (f) {
      case 1:
        if (w.keycode() == key::Esc) return;
        break;
      case 2:
        p.g.RequestCode = 0;
        break;
      case 3:
        if (p.g.DateTo < p.g.DateFrom) {
          DATESWRONG(p);
          p.MenuRestart = true;  // nothing is printed; the main menu starts again
          return;
        }
        break;
      case 4:
        p.g.RequestCode = 0;
        return;
    }
  }
}

void DATESWRONG(Pelvoran& p) {
  const Screen screen{
      .rows = 5, .cols = 50,
      .elements = {
          text(2, 4, "THE HIGHER DATE MUST BE EQUAL TO OR HIGHER"),
          text(3, 4, "THAN THE LOWER DATE.  TRY AGAIN."),
          pause(4, 15, "PRESS ENTER TO CONTINUE"),  // 1
      }};
  Window w(p.ui, screen);
  w.setcursor();
  while (w.next_field()) {
    const int k = w.keycode();
    if (k == key::Esc || k == key::Enter || k == key::CtrlEnter || k == key::None) return;
    w.beep();
    w.select(1);
  }
}

namespace {

// What the two listings share: the range dialog, port and go-on questions,
// the reading of every payment in deposit date order with those of the
// range passing, and a group per deposit date whose three totals start at
// 0. The layouts differ.
struct DepositRange {
  Pelvoran& p;
  int64_t check = 0, cash = 0, credit = 0;  // the date's totals
  int64_t sum = 0;                          // their sum, for the footer

  bool ask() {
    GET_DATES(p);
    if (p.MenuRestart) return false;
    if (!SELECT_PR(p.ui, p.g, PortMemory::Keep)) return false;  // Esc or EXIT: not printed
    CONTINUE(p.ui, p.g);
    return p.g.ContinueAnswer != "N";
  }
  Pick pick() const {
    const int32_t d = p.PAY.rec.get_long(PAY::DATEDEP);
    return d >= p.g.DateFrom && d <= p.g.DateTo ? Pick::Pass : Pick::Skip;
  }
  void add() {
    check += p.PAY.rec.number(PAY::CHECK);
    cash += p.PAY.rec.number(PAY::CASH);
    credit += p.PAY.rec.number(PAY::CREDIT);
  }
  std::string date() const { return std::to_string(p.PAY.rec.get_long(PAY::DATEDEP)); }

  // Runs the listing with the group's sections of its layout.
  void run(ReportLayout listing, const Section& detail, const Section& group_header,
           const Section& group_footer) {
    ReportRun report{
        .file = p.PAY,
        .key = PAY::BY_DEP_DESC,
        .ask = [&] { return ask(); },
        .title_layout = {.page_length = 58},
        .title = Section("\r"),
        .listing = std::move(listing),
        .pick = [&] { return pick(); },
        .detail =
            [&](Report& r) {
              r.print(detail).ignore();
              add();
            },
        .groups = {{.value = [&] { return date(); },
                    .header =
                        [&](Report& r) {
                          check = cash = credit = 0;
                          r.print(group_header).ignore();
                        },
                    .footer =
                        [&](Report& r) {
                          sum = check + cash + credit;
                          r.print(group_footer).ignore();
                        }}},
        .closing = [&](Report& r) { r.print(Section("\r")).ignore(); },
    };
    run_report(p.ui, p.g, report);
  }
};

}  // namespace

void PRINT_DEPOS(Pelvoran& p) {
  Record& pay = p.PAY.rec;
  DepositRange range{p};
  const Section header(columns({{18, "LISTING OF DEPOSITS FROM"}, {52, "TO"}, {63, "."}}) + "\r\n\r\n", {
      picture_field(1, 43, "D", p.g.DateFrom),
      picture_field(1, 55, "D", p.g.DateTo),
  });
  const Section group_header("DATE     DESCRIPTION               CHECK   CASH    CREDIT        Invoice#\r\n");
  const Section detail("\r\n", {
      picture_field(1, 1, "D", field_var(pay, PAY::DATEDEP)),
      copy_field(1, 10, 25, field_var(pay, PAY::DESCRIPTION)),
      picture_field(1, 36, "####.##", field_var(pay, PAY::CHECK)),
      picture_field(1, 44, "####.##", field_var(pay, PAY::CASH)),
      picture_field(1, 52, "####.##", field_var(pay, PAY::CREDIT)),
      copy_field(1, 65, 9, field_var(pay, PAY::CLAIM_NO)),
  });
  const Section group_footer(columns({{36, "------- ------- -------"}, {67, "GRAND TOTAL"}}) + "\r\n" +
                                 "DATE TOTALS\r\n"
                                 "\r\n",
                             {
                                 picture_field(2, 36, "####.##", range.check),
                                 // Two decimals like the other two: a bank total
                                 // keeps its cents.
                                 picture_field(2, 44, "####.##", range.cash),
                                 picture_field(2, 52, "####.##", range.credit),
                                 picture_field(2, 69, "##,###.##", range.sum),
                             });
  range.run({.page_length = 55, .header = header, .footer = Section("\r\n\f")}, detail, group_header,
            group_footer);
}

void DEPLISTING(Pelvoran& p) {
  DepositRange range{p};
  const Section header(columns({{3, "LISTING OF DEPOSITS FROM"}, {37, "TO"}, {48, "."}}) + "\r\n"
                           "\r\n"
                           "DATE       CHECK   CASH   CREDIT        GRAND TOTAL\r\n"
                           "-------- ------- ------- -------         ----------\r\n",
                       {
                           picture_field(1, 28, "D", p.g.DateFrom),
                           picture_field(1, 40, "D", p.g.DateTo),
                       });
  const Section nothing("\r");  // group header and detail: no line of their own
  const Section group_footer("\r\n", {
      picture_field(1, 1, "D", field_var(p.PAY.rec, PAY::DATEDEP)),
      picture_field(1, 10, "####.##", range.check),
      picture_field(1, 18, "####.##", range.cash),  // with its cents, as check and card
      picture_field(1, 26, "####.##", range.credit),
      picture_field(1, 43, "##,###.##", range.sum),
  });
  range.run({.page_length = 53, .header = header, .footer = Section("\r\n\f")}, nothing, nothing, group_footer);
}

}  // namespace brax
