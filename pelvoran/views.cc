// The five views of the payments file, each a browse in the order of one
// key, and the payment form they share for adding, changing and deleting.
#include <string>
#include <vector>

#include "pelvoran/program.h"
#include "record/keycode.h"
#include "screen/browse.h"
#include "screen/form.h"
#include "screen/frames.h"
#include "screen/record_var.h"

namespace brax {

namespace {

// The red window colour of the first four views. The check-number view uses yellow on black
// instead, and each browse draws its bar in the reverse of its window's colour.
constexpr Attr kViewColour = attr(White, Red);

// A view's window: a double-line box with its title on row 2 and its
// column heads on row 4.
std::vector<Element> view_box(int rows, int cols, int title_col, std::string_view title,
                              std::vector<Element> heads) {
  // The caller's heads are appended after the frame and the title line on row 2. A head's column
  // is counted inside the window, as the frame's are.
  std::vector<Element> elements = double_frame(rows, cols);
  elements.push_back(text(2, title_col, title));
  for (Element& e : heads) elements.push_back(std::move(e));
  return elements;
}

// The check number as the payment screens show it: its first 6
// characters. Completing the field without changing them keeps a longer
// number as it is stored; typing another number replaces all of it.
Var check_no_head(Record& r) {
  // The getter and setter read and write through this pointer whenever the form calls them. They
  // therefore always see the payment the file's record holds at that moment, and the record must
  // outlive the returned Var.
  Record* rp = &r;
  return Var::text_fn([rp] { return rp->text(PAY::CHECK_NO).substr(0, 6); },
                      [rp](std::string_view s) {
                        // The setter compares the typed text with the shown head, with blanks at
                        // its end dropped. For example, with "1234567890" stored, completing the
                        // field as "123456" writes nothing and the full number stays. Typing "777"
                        // differs, so the whole field becomes "777".
                        std::string head = rp->text(PAY::CHECK_NO).substr(0, 6);
                        while (!head.empty() && head.back() == ' ') head.pop_back();
                        if (std::string_view(head) != s) rp->set_text(PAY::CHECK_NO, s);
                      });
}

// The claim number as typed: digits are stored as the claim file stores
// them, nine with leading zeros.
Var claim_no_var(Record& r) {
  // Only the setter converts. The getter shows the claim number exactly as stored.
  Record* rp = &r;
  return Var::text_fn([rp] { return rp->text(PAY::CLAIM_NO); },
                      [rp](std::string_view s) { rp->set_text(PAY::CLAIM_NO, stored_claim_no(s)); });
}

}  // namespace

// Shared by the payment form's claim field and by the claim view's locator. A claim number typed
// in either place is therefore stored, and searched for, in the same form.
std::string stored_claim_no(std::string_view typed) {
  // Blanks are cut from both ends before any check. For example, " 10481 " becomes "10481", which
  // has 5 digits, so 4 zeros are prefixed to give "000010481".
  std::string t(rtrim(typed));
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  // Empty text stays empty. Text of 9 or more characters is returned as trimmed, with no padding
  // or cutting, so "123456789" comes back unchanged.
  if (t.empty() || t.size() >= 9) return t;
  // One non-digit keeps the text as typed. For example, "A-17" is returned as "A-17", not
  // zero-filled.
  for (char c : t)
    if (c < '0' || c > '9') return t;
  return std::string(9 - t.size(), '0') + t;
}

// Builds a check that runs before the form writes its record. The check returns true to let the
// write go on; it returns false after a warning, and then nothing is written.
std::function<bool(FormRun&)> refuse_without_amount(int field) {
  return [field](FormRun& run) {
    const Record& r = run.file().rec;
    // Any non-zero amount passes, negative ones included. Only a payment with all three amounts at
    // zero is refused.
    if (r.number(PAY::CASH) != 0 || r.number(PAY::CHECK) != 0 || r.number(PAY::CREDIT) != 0) return true;
    // The warning goes with the given field number, or with field 2 when the number is zero or
    // less. LOOK_PAYMENT passes 7, its cash amount entry.
    run.warn("A PAYMENT NEEDS AN AMOUNT", field > 0 ? field : 2);
    return false;
  };
}

// PELVORAN_DAY: the payments, newest date first.
void PELVORAN_DAY(Pelvoran& p) {
  // The S17 pictures cut customer and description to 17 characters in this view. For example,
  // "ROBERTSON AND SONS TV SHO" shows as "ROBERTSON AND SON".
  const Screen screen{.rows = 22, .cols = 80, .colour = kViewColour, .help = "TABLE",
                      .elements = view_box(22, 80, 31, "View Pelvoran By Date",
                                           {text(4, 4, "Locate:"), text(4, 21, "Customer"),
                                            text(4, 39, "Description"), text(4, 57, "CHECK"), text(4, 65, "CASH"),
                                            text(4, 73, "CREDIT")})};
  // Columns, locator and form all work on the file's one record. Whatever row the browse has
  // loaded is the payment LOOK_PAYMENT opens.
  Record& r = p.PAY.rec;
  // With descending set, typing a date positions the view at that date, with older dates below it.
  run_browse(p.ui, p.g,
             {.file = p.PAY, .key = PAY::BY_DATE, .descending = true, .screen = screen, .first_row = 5, .rows = 17,
              .bar_col = 2, .bar_width = 78,
              .columns = {{.col = 2, .picture = "S9", .value = field_var(r, PAY::CLAIM_NO)},
                          {.col = 12, .picture = "D", .value = field_var(r, PAY::DATE)},
                          {.col = 21, .picture = "S17", .value = field_var(r, PAY::CUSTOMER)},
                          {.col = 39, .picture = "S17", .value = field_var(r, PAY::DESCRIPTION)},
                          {.col = 57, .picture = "N7.2", .value = field_var(r, PAY::CHECK)},
                          {.col = 65, .picture = "N7.2", .value = field_var(r, PAY::CASH)},
                          {.col = 73, .picture = "N7.2", .value = field_var(r, PAY::CREDIT)}},
              .locator = {.row = 4, .col = 12, .max = 8, .field = &PAY::DATE, .picture = "D"},
              .form = [&] { LOOK_PAYMENT(p); }});
}

// PELVORANDESC: the payments by description.
void PELVORANDESC(Pelvoran& p) {
  // This view is two columns narrower than the date view and has no customer column. Its title
  // starts at column 26.
  const Screen screen{.rows = 22, .cols = 78, .colour = kViewColour, .help = "TABLE",
                      .elements = view_box(22, 78, 26, "View Pelvoran By Description",
                                           {text(4, 17, "Locate:"), text(4, 51, "CHECK"), text(4, 59, "CASH"),
                                            text(4, 67, "CREDIT")})};
  Record& r = p.PAY.rec;
  // Without a descending flag the key runs upward, from the lowest description.
  run_browse(p.ui, p.g,
             {.file = p.PAY, .key = PAY::BY_DESCRIPT, .screen = screen, .first_row = 5, .rows = 17, .bar_col = 5,
              .bar_width = 70,
              .columns = {{.col = 6, .picture = "S9", .value = field_var(r, PAY::CLAIM_NO)},
                          {.col = 16, .picture = "D", .value = field_var(r, PAY::DATE)},
                          {.col = 25, .picture = "S25", .value = field_var(r, PAY::DESCRIPTION)},
                          {.col = 51, .picture = "N7.2", .value = field_var(r, PAY::CHECK)},
                          {.col = 59, .picture = "N7.2", .value = field_var(r, PAY::CASH)},
                          {.col = 67, .picture = "N7.2", .value = field_var(r, PAY::CREDIT)}},
              .locator = {.row = 4, .col = 25, .max = 25, .field = &PAY::DESCRIPTION, .picture = "S25"},
              .form = [&] { LOOK_PAYMENT(p); }});
}

// PELVORANCLAI: the payments by invoice number, then date.
void PELVORANCLAI(Pelvoran& p) {
  const Screen screen{.rows = 22, .cols = 79, .colour = kViewColour, .help = "TABLE",
                      .elements = view_box(22, 79, 31, "View Pelvoran By Claim#",
                                           {text(4, 3, "Locate:"), text(4, 29, "Customer"), text(4, 55, "CHECK"),
                                            text(4, 63, "CASH"), text(4, 71, "CREDIT")})};
  Record& r = p.PAY.rec;
  // The locator converts what is typed as the form stores it. Typing "10449" therefore finds
  // "000010449".
  run_browse(p.ui, p.g,
             {.file = p.PAY, .key = PAY::BY_CLAIM_NO, .screen = screen, .first_row = 5, .rows = 17, .bar_col = 9,
              .bar_width = 70,
              .columns = {{.col = 10, .picture = "S9", .value = field_var(r, PAY::CLAIM_NO)},
                          {.col = 20, .picture = "D", .value = field_var(r, PAY::DATE)},
                          {.col = 29, .picture = "S25", .value = field_var(r, PAY::CUSTOMER)},
                          {.col = 55, .picture = "N7.2", .value = field_var(r, PAY::CHECK)},
                          {.col = 63, .picture = "N7.2", .value = field_var(r, PAY::CASH)},
                          {.col = 71, .picture = "N7.2", .value = field_var(r, PAY::CREDIT)}},
              .locator = {.row = 4, .col = 10, .max = 9, .field = &PAY::CLAIM_NO, .picture = "S9",
                          .stored = stored_claim_no},
              .form = [&] { LOOK_PAYMENT(p); }});
}

// PELVORANCUST: the payments by customer. Its title is the date view's,
// as the shop has always seen it.
void PELVORANCUST(Pelvoran& p) {
  // The title is the date view's, but the rows follow the customer key. The description column is
  // cut to 9 characters by its S9 picture.
  const Screen screen{.rows = 22, .cols = 80, .colour = kViewColour, .help = "TABLE",
                      .elements = view_box(22, 80, 31, "View Pelvoran By Date",
                                           {text(4, 13, "Locate:"), text(4, 47, "Descript."), text(4, 57, "CHECK"),
                                            text(4, 65, "CASH"), text(4, 73, "CREDIT")})};
  Record& r = p.PAY.rec;
  run_browse(p.ui, p.g,
             {.file = p.PAY, .key = PAY::BY_CUSTOMER, .screen = screen, .first_row = 5, .rows = 17, .bar_col = 2,
              .bar_width = 78,
              .columns = {{.col = 2, .picture = "S9", .value = field_var(r, PAY::CLAIM_NO)},
                          {.col = 12, .picture = "D", .value = field_var(r, PAY::DATE)},
                          {.col = 21, .picture = "S25", .value = field_var(r, PAY::CUSTOMER)},
                          {.col = 47, .picture = "S9", .value = field_var(r, PAY::DESCRIPTION)},
                          {.col = 57, .picture = "N7.2", .value = field_var(r, PAY::CHECK)},
                          {.col = 65, .picture = "N7.2", .value = field_var(r, PAY::CASH)},
                          {.col = 73, .picture = "N7.2", .value = field_var(r, PAY::CREDIT)}},
              .locator = {.row = 4, .col = 21, .max = 25, .field = &PAY::CUSTOMER, .picture = "S25"},
              .form = [&] { LOOK_PAYMENT(p); }});
}

// PELVORANCHEC: the payments by check number, on the full screen.
void PELVORANCHEC(Pelvoran& p) {
  // Only colour and elements are given; rows, columns and help come from Screen's defaults. The
  // box is drawn 25 by 80.
  const Screen screen{.colour = attr(Yellow, Black),
                      .elements = view_box(25, 80, 26, "Pelvoran By Check Number Order",
                                           {text(4, 10, "Description"), text(4, 36, "Customer"),
                                            text(4, 62, "Amount"), text(4, 70, "Date")})};
  Record& r = p.PAY.rec;
  // The Amount column shows only the check amount, not cash or credit. The locator sits on row 3,
  // above the heads, and its check number is cut to 6 characters like the column.
  run_browse(p.ui, p.g,
             {.file = p.PAY, .key = PAY::BY_CHECK_NO, .screen = screen, .first_row = 5, .rows = 20, .bar_col = 2,
              .bar_width = 77,
              .columns = {{.col = 3, .picture = "S6", .value = field_var(r, PAY::CHECK_NO)},
                          {.col = 10, .picture = "S25", .value = field_var(r, PAY::DESCRIPTION)},
                          {.col = 36, .picture = "S25", .value = field_var(r, PAY::CUSTOMER)},
                          {.col = 62, .picture = "N7.2", .value = field_var(r, PAY::CHECK)},
                          {.col = 70, .picture = "D", .value = field_var(r, PAY::DATE)}},
              .locator = {.row = 3, .col = 3, .max = 6, .field = &PAY::CHECK_NO, .picture = "S6"},
              .form = [&] { LOOK_PAYMENT(p); }});
}

// LOOK_PAYMENT: every field of a payment, edited freely. Payments come
// from the invoices, so the form warns that a change here leaves the
// invoice's totals behind. A new payment waits for the next deposit
// ("N"); a payment without any amount is never written.
void LOOK_PAYMENT(Pelvoran& p) {
  // The form edits the browse's own record in place, so the row the bar is on is the one shown.
  Record& r = p.PAY.rec;
  const Attr blink = attr(White, Blue, true);
  // The divider on row 14 separates the fields from the warning below it.
  std::vector<Element> elements = double_frame(21, 45);
  elements.push_back(double_divider(14, 1, 45));
  for (Element e : {text(2, 18, "Payment Data"), text(4, 5, "Claim #    :"), text(5, 5, "Date       :"),
                    text(6, 5, "Customer   :"), text(7, 5, "Description:"), text(8, 5, "Check no   :"),
                    text(9, 5, "Cash   Amt :"), text(10, 5, "Check  Amt :"), text(11, 5, "Credit Amt :"),
                    text(12, 5, "Deposited? :"), text(13, 4, "Deposit date:"), text(15, 3, "WARNING").colour(blink),
                    text(15, 11, "- Just a word of caution. If"), text(16, 3, "you change data here, it will NOT be"),
                    text(17, 3, "reflected on that claim.  It could"), text(18, 3, "cause totals and balances to be"),
                    text(18, 35, "wrong").colour(blink), text(19, 3, "on those claims. Also affects deposit"),
                    text(20, 3, "totals.")})
    elements.push_back(std::move(e));
  // The position in this list is the field number the run uses. Field 7 is the cash amount given
  // to refuse_without_amount, and field 10 is the deposit menu given to set_choice. Adding or
  // removing an element shifts both numbers.
  for (Element e : {
           // Empty entries at 1 and 12 hold their places so that the numbers of the real fields
           // stay as written.
           entry(),                                                       // 1
           entry(4, 18, "S9", claim_no_var(r)),                           // 2
           entry(5, 18, "D", field_var(r, PAY::DATE)),                    // 3
           entry(6, 18, "S25", field_var(r, PAY::CUSTOMER)),              // 4
           entry(7, 18, "S25", field_var(r, PAY::DESCRIPTION)),           // 5
           entry(8, 18, "S6", check_no_head(r)),                          // 6
           entry(9, 18, "N7.2", field_var(r, PAY::CASH)),                 // 7
           entry(10, 18, "N7.2", field_var(r, PAY::CHECK)),               // 8
           entry(11, 18, "N7.2", field_var(r, PAY::CREDIT)),              // 9
           menu(field_var(r, PAY::DEPOSITED), {item(12, 21, "Y"), item(12, 23, "N")}),  // 10
           entry(13, 18, "D", field_var(r, PAY::DATEDEP)),                // 11
           entry(),                                                       // 12: the write
           pause(13, 26, ""),                                             // 13: the delete pause
       })
    elements.push_back(std::move(e));
  // No help topic is set for this window.
  const Screen screen{.rows = 21, .cols = 45, .colour = attr(White, Blue), .elements = elements};
  // Messages such as "Record will be Added" appear at row 3, column 9 of this window.
  run_form(p.ui, p.g,
           {.file = p.PAY, .screen = screen, .file_name = "PAYMENTS", .message_row = 3, .message_col = 9,
            .prepare =
                [&](FormRun& run) {
                  // Operation 1 is the add. A new payment with a blank deposit status becomes "N",
                  // so it waits for the next deposit.
                  if (run.operation() == 1 && r.text(PAY::DEPOSITED).empty()) r.set_text(PAY::DEPOSITED, "N");
                  // The menu starts on the payment's own status.
                  run.window().set_choice(same_key_text(r.raw(PAY::DEPOSITED), "N") ? 2 : 1, 10);
                },
            .before_write = refuse_without_amount(7)});
}

}  // namespace brax
