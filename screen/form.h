// The update form pattern: one record of one file shown on a screen and
// added, changed or deleted as the caller asked through `RequestCode`
// (1 add, 2 change, 3 delete; 0 on return when it was carried out).
//
// Who calls it: the form procedures of the programs (UPD_, ADD_, ENTER_),
// which browses call for Ins, Enter and Del. A form procedure declares its
// screen and hands it to run_form() with the form's parameters and field
// code:
//
//   void LOOK_PAYMENT(Pelvoran& p) {
//     const Screen screen{.rows = 21, .cols = 45, .elements = {
//         ...texts...,
//         entry(),                                                   // 1
//         entry(4, 18, "S9", field_var(p.PAY.rec, PAY::CLAIM_NO)),   // 2
//         ...
//         entry(),                                                   // the write
//         pause(13, 26, ""),                                         // the delete pause
//     }};
//     run_form(p.ui, p.g, {.file = p.PAY, .screen = screen, .file_name = "PAYMENTS",
//                          .message_row = 3, .message_col = 9});
//   }
//
// The screen's fields are: the invisible first field (Esc there leaves),
// the record's fields, the invisible last field where the write happens
// and, last of all, the pause field of deletes. The message line is 30
// columns at message_row, message_col and shows `FormMessage` centred.
//
// Stations meet at the write: for a change or delete the form holds the
// record and reads it again (waiting 0.1 second for another station's
// hold, then up to 120 seconds), writes nothing when another station
// changed it since the form opened ("CHANGED BY ANOTHER STATION", the
// other station's values shown; completing the form again writes), adds
// it again when another station deleted it, and counts a delete of a
// deleted record as done (a delete that meets another station's change
// shows the record as now stored and still only asks for Enter). A
// duplicate key keeps the form open; any other
// write error shows the stop message ("Error: ..."), which ends the program
// or, when the user goes on, keeps the form open without writing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "record/engine.h"
#include "screen/globals.h"
#include "screen/window.h"

namespace brax {

class FormRun;

// A key with an action of its own (F2 opens a list), alerted in every
// field. The field being edited is taken into its variable first (the
// whole screen: UPDATE), and after the action the same field is selected
// again.
struct FormKey {
  int key;
  std::function<void(FormRun&)> action;
};

// A field whose value is looked up in a list when it is completed (a zip
// code in the zip-code table). When `known` says no (it reads the value
// from the form's record buffer), the list opens in selection mode
// (`RequestCode` 4): a record chosen there is taken back by `take` (into
// the form's record) and the field shows it; when nothing was chosen, the
// field is selected again with its typed value. `RequestCode` is restored
// either way. The field code of the field runs after a value is known.
struct FormLookup {
  int field = 0;
  std::function<bool()> known;
  std::function<void()> list;
  std::function<void()> take;
};

struct UpdateForm {
  File& file;                  // the record's file; its buffer is the record
  const Screen& screen;        // see the header comment for its fields
  std::string file_name;       // in the stop messages: "Changing PAYMENTS"
  int message_row = 0;         // the 30-column message line, relative to the
  int message_col = 0;         // window; 0 = none
  // The duplicate-entry check: when this field (its key field) is
  // completed in an add or change and another record already has its value
  // in `duplicate_key`: "CREATES DUPLICATE ENTRY", the field again, a beep.
  int duplicate_field = 0;
  const KeyDef* duplicate_key = nullptr;
  // After OPEN and the opening copy, before DISPLAY: defaults and lookups.
  std::function<void(FormRun&)> prepare;
  // The completion code of the record's own fields (2 up to the last
  // entry field), by field number.
  std::function<void(FormRun&, int field)> field_code;
  // At the top of every pass of the loop, before the message line is
  // shown (look-ups shown in display fields); skipped while complete mode
  // runs through the fields.
  std::function<void(FormRun&)> each_pass;
  std::vector<FormKey> keys;
  std::vector<FormLookup> lookups;
  // Before an add or change is written: false refuses the write (the hook
  // calls FormRun::warn to say why and where) and the form stays open.
  std::function<bool(FormRun&)> before_write;
  // A change that owns only these fields of the record (the last invoice
  // number, the password of the setup record): the write compares only
  // them with the opening copy ("CHANGED BY ANOTHER STATION" when another
  // station moved one of them, its values shown) and writes the record as
  // now stored with only these fields taken from the form, so what other
  // stations changed in the rest of the record stays. Empty: the whole
  // record (and its memo) is the form's.
  std::vector<const FieldDef*> own_fields;
  // The next page of a chain of forms over the same record (the setup
  // pages): after the last field wrote the record, `RequestCode` is set to
  // 2 and this runs. True (the chain was completed): the form returns with
  // `RequestCode` 0. False (the next page was left): the form stays open on
  // the field before the write, showing the record as now stored, with
  // the operation "change".
  std::function<bool(FormRun&)> next_page;
};

// What field code sees of a running form.
class FormRun {
 public:
  Window& window() { return w_; }
  Globals& globals() { return g_; }
  File& file() { return form_.file; }
  // The write operation: 1 add, 2 change, 3 delete.
  int operation() const { return op_; }
  // Leaves the form at the end of this field's code without writing;
  // `RequestCode` keeps its value.
  void leave() { leave_ = true; }
  // Shows `text` on the message line until the next field is completed,
  // selects `field` and beeps.
  void warn(const std::string& text, int field);
  // Writes the record now, as the write at the last field does, and goes
  // on editing (field code of a field that saves what is typed so far):
  // the record as written becomes the opening copy, the operation
  // "change" and `RequestCode` 0. False when nothing was written; the form
  // then said why and selected the field to edit.
  bool write_now() { return write_now_(); }
  // Changes the write operation (1 add, 2 change, 3 delete); a change or
  // delete then works on the file's last record read.
  void set_operation(int op) { set_operation_(op); }

 private:
  friend void run_form(Ui&, Globals&, const UpdateForm&);
  FormRun(Window& w, Globals& g, const UpdateForm& form) : w_(w), g_(g), form_(form) {}
  Window& w_;
  Globals& g_;
  const UpdateForm& form_;
  int op_ = 0;
  bool leave_ = false;
  std::function<bool()> write_now_;          // run_form's write step
  std::function<void(int)> set_operation_;   // run_form's operation
};

// Seconds the write step waits for another station's hold: first briefly,
// then, when the record is held, for long.
inline constexpr double kFormHoldWait = 0.1;
inline constexpr double kFormHeldWait = 120;

// Runs the form until it writes or is left. REQUIRES: `RequestCode` is 1,
// 2 or 3; for 2 and 3 the record to change or delete was the file's last
// record read.
void run_form(Ui& ui, Globals& g, const UpdateForm& form);

}  // namespace brax
