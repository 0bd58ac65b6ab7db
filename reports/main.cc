// reports: the management reports (statements, contracts, technicians,
// status and billing) of the shop. Runs in the current directory as the
// data directory.
#include <string>

#include "reports/program.h"
#include "screen/program_main.h"

int main(int argc, char** argv) {
  return brax::program_main(argc, argv, "reports",
      "usage: reports\n"
      "The management reports (customer and dealer statements, service contracts,\n"
      "technicians, sets in the shop, unpaid invoices and claims) of the shop whose\n"
      "data files are in the current directory. It never changes a record.\n"
      "Settings: BRAXEN_TODAY=YYYY-MM-DD fixes today's date; BRAXEN_OWNER_PASSWORD,\n"
      "BRAXEN_LPT1..3 and BRAXEN_PRN as in the README.\n"
      "Press F1 on any screen for help; Ctrl+J works as Ctrl+Enter, Ctrl+Q as Ctrl+Esc.",
      [](brax::Terminal& term, std::string&) { return brax::run_reports(term, "."); });
}
