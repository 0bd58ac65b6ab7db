// The program-wide variables of the interaction layer: what procedures pass
// each other besides the record buffers. One Globals per program run, all
// blank or zero at the start and kept for the whole run; a program embeds it
// (or a struct derived from it that adds its own variables) beside its Ui
// and Store, so a test starts from a fresh one.
//
// Who calls it: the patterns of screen/ (browses, forms, the report engine
// and the dialogs) and every program procedure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace brax {

class Destination;

struct Globals {
  // What a called browse or form is asked to do: 1 add, 2 change, 3 delete,
  // 4 select. The callee sets it to 0 when the request was carried out or a
  // record was chosen; any other value on return means nothing was done.
  int16_t RequestCode = 0;
  std::string FormMessage;     // STRING(30): the message line of forms
  std::string ReportDevice;    // STRING(30): where reports go; "+" in front appends
  std::string PrinterChoice;   // STRING(30): the value of the printer port menu
  std::string ContinueAnswer;  // STRING(1): "Y" or "N" from CONTINUE
  int16_t ReportLine = 0;      // the number of the next line on the report page
  int16_t ReportPage = 0;      // the current report page
  int32_t DateFrom = 0;        // date range of the report dialogs (day numbers)
  int32_t DateTo = 0;

  // The report engine's own state of the run (screen/report.h).
  struct Printing {
    // Where report files ("TEXT", "EXIT") are written: the current
    // directory in the programs; tests point it at a directory of their own.
    std::string dir = ".";
    // A print command that a closed report left open for the report that
    // appends to it; ended by end_printing().
    std::shared_ptr<Destination> held;
    // The first failure of a destination since the last end_printing().
    std::string failure;
  } printing;
};

}  // namespace brax
