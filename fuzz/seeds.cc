/*
 * Builds seed files through the real engine: a payments file of n records with every third one
 * removed again, and a setup file holding one record and a memo. Any failed create, share, add or
 * remove aborts.
 */
#include "fuzz/seeds.h"

#include <cstdio>
#include <cstdlib>

#include "record/catalogue.h"

namespace brax::fuzz {

void make_payments(Store& store, int n) {
  File f(store, PAY::DEF);
  if (!f.create().ok() || !f.share().ok()) std::abort();
  for (int i = 0; i < n; ++i) {
    f.rec.clear();
    char name[32];
    // (i * 37) % 101 puts the names out of order; for example, i = 3 gives CUSTOMER 010, so the
    // adds are not in key order.
    std::snprintf(name, sizeof name, "CUSTOMER %03d", (i * 37) % 101);
    f.rec.set_text(PAY::CUSTOMER, name);
    f.rec.set_text(PAY::DESCRIPTION, name + 3);
    f.rec.set_long(PAY::DATE, 45000 + i % 40);
    f.rec.set_text(PAY::DEPOSITED, i % 2 ? "Y" : "N");
    (void)f.rec.set_number(PAY::CASH, i * 125);
    if (!f.add().ok()) std::abort();
  }
  // For n = 7, p takes the values 3 and 6, so those two are read and removed.
  for (int p = 3; p <= n; p += 3) {
    if (!f.get(p).ok() || !f.remove().ok()) std::abort();
  }
}

void make_setup(Store& store) {
  File f(store, SET::DEF);
  if (!f.create().ok() || !f.share().ok()) std::abort();
  f.rec.clear();
  f.rec.set_text(SET::COMPANY, "RADIO DOCTOR");
  f.rec.set_text(SET::STRING, "SECRET");
  (void)f.rec.set_number(SET::PARTPCT, 25);
  f.rec.memo() = "Parts and labour for one year.";
  if (!f.add().ok()) std::abort();
}

}  // namespace brax::fuzz
