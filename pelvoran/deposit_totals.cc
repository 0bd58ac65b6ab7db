/*
 * Keeps the check, cash and credit totals of a browse's list. count walks the listed payments from
 * the browse's key while they stay inside its limit. recount adds a notice when a read fails. keep
 * installs browse hooks that adjust the totals as the form adds, changes or deletes a payment,
 * with no new walk.
 */
#include "pelvoran/deposit_totals.h"

#include "record/catalogue.h"
#include "screen/dialogs.h"

namespace brax {

Status DepositTotals::count(const BrowseTable& t) {
  File& f = t.file;
  // The walk moves the buffer and the file position; both are put back below, so the browse's
  // current row is unchanged.
  const Record saved = f.rec;
  const int32_t saved_pointer = f.pointer();
  check = cash = credit = 0;
  // Lowest fill plus the limit's fields gives the smallest key inside the limit, which is where
  // set_from starts the walk.
  f.rec.clear(Fill::Lowest);
  if (t.limit) t.limit(f.rec);
  (t.limit ? f.set_from(t.key) : f.set(t.key)).ignore();
  // A payment the store cannot read is left out, as the list leaves it out.
  Status s;
  // Holds a damaged payment's error while reading goes on past it.
  Status damage;
  while ((s = read_past_damage(f, true, damage)).ok() && in_limit(t, f.rec)) add(f.rec, 1);
  // A damaged payment counts as left out only if reading then reached the list's end; any other
  // stop is returned ahead of the damage.
  left_out_ = list_ended(s) && !damage.ok();
  const Status failed = !list_ended(s) ? s : damage;
  // Pointer 0 means no record had been read, so there is nothing to read back.
  if (saved_pointer != 0) f.get(saved_pointer).ignore();
  f.rec = saved;
  sum = check + cash + credit;
  return failed;
}

void DepositTotals::recount(BrowseRun& run, const BrowseTable& t) {
  if (const Status s = count(t); !s.ok())
    read_failure_notice(run.ui(), t.file, s,
                        left_out_ ? "The totals leave this payment out and count the others."
                                              : "The totals count only the payments read before it.");
}

void DepositTotals::add(const Record& r, int sign) {
  check += sign * r.number(PAY::CHECK);
  cash += sign * r.number(PAY::CASH);
  credit += sign * r.number(PAY::CREDIT);
  sum = check + cash + credit;
}

void DepositTotals::keep(BrowseTable& t) {
  const BrowseTable* table = &t;
  t.prepare = [this, table](BrowseRun& run) { recount(run, *table); };
  t.each_pass = [this](BrowseRun&) { sum = check + cash + credit; };
  t.before_form = [this](BrowseRun& run, int request) {
    // A change or delete: the buffer holds the row's payment.
    const Record& r = run.file().rec;
    // Request 1 is an add, with no earlier amounts to take away.
    before_check_ = request == 1 ? 0 : r.number(PAY::CHECK);
    before_cash_ = request == 1 ? 0 : r.number(PAY::CASH);
    before_credit_ = request == 1 ? 0 : r.number(PAY::CREDIT);
  };
  // For example, setting ALPHA (cash 1000 cents) to "Y" takes 1000 away; the written payment is
  // outside the limit, so it is not added back and cash goes from 10.00 to 0.00. A delete (request
  // 3) only takes away.
  t.after_form = [this, table](BrowseRun& run, int request, bool done) {
    // A form left without writing keeps the totals as they were.
    if (!done) return;
    check -= before_check_;
    cash -= before_cash_;
    credit -= before_credit_;
    // An added or changed payment counts again while the list shows it.
    if (request != 3 && in_limit(*table, run.written())) add(run.written(), 1);
    sum = check + cash + credit;
  };
}

}  // namespace brax
