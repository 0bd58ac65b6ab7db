// Running totals of a deposit's list: the check, cash and credit amounts
// of the payments a browse lists, counted when the list opens and kept up
// to date across the adds, changes and deletes made through the list.
// Changes other stations make meanwhile show when the list is opened again.
//
// Who calls it: BY_DEPOSITED (the current deposit) and DEP_BY_DATE (the
// deposit of a date), which show the totals as display fields bound to
// the members.
#pragma once

#include <cstdint>

#include "record/engine.h"
#include "screen/browse.h"

namespace brax {

struct DepositTotals {
  int64_t check = 0;   // in cents
  int64_t cash = 0;
  int64_t credit = 0;
  int64_t sum = 0;     // of the three

  // Counts the payments the browse lists (its key and limit), leaving the
  // file's buffer and last record read as they were. A payment the store
  // cannot read is left out, as the list leaves it out, and its error is
  // returned; a key file it cannot read stops the count, its error
  // returned too (0 when every payment was counted).
  Status count(const BrowseTable& t);
  // count(), and a notice when a read failure left a payment out or
  // stopped it short.
  void recount(BrowseRun& run, const BrowseTable& t);
  // Adds (sign 1) or takes away (sign -1) a payment's amounts.
  void add(const Record& r, int sign);
  // Sets the browse's hooks: counting on entry (a count stopped by a read
  // failure says so, the totals being short), the sum at every pass,
  // and the amounts of each payment the form adds, changes or deletes.
  // The totals must outlive the browse run.
  void keep(BrowseTable& t);

 private:
  int64_t before_check_ = 0;  // the amounts of the payment in the form
  int64_t before_cash_ = 0;
  int64_t before_credit_ = 0;
  bool left_out_ = false;  // the last count passed over a damaged payment
};

}  // namespace brax
