#include "screen/form.h"

#include <algorithm>

#include "screen/dialogs.h"
#include "screen/keys.h"
#include "screen/picture.h"

namespace brax {

namespace {

constexpr int kMessageWidth = 30;

const char* request_message(int op) {
  switch (op) {
    case 1: return "Record will be Added";
    case 2: return "Record will be Changed";
    default: return "Press Enter to Delete";
  }
}

std::string operation_words(int op, const std::string& file_name) {
  switch (op) {
    case 1: return "Adding to " + file_name;
    case 2: return "Changing " + file_name;
    default: return "Deleting from " + file_name;
  }
}

// Another record than the one at `own` has the buffer's value in the
// unique key `k`. The buffer is left as it was.
bool other_has_value(File& f, const KeyDef& k, int32_t own) {
  const Record saved = f.rec;
  const bool found = f.get(k).ok() && f.pointer() != own;
  f.rec = saved;
  return found;
}

}  // namespace

void FormRun::warn(const std::string& text, int field) {
  g_.FormMessage = text;
  w_.select(field);
  w_.beep();
}

void run_form(Ui& ui, Globals& g, const UpdateForm& form) {
  File& file = form.file;
  Window w(ui, form.screen);
  w.setcursor();
  FormRun run(w, g, form);

  // Field numbers: the delete pause is the last field when there is one,
  // the write field the one before it.
  const int n = w.fields();
  int pause_field = 0;
  {
    int f = 0;
    for (const Element& e : form.screen.elements) {
      if (e.kind == ElementKind::Repeat) {
        for (const Element& m : e.members) f += m.is_field();
      } else if (e.is_field()) {
        ++f;
        if (e.kind == ElementKind::Pause) pause_field = f;
      }
    }
  }
  if (pause_field != n) pause_field = 0;
  const int write_field = pause_field ? n - 1 : n;
  const int first_entry = 2;

  Record opening = file.rec;  // the record as the form opened it
  run.op_ = g.RequestCode;
  int op = run.op_;
  int32_t pointer = op == 1 ? 0 : file.pointer();
  if (form.prepare) form.prepare(run);
  w.display();
  const std::string request = request_message(op);
  g.FormMessage = request;

  auto show_message = [&] {
    if (form.message_row > 0) w.show(form.message_row, form.message_col, center(g.FormMessage, kMessageWidth));
  };
  // A refused entry says why on the message line, until the next field is
  // completed.
  if (form.message_row > 0)
    w.on_refused = [&](const std::string& reason) {
      w.show(form.message_row, form.message_col, center(reason, kMessageWidth));
    };
  // Where editing goes on after a refused write: a delete stays a delete,
  // its fields never editable.
  auto editing_field = [&] { return op == 3 && pause_field ? pause_field : first_entry; };
  // The warning stays on the screen until the next field is completed.
  auto warn = [&](const std::string& text, int field) { run.warn(text, field); };

  // The record's fields this form writes: all of them, or its own.
  auto moved = [&](const Record& stored) {
    if (form.own_fields.empty()) return !(stored == opening);
    for (const FieldDef* fd : form.own_fields) {
      const auto a = stored.bytes().subspan(fd->offset, fd->width);
      const auto b = opening.bytes().subspan(fd->offset, fd->width);
      if (!std::equal(a.begin(), a.end(), b.begin())) return true;
    }
    return false;
  };
  auto take_own = [&](Record& stored, const Record& edited) {
    if (form.own_fields.empty()) {
      stored = edited;
      return;
    }
    for (const FieldDef* fd : form.own_fields) {
      const auto from = edited.bytes().subspan(fd->offset, fd->width);
      std::copy(from.begin(), from.end(), stored.bytes().begin() + fd->offset);
    }
  };
  auto set_operation = [&](int new_op) {
    op = new_op;
    run.op_ = new_op;
    if (new_op != 1) pointer = file.pointer();
  };
  run.set_operation_ = set_operation;
  // The record as now stored becomes the buffer and the opening copy.
  auto reread = [&] {
    if (file.get(pointer).ok()) opening = file.rec;
    else file.rec = opening;
  };

  // The write step: Yes (written: the record as written is the opening
  // copy and the operation is "change"), Gone (a delete, or a delete of a
  // record deleted meanwhile), No (the form stays open; it said why).
  enum class Written { No, Yes, Gone };
  auto write = [&]() -> Written {
    int write_op = op;
    bool holding = false;
    if (op == 2 || op == 3) {
      const Record edited = file.rec;
      file.rec = opening;
      file.hold(kFormHoldWait);
      Status s = file.get(pointer);
      if (s == kRecordHeld) {
        file.hold(kFormHeldWait);
        s = file.get(pointer);
      }
      holding = s.ok();
      if (s == kRecordNotFound) {
        file.release();
        file.rec = edited;
        if (op == 3) return Written::Gone;  // deleted already: done
        write_op = 1;  // the change adds the record again
      } else if (!s.ok()) {
        file.release();
        file.rec = edited;
        const std::string text = "Error: " + error_text(s.code()) + " " + operation_words(op, form.file_name);
        if (!stop_message(ui, text)) ui.stop(text);
        warn(error_text(s.code()), editing_field());
        return Written::No;
      } else if (moved(file.rec)) {
        // Another station changed the record: show its values and write
        // nothing; completing the form again writes.
        file.release();
        opening = file.rec;
        w.display();
        warn("CHANGED BY ANOTHER STATION", editing_field());
        return Written::No;
      } else {
        take_own(file.rec, edited);
      }
    }

    Status s = write_op == 1 ? file.add() : write_op == 2 ? file.put() : file.remove();
    if (s == kDuplicateKey) {
      if (holding) file.release();
      warn(error_text(kDuplicateKey), first_entry);
      return Written::No;
    }
    if (!s.ok()) {
      if (holding) file.release();
      const std::string text = "Error: " + error_text(s.code()) + " " + operation_words(write_op, form.file_name);
      if (!stop_message(ui, text)) ui.stop(text);
      warn(error_text(s.code()), editing_field());
      return Written::No;
    }
    if (holding) file.release();
    if (write_op == 3) return Written::Gone;
    opening = file.rec;
    set_operation(2);
    return Written::Yes;
  };
  run.write_now_ = [&] {
    show_message();
    const Written done = write();
    if (done == Written::No) return false;
    g.RequestCode = 0;
    if (!form.own_fields.empty()) w.display();  // what other stations stored meanwhile
    return true;
  };

  for (;;) {
    if (form.each_pass && !w.complete_mode()) form.each_pass(run);
    show_message();
    g.FormMessage = request;
    w.alert();
    for (int k : {key::KpPlus, key::KpMinus, key::KpStar}) w.alert(k);
    for (const FormKey& fk : form.keys) w.alert(fk.key);
    const int f = w.next_field();
    if (f == 0) return;  // Ctrl+Esc: nothing written
    if (w.alerted()) {
      // Keypad +, - and * are taken and ignored; the form's own keys run
      // their action and the field is edited again.
      for (const FormKey& fk : form.keys) {
        if (fk.key != w.keycode()) continue;
        w.update();
        fk.action(run);
        w.select(f);
        break;
      }
      if (run.leave_) return;
      continue;
    }

    if (f == 1) {
      if (w.keycode() == key::Esc) return;
      if (op == 3 && pause_field) w.select(pause_field);
      continue;
    }
    if (pause_field && f == pause_field) {
      const int k = w.keycode();
      if (k == key::Enter || k == key::CtrlEnter || k == key::None) {
        w.select(write_field);
      } else {
        w.beep();
        w.select(pause_field);
      }
      continue;
    }
    if (f != write_field) {
      if (f == form.duplicate_field && form.duplicate_key && (op == 1 || op == 2) &&
          other_has_value(file, *form.duplicate_key, pointer)) {
        warn("CREATES DUPLICATE ENTRY", f);
        continue;
      }
      bool refused = false;
      for (const FormLookup& lk : form.lookups) {
        if (lk.field != f || lk.known()) continue;
        const int16_t saved = g.RequestCode;
        g.RequestCode = 4;
        lk.list();
        if (g.RequestCode != 0) {
          w.select(f);
          refused = true;
        } else {
          lk.take();
          w.display(f);
        }
        g.RequestCode = saved;
      }
      if (refused) continue;
      if (form.field_code) form.field_code(run, f);
      if (run.leave_) return;
      continue;
    }

    // ---- The write ----------------------------------------------------
    // Only a move forwards reaches it: going back from the delete pause
    // (Esc) leaves the delete without writing.
    const int k = w.keycode();
    if (k == key::Esc || k == key::Up || k == key::ShiftTab) {
      if (op == 3) return;
      w.select(write_field - 1);
      continue;
    }
    if ((op == 1 || op == 2) && form.before_write && !form.before_write(run)) continue;
    show_message();
    const Written done = write();
    if (done == Written::No) continue;
    if (done == Written::Gone || !form.next_page) {
      g.RequestCode = 0;
      return;
    }
    // The chain's next page; when it was left, this page goes on with the
    // record as now stored.
    g.RequestCode = 2;
    if (form.next_page(run)) {
      g.RequestCode = 0;
      return;
    }
    reread();
    set_operation(2);
    g.RequestCode = 2;
    w.display();
    w.select(write_field - 1);
  }
}

}  // namespace brax
