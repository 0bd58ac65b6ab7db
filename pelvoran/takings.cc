// The daily takings report: every payment received in a range of payment
// dates, in date order, one line each, with a total after each day and at
// the end the grand totals, the total of all incomes, the credit card
// amounts taken off it and what goes to the bank. GET_PELVORAN asks for
// the range, PRT_PELVORAN prints.
#include "pelvoran/program.h"

#include "screen/dialogs.h"
#include "screen/frames.h"
#include "screen/record_var.h"
#include "screen/report_run.h"

namespace brax {

// Asks for the range in a five-row window and prints it through PRT_PELVORAN, with RequestCode set
// to 2 while the sheet prints and back to 0 afterwards. Field 1 is an empty entry before the dates
// and field 4 an empty one after them, so reaching field 4 is what starts the sheet. A 0 from
// next_field, or Esc on field 1, leaves without printing.
void GET_PELVORAN(Pelvoran& p) {
  std::string standby;  // row 4: shown once the latest date is filled in
  Screen screen{.rows = 5, .cols = 40, .colour = attr(LightGray, Black), .elements = double_frame(5, 40)};
  for (Element e : {
           text(2, 5, "Earliest date to print:"),
           text(3, 5, "Latest date to print  :"),
           display_field(4, 6, "S30", standby).colour(attr(Yellow, Black, true)),
           entry(),                          // 1
           entry(2, 29, "D", p.g.DateFrom),  // 2
           entry(3, 29, "D", p.g.DateTo),    // 3
           entry(),                          // 4
       })
    screen.elements.push_back(std::move(e));

  Window w(p.ui, screen);
  // The range is entered afresh on every call.
  p.g.DateTo = 0;
  p.g.DateFrom = 0;
  w.display();
  for (;;) {
    // Checked before each field, so the standby line shows as soon as a latest date is in and the
    // cursor moves on; while DateTo is 0 the line stays blank.
    if (p.g.DateTo != 0) {
      standby = "Standby, looking through files";  // stays while the sheet prints
      w.display();
    }
    const int f = w.next_field();
    // Fields 2 and 3 need no case: their entries store the dates in DateFrom and DateTo, and the
    // loop goes on to the next field.
    switch (f) {
      case 0:
        return;
      case 1:
        if (w.keycode() == key::Esc) return;
        break;
      case 4:
        p.g.RequestCode = 2;
        PRT_PELVORAN(p);
        p.g.RequestCode = 0;
        return;
    }
  }
}

// Walks PAYMENTS.DAT by date and prints each payment whose date lies from DateFrom to DateTo, both
// ends included. Amounts are whole cents: 1000 prints as 10.00. The group header resets the day
// totals each time the date changes, and the group footer prints them. The grand totals and
// credits grow with every payment that passes, and the closing works out incomes and deposit from
// them.
void PRT_PELVORAN(Pelvoran& p) {
  Record& pay = p.PAY.rec;
  int64_t day_check = 0, day_cash = 0, day_credit = 0;        // of the current date
  int64_t grand_check = 0, grand_cash = 0, grand_credit = 0;  // of the whole sheet
  int64_t credits = 0;                                        // credit card amounts, kept apart
  int64_t incomes = 0, deposit = 0;                           // computed at the end

  // The report line is row 4 of the section, after three blank lines; "FOR" ends at column 45 and
  // "to" at 57, so the dates at columns 47 and 59 follow them after one space.
  const Section header(
      "\r\n\r\n\r\n" + columns({{27, "PELVORAN REPORT FOR"}, {56, "to"}}) + "\r\n" +
          "\r\n"
          "CHECK# DATE     CUSTOMER              DESCRIPTION      CHECK     CASH     CREDIT\r\n"
          "------ -------- -------------------- ------------- --------- -------- ----------\r\n",
      {
          picture_field(4, 47, "D", p.g.DateFrom),
          picture_field(4, 59, "D", p.g.DateTo),
      });
  const Section footer("\r\n" + columns({{28, "PAGE"}}) + "\r\n\f", {picture_field(2, 33, "###", p.g.ReportPage)});
  // One line per payment; copy_field cuts text to its width, so the customer "JOHNSON, ROBERT
  // ALEXANDER" prints as "JOHNSON, ROBERT ALEX".
  const Section detail("\r\n", {
      copy_field(1, 1, 6, field_var(pay, PAY::CHECK_NO)),
      picture_field(1, 8, "D", field_var(pay, PAY::DATE)),
      copy_field(1, 17, 20, field_var(pay, PAY::CUSTOMER)),
      copy_field(1, 38, 14, field_var(pay, PAY::DESCRIPTION)),
      picture_field(1, 54, "####.##", field_var(pay, PAY::CHECK)),
      picture_field(1, 64, "####.##", field_var(pay, PAY::CASH)),
      picture_field(1, 74, "####.##", field_var(pay, PAY::CREDIT)),
  });
  const Section day_header("\r");
  // The date is read from the payment buffer when the footer prints; in the tested sheets that is
  // the day just ended, and it is blank when no payment passed.
  const Section day_footer(columns({{52, "--------- --------- ---------"}}) + "\r\n" +
                               columns({{32, "TOTAL FOR"}}) + "\r\n" +
                               columns({{32, std::string(49, '-')}}) + "\r\n",
                           {
                               picture_field(2, 42, "D", field_var(pay, PAY::DATE)),
                               picture_field(2, 52, "##,###.##", day_check),
                               picture_field(2, 62, "##,###.##", day_cash),
                               picture_field(2, 72, "##,###.##", day_credit),
                           });
  // The grand totals go on row 2 under the double rule, and incomes, credits and deposit go on
  // rows 4 to 6, each at column 71.
  const Section closing(columns({{52, "========= ========= ========="}}) + "\r\n" +
                            "\r\n" +
                            columns({{52, "============================="}}) + "\r\n" +
                            columns({{41, "TOTAL ALL INCOMES :"}}) + "\r\n" +
                            columns({{45, "MINUS CREDITS :"}}) + "\r\n" +
                            columns({{45, "TOTAL DEPOSIT :"}}) + "\r\n",
                        {
                            picture_field(2, 52, "##,###.##", grand_check),
                            picture_field(2, 62, "##,###.##", grand_cash),
                            picture_field(2, 72, "##,###.##", grand_credit),
                            picture_field(4, 71, "###,###.##", incomes),
                            picture_field(5, 71, "###,###.##", credits),
                            picture_field(6, 71, "###,###.##", deposit),
                        });

  ReportRun run{
      .file = p.PAY,
      .key = PAY::BY_DATE,
      .ask =
          [&] {
            return SELECT_PR(p.ui, p.g, PortMemory::Keep);  // Esc or EXIT: not printed
          },
      .title_layout = {.page_length = 58},
      .title = Section("\r"),
      .listing = {.page_length = 49, .header = header, .footer = footer},
      .pick =
          [&] {
            // A start after the end lets no payment pass, yet the sheet still prints its header,
            // one day footer and the closing, all zero.
            const int32_t d = pay.get_long(PAY::DATE);
            return d >= p.g.DateFrom && d <= p.g.DateTo ? Pick::Pass : Pick::Skip;
          },
      .detail =
          [&](Report& r) {
            r.print(detail).ignore();
            const int64_t check = pay.number(PAY::CHECK), cash = pay.number(PAY::CASH),
                          credit = pay.number(PAY::CREDIT);
            day_check += check, day_cash += cash, day_credit += credit;
            grand_check += check, grand_cash += cash, grand_credit += credit;
            // credits gets the same amounts as grand_credit, so MINUS CREDITS always equals the
            // CREDIT grand total.
            credits += credit;
          },
      .groups = {{.value = [&] { return std::to_string(pay.get_long(PAY::DATE)); },
                  .header =
                      [&](Report& r) {
                        // Resetting here, before the day's first detail, keeps each footer to the
                        // sums of its own date.
                        day_check = day_cash = day_credit = 0;
                        r.print(day_header).ignore();
                      },
                  .footer = [&](Report& r) { r.print(day_footer).ignore(); }}},
      .closing =
          [&](Report& r) {
            // Worked out just before the closing prints, since its fields read these variables:
            // 65.00 + 2,510.00 + 24.99 = 2,599.99 in incomes, and minus 24.99 in credits that
            // leaves 2,575.00 to deposit.
            incomes = grand_cash + grand_check + grand_credit;
            deposit = incomes - credits;
            r.print(closing).ignore();
          },
  };
  run_report(p.ui, p.g, run);
}

}  // namespace brax
