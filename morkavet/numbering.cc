// The shop's two running numbers in INVOICE.DAT: GET_INVOICE and
// CERT_NUMBER show the last invoice or certificate number used and the
// next one, and let the user set the last one.
//
// The service-order program takes numbers from the same record while
// these screens are open, so a write holds the record, reads it again and
// changes only the number the screen edits; when that number moved since
// the screen opened, the stored one is shown and the user asked again.
#include <string>
#include <vector>

#include "morkavet/look.h"
#include "morkavet/program.h"
#include "screen/dialogs.h"
#include "screen/form.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/record_var.h"

namespace brax {

namespace {

// The texts and places of one of the two screens.
struct Numbering {
  const FieldDef& field;   // the number edited
  int digits;              // its width, leading zeros
  int cols;                // the window's width
  const char* last_text;   // row 4
  int last_text_col;
  int value_col;           // the number and the next one
  const char* next_text;   // row 6
  int confirm_col;         // the one-character field that writes
  int pause_col;           // row 7
};

// Record 1 of INVOICE.DAT into the buffer; added (both numbers 0) only
// when the file has no records. False, after saying why, when it cannot be
// read.
bool read_numbers(Morkavet& p) {
  p.INV.rec.clear();
  Status s = p.INV.get(1);
  if (s.ok()) return true;
  if (p.INV.records() == 0) {
    p.INV.rec.clear();
    s = p.INV.add();
    if (s.ok()) return true;
  }
  const std::string text = "Error: " + error_text(s.code()) + " Reading INVOICE";
  if (!stop_message(p.ui, text)) p.ui.stop(text);
  return false;
}

void run_numbering(Morkavet& p, const Numbering& n) {
  if (!read_numbers(p)) return;
  Record& r = p.INV.rec;
  const std::string digits = "N0" + std::to_string(n.digits);
  int64_t next = 0;
  std::string confirm;  // the input of the writing field is not used
  std::vector<Element> elements = double_frame(8, n.cols);
  add(elements, {text(4, n.last_text_col, n.last_text), text(6, 4, n.next_text),
                 display_field(6, n.value_col, digits, next),
                 entry(),                                           // 1
                 entry(4, n.value_col, digits, field_var(r, n.field)),  // 2
                 entry(6, n.confirm_col, "S1", confirm),            // 3: writes
                 pause(7, n.pause_col, "Press a key to continue"),  // 4
                 entry(),                                           // 5: the write
                 pause(7, n.cols - 1, "")});                         // 6: the delete pause
  const Screen screen{.rows = 8, .cols = n.cols, .colour = kFormColour, .elements = elements};
  p.g.RequestCode = 2;
  run_form(p.ui, p.g,
           {.file = p.INV, .screen = screen, .file_name = "INVOICE", .message_row = 2,
            .message_col = (n.cols - 30) / 2 + 1,
            .field_code =
                [&](FormRun& run, int field) {
                  if (field == 3) {
                    run.write_now();
                  } else if (field == 4) {
                    const int k = run.window().keycode();
                    if (k != key::Enter && k != key::CtrlEnter && k != key::None) {
                      run.window().beep();
                      run.window().select(4);
                    }
                  }
                },
            .each_pass =
                [&](FormRun& run) {
                  next = r.number(n.field) + 1;
                  run.window().display();
                },
            .own_fields = {&n.field}});
}

}  // namespace

// GET_INVOICE: "Invoice Numbering".
void GET_INVOICE(Morkavet& p) {
  run_numbering(p, {.field = INV::LAST_INVOICE, .digits = 9, .cols = 40, .last_text = "Last invoice# used:",
                    .last_text_col = 4, .value_col = 29, .next_text = "Next invoice# to be used:",
                    .confirm_col = 38, .pause_col = 10});
}

// CERT_NUMBER: "Certificate Numbering".
void CERT_NUMBER(Morkavet& p) {
  run_numbering(p, {.field = INV::LAST_CERT, .digits = 15, .cols = 51, .last_text = "Last Certificate# used:",
                    .last_text_col = 10, .value_col = 34, .next_text = "Next Certificate# to be used:",
                    .confirm_col = 50, .pause_col = 15});
}

}  // namespace brax
