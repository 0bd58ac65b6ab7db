#include "screen/browse.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "record/keycode.h"
#include "screen/dialogs.h"
#include "screen/help.h"
#include "screen/keys.h"
#include "screen/picture.h"
#include "screen/record_var.h"

namespace brax {

namespace {

// The locator's typing pause: one tick of the PC's clock.
constexpr auto kLocatorTick = std::chrono::milliseconds(55);

std::string padded(std::string_view s, int width) {
  std::string out(s.substr(0, size_t(std::max(width, 0))));
  out.resize(size_t(std::max(width, 0)), ' ');
  return out;
}

// Digits typed into a locator of zero-filled whole numbers (zip codes)
// are the start of the number as it shows: "627" looks for 62700 and so
// finds 62701, where read as a number it would look for 00627.
std::string start_of_code(const Picture& pic, const std::string& typed) {
  if (pic.kind != Picture::Kind::Number || !pic.zero_fill || pic.places != 0 || pic.sign || pic.thousands)
    return typed;
  if (typed.empty() || int(typed.size()) >= pic.width) return typed;
  if (!std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) return typed;
  return typed + std::string(size_t(pic.width) - typed.size(), '0');
}

}  // namespace

BrowseRun::BrowseRun(Ui& ui, Globals& g, const BrowseTable& b) : ui_(ui), g_(g), b_(b), written_(b.file.def()) {}

// ---- Reading -----------------------------------------------------------------

bool BrowseRun::within() const { return in_limit(b_, b_.file.rec); }

Status read_past_damage(File& f, bool next, Status& damage) {
  uint32_t passed = 0;
  for (;;) {
    const Status s = next ? f.next() : f.previous();
    if (s != kInvalidDataFile || f.damaged_pos() == 0 || f.damaged_pos() == passed) return s;
    passed = f.damaged_pos();
    if (damage.ok()) damage = s;
    // The sequence still stands before the damaged record: step onto it
    // without reading, so that the next read takes the record beyond it.
    if (!f.skip(next ? 1 : -1).ok()) return s;
  }
}

bool in_limit(const BrowseTable& b, const Record& r) {
  if (!b.limit) return true;
  // Compared as the key compares: a flag stored "n" is in the "N" list.
  Record limited = r;
  b.limit(limited);
  return equal_as_key(limited, r);
}

void BrowseRun::apply_limit() {
  if (b_.limit) b_.limit(b_.file.rec);
}

// Reads the next listed record down the screen (`screen_forward`) or up
// it: NEXT or PREVIOUS by the browse's direction, stopping at the limit's
// end and passing over filtered records. A record or key the store cannot
// read ends the list there too; show() then says so.
bool BrowseRun::forward_read(bool screen_forward) {
  const bool next = screen_forward != b_.descending;
  for (;;) {
    if (const Status s = read_on(next); !s.ok()) {
      if (!list_ended(s)) read_error_ = s;
      return false;
    }
    if (!within()) return false;
    if (b_.filter && !b_.filter()) continue;
    return true;
  }
}

Status BrowseRun::read_on(bool next) {
  Status damage;
  const Status s = read_past_damage(b_.file, next, damage);
  if (!damage.ok() && read_error_.ok()) read_error_ = damage, damaged_note_ = true;
  return s;
}

// Positions at the start (or the end) of the list in screen order.
void BrowseRun::position_end(bool start_of_list) {
  File& f = b_.file;
  if (!b_.limit) {
    f.set(b_.key).ignore();
    return;
  }
  const bool lowest = start_of_list != b_.descending;
  f.rec.clear(lowest ? Fill::Lowest : Fill::Highest);
  apply_limit();
  f.set_from(b_.key).ignore();
}

// Positions at a record's key value and pointer (0: the key value alone),
// so that the next read either way reads that record first.
void BrowseRun::position_at(const Record& r, int32_t pointer) {
  File& f = b_.file;
  f.rec = r;
  apply_limit();
  (pointer != 0 ? f.set_from(b_.key, pointer) : f.set_from(b_.key)).ignore();
}

BrowseRun::Entry BrowseRun::make_entry() {
  Entry e{b_.file.pointer(), b_.file.rec, {}};
  if (b_.each_entry) b_.each_entry();
  for (const BrowseColumn& c : b_.columns) {
    const Picture p = Picture::of(c.picture);
    e.cells.push_back(c.value.is_text() ? p.format_text(c.value.text()) : p.format(c.value.number()));
  }
  return e;
}

void BrowseRun::fill_forward(size_t upto) {
  while (table_.size() < upto && forward_read(true)) table_.push_back(make_entry());
}

void BrowseRun::fill_backward(size_t upto) {
  while (table_.size() < upto && forward_read(false)) table_.insert(table_.begin(), make_entry());
}

// Positions just after (or before) an entry's record; when that record is
// gone, the record that took its place is the next one read.
void BrowseRun::read_after(const Entry& e, bool screen_forward) {
  File& f = b_.file;
  position_at(e.rec, e.pointer);
  const bool next = screen_forward != b_.descending;
  if (!(next ? f.next() : f.previous()).ok()) return;
  if (f.pointer() != e.pointer) f.skip(next ? -1 : 1).ignore();
}

// A page that ran out of records below is filled up from above, so a page
// is always full when the list has enough records; an empty one becomes
// the last page.
void BrowseRun::complete_page() {
  const size_t rows = size_t(b_.rows);
  if (table_.size() >= rows) return;
  if (table_.empty()) {
    position_end(false);
  } else {
    const Entry first = table_.front();
    read_after(first, false);
  }
  fill_backward(rows);
}

// ---- Showing -----------------------------------------------------------------

void BrowseRun::show(int32_t pointer_to_show) {
  if (pointer_to_show != 0)
    for (size_t i = 0; i < table_.size(); ++i)
      if (table_[i].pointer == pointer_to_show) bar_ = int(i) + 1;
  bar_ = std::clamp(bar_, 1, std::max(int(table_.size()), 1));
  w_->display();
  if (row_noticed_) read_error_ = kOk;  // row_gone() said it already
  if (!read_error_.ok()) {
    read_failure_notice(ui_, b_.file, std::exchange(read_error_, kOk),
                        std::exchange(damaged_note_, false) ? "The list leaves this record out and shows the others."
                                                            : "The list shows only the records read before it.");
    w_->display();
  }
  b_.file.rec.clear();
}

bool BrowseRun::shows(int32_t pointer) const {
  return std::any_of(table_.begin(), table_.end(), [&](const Entry& e) { return e.pointer == pointer; });
}

void BrowseRun::row_gone() {
  if (table_.empty()) return;
  b_.file.rec.clear();
  if (row_status_ == kRecordNotFound || row_status_ == kRecordNotAvailable) {
    show_message(ui_, "This line was deleted at another station");
  } else {
    // Damaged since the list was read, or not readable for another
    // reason: said as such, once (the refill passes over it quietly).
    read_failure_notice(ui_, b_.file, row_status_, "The list leaves this record out and shows the others.");
    row_noticed_ = true;
  }
  refill_in_place();
  row_noticed_ = false;
}

bool BrowseRun::read_row() {
  if (table_.empty()) return false;
  row_status_ = b_.file.get(table_[size_t(bar_ - 1)].pointer);
  return row_status_.ok();
}

// ---- Page commands -------------------------------------------------------------

void BrowseRun::first_page() {
  table_.clear();
  position_end(true);
  fill_forward(size_t(b_.rows));
  bar_ = 1;
  show(0);
}

void BrowseRun::last_page() {
  table_.clear();
  position_end(false);
  fill_backward(size_t(b_.rows));
  bar_ = int(table_.size());
  show(0);
}

void BrowseRun::next_page() {
  if (table_.empty()) return;
  const Entry last = table_.back();
  read_after(last, true);
  table_.clear();
  fill_forward(size_t(b_.rows));
  complete_page();
  show(0);
}

void BrowseRun::previous_page() {
  if (table_.empty()) return;
  const Entry first = table_.front();
  read_after(first, false);
  table_.clear();
  fill_backward(size_t(b_.rows));
  if (table_.size() < size_t(b_.rows)) {  // at the start: the first page
    table_.clear();
    position_end(true);
    fill_forward(size_t(b_.rows));
  }
  show(0);
}

void BrowseRun::scroll_down() {
  if (table_.empty()) return;
  const Entry last = table_.back();
  read_after(last, true);
  if (forward_read(true)) {
    table_.push_back(make_entry());
    if (table_.size() > size_t(b_.rows)) table_.erase(table_.begin());
    bar_ = int(table_.size());
  }
  show(0);
}

void BrowseRun::scroll_up() {
  if (table_.empty()) return;
  const Entry first = table_.front();
  read_after(first, false);
  if (forward_read(false)) {
    table_.insert(table_.begin(), make_entry());
    if (table_.size() > size_t(b_.rows)) table_.pop_back();
    bar_ = 1;
  }
  show(0);
}

void BrowseRun::refill_at(int32_t pointer) {
  position_at(b_.file.rec, pointer);
  table_.clear();
  fill_forward(size_t(b_.rows));
  // At a key value the bar goes to the first record read at it, also when
  // records before it complete the page.
  const int32_t at = pointer != 0 || table_.empty() ? pointer : table_.front().pointer;
  complete_page();
  show(at);
}

void BrowseRun::refill_at_buffer() { refill_at(b_.file.pointer()); }

void BrowseRun::refill_in_place() {
  if (table_.empty()) {
    first_page();
    return;
  }
  const Entry first = table_.front();
  position_at(first.rec, first.pointer);
  table_.clear();
  fill_forward(size_t(b_.rows));
  complete_page();
  show(0);
}

// Positions at the typed key value: the first record not less than it in
// ascending key order, or the last record when there is none.
void BrowseRun::locate() {
  File& f = b_.file;
  const BrowseLocator& loc = b_.locator;
  f.rec.clear();
  const Picture pic = Picture::of(loc.picture);
  const Var v = field_var(f.rec, *loc.field);
  if (pic.numeric())
    (void)v.set_number(pic.parse_value(start_of_code(pic, locator_)).value_or(0));
  else
    v.set_text(loc.stored ? loc.stored(locator_) : locator_);
  apply_limit();
  f.set_from(b_.key).ignore();
  // A read that fails short of the file's end is said, not taken for
  // "nothing found there".
  Status s = read_on(true);
  if (!s.ok() && !list_ended(s)) read_error_ = s;
  if (!s.ok() || !within()) {
    if (!read_error_.ok()) {
      show(0);
      return;
    }
    if (b_.limit) {
      f.rec.clear(Fill::Highest);
      apply_limit();
      f.set_from(b_.key).ignore();
    } else {
      f.set(b_.key).ignore();
    }
    s = read_on(false);
    if (!s.ok() && !list_ended(s)) read_error_ = s;
    if (!s.ok() || !within()) {
      if (!read_error_.ok()) show(0);
      return;
    }
  }
  refill_at(f.pointer());
}

// ---- The browse ------------------------------------------------------------------

void run_browse(Ui& ui, Globals& g, const BrowseTable& b) {
  File& f = b.file;
  BrowseRun run(ui, g, b);
  run.request_ = g.RequestCode;

  Screen screen = b.screen;
  screen.elements.push_back(entry());  // 1: Esc leaves
  screen.elements.push_back(entry());  // 2: the field before the table
  std::vector<Element> members;
  Element bar_el = bar(b.first_row, b.bar_col, b.bar_width);
  bar_el.rows = b.lines;
  members.push_back(bar_el);  // 3
  for (size_t j = 0; j < b.columns.size(); ++j) {
    const BrowseColumn& c = b.columns[j];
    members.push_back(screen_string(b.first_row + c.line - 1, c.col, Picture::of(c.picture).width,
                                    Var::per_row([&run, j](int i) {
                                      if (i >= 1 && i <= int(run.table_.size())) return Var(run.table_[size_t(i - 1)].cells[j]);
                                      return Var(run.blank_);
                                    })));
  }
  screen.elements.push_back(repeat(b.rows, 1, b.lines, 0, std::move(members), &run.bar_));
  Window w(ui, screen);
  run.w_ = &w;
  w.setcursor();
  constexpr int kBar = 3;

  if (b.prepare) b.prepare(run);
  if (run.request_ == 4) {
    // Opens at the record in the buffer, or at its key value when the
    // buffer does not hold the record last read.
    int32_t ptr = f.pointer();
    if (ptr != 0) {
      const Record saved = f.rec;
      const bool same = f.get(ptr).ok() && f.rec == saved;
      f.rec = saved;
      if (!same) ptr = 0;
    }
    run.refill_at(ptr);
  } else {
    run.first_page();
  }

  // Calls the update form for `request` and refills after it.
  auto call_form = [&](int request) {
    if (request == 1) {
      f.rec.clear();
      if (b.new_record) b.new_record(f.rec);
    }
    g.RequestCode = int16_t(request);
    if (b.before_form) b.before_form(run, request);
    b.form();
    const bool done = g.RequestCode == 0;
    run.written_ = f.rec;
    if (done) {
      if (request == 3)
        run.refill_in_place();
      else
        run.refill_at(f.pointer());
    } else {
      f.rec.clear();
    }
    if (b.after_form) b.after_form(run, request, done);
    g.RequestCode = int16_t(run.request_);
  };

  bool chosen = false;
  for (;;) {
    g.RequestCode = int16_t(run.request_);
    if (b.each_pass) b.each_pass(run);
    const BrowseLocator& loc = b.locator;
    if (loc.row > 0) {
      w.show(loc.row, loc.col, padded(run.locator_, loc.max));
      w.setcursor(loc.row, loc.col + int(run.locator_.size()));
    }
    w.display();
    w.alert();
    for (int k : {key::CtrlEnter, key::CtrlEsc, key::Up, key::Down, key::PgUp, key::PgDn, key::CtrlPgUp,
                  key::CtrlPgDn, key::Ins, key::Del})
      w.alert(k);
    for (const BrowseKey& k : b.keys) w.alert(k.key);
    w.accept();
    const int fld = w.field();
    const int k = w.keycode();
    if (w.alerted() && k == key::CtrlEsc) break;
    if (fld == 1) {
      if (k == key::Esc) break;
      w.select(2);
      continue;
    }
    if (fld == 2) {
      if (k == key::Esc) {
        w.select(1);
        continue;
      }
      // Entering an empty list adds at once; a list still empty after
      // the form returns to the caller.
      if (run.table_.empty() && b.form) {
        call_form(1);
        if (run.table_.empty()) break;
      }
      w.select(kBar);
      continue;
    }

    // The selection bar: its colours come off until the next ACCEPT puts
    // it on its (new) row.
    w.hide_focus();
    w.select(kBar);
    const bool locator_key = loc.row > 0 && (key::is_char(k) || k == key::Backspace);
    if (locator_key) {
      int typed = k;
      for (;;) {
        if (typed == key::Backspace) {
          if (!run.locator_.empty()) run.locator_.pop_back();
        } else if (int(run.locator_.size()) < loc.max) {
          run.locator_.push_back(char(typed));
        }
        w.show(loc.row, loc.col, padded(run.locator_, loc.max));
        w.setcursor(loc.row, loc.col + int(run.locator_.size()));
        // Keys typed ahead are taken before any search.
        const auto until = std::chrono::steady_clock::now() + kLocatorTick;
        while (!ui.keyboard() && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (ui.keyboard()) {
          const int next = ui.read_key();
          if (key::is_char(next) || next == key::Backspace) {
            typed = next;
            continue;
          }
          ui.push_back_key(next);
        }
        break;
      }
      if (!run.locator_.empty()) run.locate();
      continue;
    }
    run.locator_.clear();

    bool handled = false;
    for (const BrowseKey& bk : b.keys) {
      if (bk.key != k || !w.alerted()) continue;
      bk.action(run);
      handled = true;
      break;
    }
    if (run.leave_) break;
    if (handled) continue;

    switch (k) {
      case key::Up:
        if (run.bar_ > 1) {
          --run.bar_;
        } else {
          run.scroll_up();
        }
        break;
      case key::Down:
        if (run.bar_ < int(run.table_.size())) {
          ++run.bar_;
        } else {
          run.scroll_down();
        }
        break;
      case key::PgDn: run.next_page(); break;
      case key::PgUp: run.previous_page(); break;
      case key::CtrlPgDn: run.last_page(); break;
      case key::CtrlPgUp: run.first_page(); break;
      case key::Ins:
        if (b.form) call_form(1);
        break;
      case key::Enter:
      case key::CtrlEnter:
        if (!run.read_row()) {  // an empty list, or a row deleted meanwhile
          run.row_gone();
          break;
        }
        if (run.request_ == 4 && k == key::Enter) {
          g.RequestCode = 0;
          chosen = true;
          break;
        }
        if (b.form) {
          call_form(2);
        } else {
          f.rec.clear();
        }
        break;
      case key::Del:
        if (!b.form) break;
        if (run.read_row())
          call_form(3);
        else
          run.row_gone();
        break;
      default:
        break;
    }
    if (chosen) break;
  }
  run.table_.clear();
  if (!chosen) {
    f.rec.clear();
    g.RequestCode = int16_t(run.request_);
  }
}

}  // namespace brax
