// pelvoran: payments, bank deposits and the daily takings report. Runs in
// the current directory as the data directory.
#include <string>

#include "pelvoran/program.h"
#include "screen/program_main.h"

int main(int argc, char** argv) {
  return brax::program_main(argc, argv, "pelvoran",
      "usage: pelvoran\n"
      "Payments, bank deposits and the daily takings report of the shop whose data\n"
      "files are in the current directory. Settings: BRAXEN_TODAY=YYYY-MM-DD fixes\n"
      "today's date; BRAXEN_OWNER_PASSWORD, BRAXEN_LPT1..4, BRAXEN_PRN as in the README.\n"
      "Press F1 on any screen for help; Ctrl+J works as Ctrl+Enter, Ctrl+Q as Ctrl+Esc.",
      [](brax::Terminal& term, std::string& stop_text) { return brax::run_pelvoran(term, ".", &stop_text); });
}
