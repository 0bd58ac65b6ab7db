// The current deposit: the payments not yet taken to the bank, with their
// totals, the form that sets a payment's deposit status, and closing the
// deposit out.
#include <string>
#include <vector>

#include "pelvoran/deposit_totals.h"
#include "pelvoran/program.h"
#include "record/keycode.h"
#include "screen/browse.h"
#include "screen/dialogs.h"
#include "screen/form.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/picture.h"
#include "screen/record_var.h"

namespace brax {

namespace {

constexpr Attr kDepositColour = attr(White, Magenta);

// Writes `s` at a position of the screen into the window on top.
void show_on_screen(Ui& ui, int row, int col, std::string_view s) {
  if (Window* w = ui.top()) w->show(row - w->top_row() + 1, col - w->left_col() + 1, s);
}

}  // namespace

void payment_form(Pelvoran& p) {
  // A new payment needs its amounts, which only the payment form edits.
  if (p.g.RequestCode == 1)
    LOOK_PAYMENT(p);
  else
    UPD_DEPOSIT(p);
}

// BY_DEPOSITED: the payments flagged "N" by description, with the totals
// of their check, cash and credit amounts.
void BY_DEPOSITED(Pelvoran& p) {
  DepositTotals totals;
  std::vector<Element> elements = double_frame(25, 75);
  for (Element e : {text(2, 6, " F6 = PRINT LISTING"), text(2, 26, "   Undeposited Transactions"),
                    text(2, 62, "F1 = HELP"), text(3, 6, " F4 = PRINT DEPOSIT SLIP"),
                    text(4, 6, " F10 = CLOSE THIS DEPOSIT OUT"), text(5, 29, "DATE"), text(5, 38, "CHK#"),
                    text(5, 47, "CHECK"), text(5, 58, "CASH"), text(5, 66, "CREDIT"), double_divider(6, 1, 75),
                    double_divider(22, 1, 75)})
    elements.push_back(std::move(e));
  for (int col : {28, 37, 44, 54, 64}) {
    elements.push_back(text(6, col, "╦"));
    for (int row = 7; row <= 21; ++row) elements.push_back(text(row, col, "║"));
    elements.push_back(text(22, col, "╩"));
  }
  for (Element e : {display_field(23, 45, "N,9.2", totals.check), display_field(23, 55, "N,9.2", totals.cash),
                    display_field(23, 65, "N,9.2", totals.credit), text(24, 35, "TOTAL    :"),
                    display_field(24, 45, "N,9.2", totals.sum)})
    elements.push_back(std::move(e));
  const Screen screen{.rows = 25, .cols = 75, .colour = kDepositColour, .help = "BYDEPOSI", .elements = elements};

  // Reads the row's payment for a report or the close-out, then shows the
  // list again from its first row.
  auto with_row = [&p](void (*procedure)(Pelvoran&)) {
    return [&p, procedure](BrowseRun& run) {
      run.read_row();
      procedure(p);
      run.refill_in_place();
    };
  };
  Record& r = p.PAY.rec;
  const auto undeposited = [](Record& rec) { rec.set_text(PAY::DEPOSITED, "N"); };
  BrowseTable table{
      .file = p.PAY, .key = PAY::BY_DEPOSITED, .screen = screen, .first_row = 7, .rows = 15, .bar_col = 2,
      .bar_width = 73,
      .columns = {{.col = 3, .picture = "S25", .value = field_var(r, PAY::DESCRIPTION)},
                  {.col = 29, .picture = "D", .value = field_var(r, PAY::DATE)},
                  {.col = 38, .picture = "S6", .value = field_var(r, PAY::CHECK_NO)},
                  {.col = 47, .picture = "N7.2", .value = field_var(r, PAY::CHECK)},
                  {.col = 57, .picture = "N7.2", .value = field_var(r, PAY::CASH)},
                  {.col = 67, .picture = "N7.2", .value = field_var(r, PAY::CREDIT)}},
      .form = [&p] { payment_form(p); },
      .limit = undeposited,
      .new_record = undeposited};
  table.keys = {{key::F(6), with_row(PRT_DEPOSIT)},
                {key::F(4), with_row(DEPOSIT_SLIP)},
                {key::F(10), [&](BrowseRun& run) {
                   run.read_row();
                   CLOSEDEPCHOI(p);
                   totals.recount(run, table);
                   run.refill_in_place();
                 }}};
  totals.keep(table);
  run_browse(p.ui, p.g, table);
}

// UPD_DEPOSIT: a payment's deposit date and flag; the rest of the payment
// is shown, not edited. A payment without a deposit date gets today's.
void UPD_DEPOSIT(Pelvoran& p) {
  Record& r = p.PAY.rec;
  std::vector<Element> elements = double_frame(12, 43);
  for (Element e : {
           double_divider(7, 1, 43),
           text(2, 3, "INVOICE#"),
           display_field(2, 12, "S9", field_var(r, PAY::CLAIM_NO)),
           display_field(2, 22, "D", field_var(r, PAY::DATE)),
           text(2, 31, "Chk#"),
           display_field(2, 36, "S6", field_var(r, PAY::CHECK_NO)),
           text(3, 3, "DESCRIPTION"),
           display_field(3, 15, "S25", field_var(r, PAY::DESCRIPTION)),
           text(4, 6, "CUSTOMER"),
           display_field(4, 15, "S25", field_var(r, PAY::CUSTOMER)),
           text(5, 11, "CHECK"),
           text(5, 22, "CASH"),
           text(5, 30, "CREDIT"),
           display_field(6, 9, "N7.2", field_var(r, PAY::CHECK)),
           display_field(6, 19, "N7.2", field_var(r, PAY::CASH)),
           display_field(6, 29, "N7.2", field_var(r, PAY::CREDIT)),
           text(8, 12, "Change Deposit Status"),
           text(10, 11, "DATE DEPOSITED:"),
           text(11, 14, "DEPOSITED  :"),
           entry(),                                                                    // 1
           entry(10, 27, "D", field_var(r, PAY::DATEDEP)),                             // 2
           menu(field_var(r, PAY::DEPOSITED), {item(11, 29, "Y"), item(11, 31, "N")}),  // 3
           entry(),                                                                    // 4: the write
           pause(11, 32, ""),                                                          // 5: the delete pause
       })
    elements.push_back(std::move(e));
  const Screen screen{.rows = 12, .cols = 43, .colour = kDepositColour, .help = "DEPOSI", .elements = elements};
  run_form(p.ui, p.g,
           {.file = p.PAY, .screen = screen, .file_name = "PAYMENTS", .message_row = 9, .message_col = 8,
            .prepare = [&](FormRun& run) {
              if (r.get_long(PAY::DATEDEP) == 0) r.set_long(PAY::DATEDEP, p.today());
              run.window().set_choice(same_key_text(r.raw(PAY::DEPOSITED), "N") ? 2 : 1, 3);
            },
            .before_write =
                [](FormRun& run) {
                  // The amounts cannot be typed here: a new payment without
                  // them is refused (the lists add through LOOK_PAYMENT).
                  return run.operation() != 1 || refuse_without_amount(0)(run);
                }});
}

// CLOSEDEPCHOI: asks before the deposit is closed; "Y" closes it and
// waits for Enter after the "FINISHED" notice.
void CLOSEDEPCHOI(Pelvoran& p) {
  const Attr blinking = attr(Yellow, Blue, true);
  std::vector<Element> elements = double_frame(11, 44);
  for (Element e : {
           double_divider(5, 1, 44),
           text(2, 3, "YOU ARE ABOUT TO CLOSE OUT THIS DEPOSIT"),
           text(3, 3, "IT CAN THEN BE REPRINTED ONLY UNDER"),
           text(4, 3, "VIEW DEPOSITS BY A DATE."),
           text(7, 14, "ARE YOU SURE"),
           area(8, 2, 2, 42, blinking),
           area(10, 3, 1, 39, blinking),
           entry(),                                                  // 1
           menu(p.CloseAnswer, {item(7, 30, "N"), item(7, 32, "Y")}),  // 2
           pause(10, 3, ""),                                         // 3
           entry(),                                                  // 4
       })
    elements.push_back(std::move(e));
  const Screen screen{.rows = 11, .cols = 44, .row = 7, .col = 19, .colour = attr(White, Blue),
                      .elements = elements};
  Window w(p.ui, screen);
  w.setcursor();
  w.display();
  while (int f = w.next_field()) {
    switch (f) {
      case 1:
        if (w.keycode() == key::Esc) return;
        break;
      case 2:
        if (p.CloseAnswer != "Y") return;
        CLOSEDEP(p);
        w.alert(key::Esc);  // the pause takes only Enter now
        break;
      case 3:
        if (w.keycode() != key::Enter && w.keycode() != key::CtrlEnter && !w.complete_mode()) {
          w.beep();
          w.select(3);
        }
        break;
      default:
        return;
    }
  }
}

// CLOSEDEP: closes the current deposit with today's date, telling the user
// in the close-out window to wait.
void CLOSEDEP(Pelvoran& p) {
  show_on_screen(p.ui, 14, 23, " HANG ON WHILE I DIG THROUGH DEPOSITS ");
  show_on_screen(p.ui, 15, 23, " DO NOT PRESS ANY KEYS UNTIL FINISHED ");
  p.ui.present();
  int marked = 0, kept = 0;
  if (Status s = close_deposit(p.PAY, p.today(), marked, &kept); !s.ok()) {
    const std::string text =
        s == kInvalidDataFile || s == kKeysMustBeRebuilt
            ? read_failure_text(p.PAY, s, "The deposit is closed only up to this payment.", "Closing the deposit in")
            : "Error: " + error_text(s.code()) + " Changing PAYMENTS";
    if (!stop_message(p.ui, text)) p.ui.stop(text);
  }
  if (kept > 0) {
    // Payments another station kept held go with the next close-out.
    const std::string stayed = std::to_string(kept) + (kept == 1 ? " PAYMENT STAYED" : " PAYMENTS STAYED");
    show_on_screen(p.ui, 14, 20, center(stayed + " IN THE CURRENT", 42));
    show_on_screen(p.ui, 15, 20, center("DEPOSIT: IN USE AT ANOTHER STATION", 42));
  }
  show_on_screen(p.ui, 16, 30, "FINISHED, PRESS ENTER");
}

Status close_deposit(File& pay, int32_t day, int& marked, int* kept) {
  Store& store = pay.store();
  const bool sync_writes = store.sync_writes;
  store.sync_writes = false;
  Status failure = kOk;
  marked = 0;
  if (kept) *kept = 0;
  pay.rec.clear(Fill::Lowest);
  pay.rec.set_text(PAY::DEPOSITED, "N");
  pay.set_from(PAY::BY_DEPOSITED).ignore();
  // The walk goes on from each payment's old place in the key, so a
  // payment it marks (and so moves out of the "N" range) is not met again.
  // The flag compares as the key does: a payment stored "n" belongs to the
  // current deposit as much as one stored "N".
  for (;;) {
    if (const Status s = pay.next(); !s.ok()) {
      // A payment the store cannot read: the close-out stops there and
      // says so, rather than closing part of the deposit as if all.
      if (!list_ended(s)) failure = s;
      break;
    }
    if (!same_key_text(pay.rec.raw(PAY::DEPOSITED), "N")) break;
    const int32_t pos = pay.pointer();
    pay.hold(kCloseHoldWait);
    Status s = pay.get(pos);
    if (s == kRecordHeld) {
      pay.hold(kCloseHeldWait);
      s = pay.get(pos);
    }
    // Held elsewhere past the wait, deleted, or closed by another station
    // meanwhile: left as it is.
    if (!s.ok() || !same_key_text(pay.rec.raw(PAY::DEPOSITED), "N")) {
      if (s == kRecordHeld && kept) ++*kept;
      pay.release();
      continue;
    }
    pay.rec.set_long(PAY::DATEDEP, day);
    pay.rec.set_text(PAY::DEPOSITED, "Y");
    if (Status put = pay.put(); !put.ok()) {
      pay.release();
      failure = put;
      break;
    }
    ++marked;
  }
  if (Status flushed = pay.flush(); failure.ok()) failure = flushed;
  store.sync_writes = sync_writes;
  return pay.store().set_error(failure);
}

}  // namespace brax
