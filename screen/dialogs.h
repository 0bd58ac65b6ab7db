// The small shared dialogs: the printer port window SELECT_PR, the go-on
// question CONTINUE, the no-records notice OOPS, the stop message that
// ends the program or lets the user go on, and the notice that a report
// was not printed.
//
// Who calls it: report procedures and the report run (screen/report_run.h),
// the update forms (fatal write errors) and the start-up opening of the
// data files (stop messages). Results travel through the Globals as the
// procedures expect them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "record/engine.h"
#include "screen/globals.h"
#include "screen/window.h"

namespace brax {

// How the port window treats `PrinterChoice` when it opens.
enum class PortMemory {
  Keep,   // PELVORAN: the highlight starts on the port chosen last time
  Clear,  // the master-data program: cleared to blanks, the first port
};

// SELECT_PR, the port window "SELECT WHICH PORT": a one-line menu of
// "LPT1" to "LPT4", "TEXT" and "EXIT". The chosen item goes into
// `PrinterChoice`; a port is copied to `ReportDevice` and returns through
// the last field with `RequestCode` 0. "EXIT", Esc and Ctrl+Esc mean
// "do not print": `ReportDevice` stays as it was. Returns whether a port
// was chosen; a report prints nothing when it was not.
bool SELECT_PR(Ui& ui, Globals& g, PortMemory memory);

// CONTINUE, the window "CONTINUE?": `ContinueAnswer` is set to "Y" before
// the menu "Y" "N" shows; the chosen item goes into it. Esc leaves "Y".
void CONTINUE(Ui& ui, Globals& g);

// OOPS, the notice that there is nothing to print. Esc or Enter returns;
// any other key beeps.
void OOPS(Ui& ui);

// The stop message: `text` (for example "Error: DISK IS FULL Adding to
// PAYMENTS") and "Press Esc to quit program, Enter to continue". Lines of
// `text` after a line break go below the first, wrapped to the box. Returns
// true when the user chose to go on; the caller quits otherwise (with
// Ui::stop). Other keys beep.
[[nodiscard]] bool stop_message(Ui& ui, std::string_view text);

// The notice after a report run whose destination failed: nothing was
// printed, and why (`failure` as end_printing() gives it). Any key leaves.
void print_failure_notice(Ui& ui, std::string_view failure);

// Whether a NEXT or PREVIOUS that returned `s` ended a list where the
// records end ("no more records"), not at a record or key the store could
// not read.
inline bool list_ended(Status s) { return s.ok() || s == kRecordNotAvailable; }

// The words of read_failure_notice: the store's message, the file and the
// damaged record's position, what the list is missing (`consequence`), and
// what to run.
// `doing` names the work that read ("Reading" a list).
std::string read_failure_text(const File& f, Status s, std::string_view consequence,
                              std::string_view doing = "Reading");

// The notice when a list stops at a record or key it cannot read: a stop
// message with read_failure_text. Enter goes on (the list shows what was
// read before the failure); Esc quits the program.
void read_failure_notice(Ui& ui, const File& f, Status s, std::string_view consequence);

// A selection field's pick list: positions `file` at the record whose
// `lookup` key has the value typed in `field`, then runs `list` in selection
// mode (RequestCode 4; a list that takes a value leaves RequestCode 0 and
// the value in the buffer). True when a value was taken; otherwise the
// field keeps what was typed. RequestCode is as it was afterwards.
bool pick_from_list(File& file, Globals& g, const FieldDef& field, const KeyDef& lookup,
                    const std::function<void()>& list);

}  // namespace brax
