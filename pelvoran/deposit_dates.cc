// The deposits of one date: choosing the deposit date from the dates on
// file, then the payments deposited on it with their totals.
#include <algorithm>
#include <string>
#include <vector>

#include "pelvoran/deposit_totals.h"
#include "pelvoran/program.h"
#include "screen/browse.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/record_var.h"

namespace brax {

// GET_DATE: the deposit date is chosen in the list of deposit dates, which
// opens at the date chosen last (`DateTo`). Leaving the list without a
// choice leaves `DateTo` as it was.
void GET_DATE(Pelvoran& p) {
  int32_t today = p.today();
  std::vector<Element> elements = double_frame(9, 29);
  for (Element e : {
           display_field(2, 12, "D", today),
           text(4, 6, "SELECT DATE TO VIEW"),
           display_field(6, 12, "D", p.g.DateTo),
           entry(),  // 1: Esc leaves
           entry(),  // 2: the date choice
           entry(),  // 3
       })
    elements.push_back(std::move(e));
  const Screen screen{.rows = 9, .cols = 29, .colour = attr(Yellow, Black), .elements = elements};
  Window w(p.ui, screen);
  w.setcursor();
  w.display();
  while (int f = w.next_field()) {
    switch (f) {
      case 1:
        // Also after the date list was left with Esc.
        if (w.keycode() == key::Esc || w.keycode() == key::CtrlEsc) return;
        break;
      case 2: {
        p.PAY.rec.clear();
        p.PAY.rec.set_long(PAY::DATEDEP, p.g.DateTo);
        p.PAY.get(PAY::BY_DATEDEP).ignore();
        const int16_t saved = p.g.RequestCode;
        p.g.RequestCode = 4;
        SHOW_DATES(p);
        if (p.g.RequestCode != 0) {
          p.g.RequestCode = saved;
          w.select(1);
          break;
        }
        p.g.DateTo = p.PAY.rec.get_long(PAY::DATEDEP);
        w.display();
        p.g.RequestCode = 0;
        return;
      }
      default:
        p.g.RequestCode = 0;
        return;
    }
  }
}

// SHOW_DATES: the deposit date of every payment, in date order, so a date
// is listed once for each payment deposited on it; the payments not yet
// deposited (no date) come first.
void SHOW_DATES(Pelvoran& p) {
  std::vector<Element> elements = double_frame(25, 12);
  elements.push_back(area(2, 3, 1, 8, attr(White, Red)));  // the locator's place
  // The full-height list stands beside the date question that opened it
  // (to its right, or its left when there is no room), never over it.
  constexpr int kWidth = 12;
  int col = 0;
  if (const Window* question = p.ui.top()) {
    const int right = question->left_col() + question->screen().cols;
    col = right + kWidth - 1 <= kCols ? right : std::max(question->left_col() - kWidth, 1);
  }
  const Screen screen{.rows = 25, .cols = kWidth, .row = 1, .col = col, .colour = attr(Yellow, Black),
                      .elements = elements};
  run_browse(p.ui, p.g,
             {.file = p.PAY, .key = PAY::BY_DATEDEP, .screen = screen, .first_row = 3, .rows = 22, .bar_col = 2,
              .bar_width = 10,
              .columns = {{.col = 3, .picture = "D", .value = field_var(p.PAY.rec, PAY::DATEDEP)}},
              .locator = {.row = 2, .col = 3, .max = 8, .field = &PAY::DATEDEP, .picture = "D"}});
}

// DEP_BY_DATE: the payments deposited on the chosen date, with their
// totals; F4 prints that deposit's ticket again.
void DEP_BY_DATE(Pelvoran& p) {
  GET_DATE(p);
  const int32_t date = p.g.DateTo;
  DepositTotals totals;
  std::vector<Element> elements = double_frame(21, 79);
  for (Element e : {
           text(2, 3, "F4 = PRINT DEP SLIP    VIEW DEPOSIT BY A SPECIFIC DAT"),
           text(3, 38, "CHECK"),
           text(3, 46, "CASH"),
           text(3, 54, "CREDIT"),
           text(3, 62, "CHK#"),
           text(3, 69, "INV#"),
           display_field(18, 38, "N7.2", totals.check),
           display_field(18, 46, "N7.2", totals.cash),
           display_field(18, 54, "N7.2", totals.credit),
           text(20, 17, "GRAND TOTAL"),
           display_field(20, 36, "N,9.2", totals.sum),
       })
    elements.push_back(std::move(e));
  const Screen screen{.rows = 21, .cols = 79, .colour = attr(Yellow, Black), .elements = elements};
  Record& r = p.PAY.rec;
  const auto of_the_date = [date](Record& rec) { rec.set_long(PAY::DATEDEP, date); };
  // A payment added here belongs to the deposit of the date.
  const auto new_payment = [date](Record& rec) {
    rec.set_long(PAY::DATEDEP, date);
    rec.set_text(PAY::DEPOSITED, date != 0 ? "Y" : "N");
  };
  BrowseTable table{
      .file = p.PAY, .key = PAY::BY_DATEDEP, .screen = screen, .first_row = 4, .rows = 14, .bar_col = 2,
      .bar_width = 77,
      .columns = {{.col = 3, .picture = "D", .value = field_var(r, PAY::DATEDEP)},
                  {.col = 12, .picture = "S25", .value = field_var(r, PAY::DESCRIPTION)},
                  {.col = 38, .picture = "N7.2", .value = field_var(r, PAY::CHECK)},
                  {.col = 46, .picture = "N7.2", .value = field_var(r, PAY::CASH)},
                  {.col = 54, .picture = "N7.2", .value = field_var(r, PAY::CREDIT)},
                  {.col = 62, .picture = "S6", .value = field_var(r, PAY::CHECK_NO)},
                  {.col = 69, .picture = "S9", .value = field_var(r, PAY::CLAIM_NO)}},
      .form = [&p] { payment_form(p); },
      .limit = of_the_date,
      .new_record = new_payment};
  table.keys = {{key::F(4), [&p](BrowseRun& run) {
                   run.read_row();
                   DEPOSIT_SLI2(p);
                   run.refill_in_place();
                 }}};
  totals.keep(table);
  run_browse(p.ui, p.g, table);
}

}  // namespace brax
