// PELVORAN, the payments and deposits program: its run-wide state and the
// procedures reached from its main menu.
//
// One Pelvoran object is one program run: the screen, the data directory's
// store, the interaction globals, the record buffers of its two files and
// the program's own variables. Tests build a fresh one on a virtual
// terminal and a temporary directory and call any procedure on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "record/catalogue.h"
#include "record/engine.h"
#include "screen/globals.h"
#include "screen/window.h"

namespace brax {

class FormRun;

struct Pelvoran {
  Pelvoran(Terminal& terminal, const std::string& dir);

  Ui ui;
  Store store;
  Globals g;
  File PAY;  // PAYMENTS.DAT
  File SET;  // SETUP.DAT

  std::string PasswordEntry;  // the typed password, 8 characters
  std::string CloseAnswer;    // "Y" or "N" from the close-out question
  bool PasswordRefused = false;  // a wrong password ended the program
  // Set by a dialog that abandons what the user was doing (GET_DATES after
  // a range whose end lies before its start): every procedure on the way
  // returns at once and the main menu starts again, which clears it.
  bool MenuRestart = false;

  // Today as a day number: the setting BRAXEN_TODAY=YYYY-MM-DD when given,
  // else the clock.
  int32_t today() const;
};

// The program: opens the files and runs the password window; returns the
// process exit status (1 after a wrong password, with `message` set for
// standard error). `dir` is the data directory. A start-up that stops
// throws ProgramStop with the error and what to do about it.
int run_pelvoran(Terminal& terminal, const std::string& dir, std::string* message = nullptr);

// Procedures (one per screen or report).
void DEPOSITED(Pelvoran& p);     // the password window
void PELVORANMENU(Pelvoran& p);  // the main menu

// A claim number as the claim file stores it: typed digits get leading
// zeros up to nine ("10449" is "000010449"); anything else is kept.
std::string stored_claim_no(std::string_view typed);

// Payment views and the payment form.
void PELVORAN_DAY(Pelvoran& p);  // payments by date, newest first
void PELVORANDESC(Pelvoran& p);  // by description
void PELVORANCLAI(Pelvoran& p);  // by invoice number
void PELVORANCUST(Pelvoran& p);  // by customer
void PELVORANCHEC(Pelvoran& p);  // by check number
void LOOK_PAYMENT(Pelvoran& p);  // adds, changes or deletes a payment

// The write check of the payment forms: a payment whose cash, check and
// credit amounts are all 0 is refused with "A PAYMENT NEEDS AN AMOUNT" and
// editing goes on at `field` (0: the form's first entry field).
std::function<bool(FormRun&)> refuse_without_amount(int field);

// The current deposit and closing it.
void BY_DEPOSITED(Pelvoran& p);  // the current (undeposited) deposit with its totals
void UPD_DEPOSIT(Pelvoran& p);   // a payment's deposit status and date
// The form of the two deposit lists: UPD_DEPOSIT, and LOOK_PAYMENT for a
// new payment (`RequestCode` 1), whose amounts UPD_DEPOSIT cannot take.
void payment_form(Pelvoran& p);
void CLOSEDEPCHOI(Pelvoran& p);  // the close-out question
void CLOSEDEP(Pelvoran& p);      // closes the deposit, writing into the question's window

// Marks every payment of the current deposit deposited on `day`: the file
// work of CLOSEDEP. Each payment is held and read again before it is
// written, so a payment another station changed or closed meanwhile is
// never overwritten, and one that another station holds for longer than
// kCloseHeldWait stays in the current deposit. Writes are batched and
// flushed once at the end. `marked` is the number of payments it marked,
// `kept` (when given) the number left behind because another station
// held them; a failed write ends the walk and is returned.
[[nodiscard]] Status close_deposit(File& pay, int32_t day, int& marked, int* kept = nullptr);
inline constexpr double kCloseHoldWait = 0.1;  // seconds for a hold at first,
inline constexpr double kCloseHeldWait = 2.0;  // then for a payment held elsewhere

// Deposits of a date.
void DEP_BY_DATE(Pelvoran& p);   // the payments deposited on a date
void GET_DATE(Pelvoran& p);      // chooses the deposit date (`DateTo`)
void SHOW_DATES(Pelvoran& p);    // the list of deposit dates

// ---- Reports --------------------------------------------------------------
// Each asks for the printer port (SELECT_PR) and prints to ReportDevice.

// The current deposit (payments flagged "N"): the listing, and the bank's
// deposit ticket of its checks.
void PRT_DEPOSIT(Pelvoran& p);
void DEPOSIT_SLIP(Pelvoran& p);
// The deposit ticket of the checks deposited on `DateTo`.
void DEPOSIT_SLI2(Pelvoran& p);

// Deposits of a range of deposit dates asked by GET_DATES: every payment
// with a total per date (PRINT_DEPOS), or one line per date (DEPLISTING).
void PRINT_DEPOS(Pelvoran& p);
void DEPLISTING(Pelvoran& p);
// The range `DateFrom` to `DateTo`; a range whose end lies before its start
// shows DATESWRONG and sets MenuRestart.
void GET_DATES(Pelvoran& p);
void DATESWRONG(Pelvoran& p);

// The daily takings report over a range of payment dates: GET_PELVORAN
// asks for the range and calls PRT_PELVORAN, which prints it.
void GET_PELVORAN(Pelvoran& p);
void PRT_PELVORAN(Pelvoran& p);

}  // namespace brax
