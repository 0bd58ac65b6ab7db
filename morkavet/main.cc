// morkavet: the shop's master and reference data (customers and their sets,
// dealers, brands, codes, parts, numbering, setup ...) and their listings.
// Runs in the current directory as the data directory.
#include <string>

#include "morkavet/program.h"
#include "screen/program_main.h"

int main(int argc, char** argv) {
  return brax::program_main(argc, argv, "morkavet",
      "usage: morkavet\n"
      "The master data of the shop whose data files are in the current directory:\n"
      "customers and their sets, dealers, brands and their rates, codes, parts,\n"
      "invoice and certificate numbers, the phone directory, zip codes, tax rates,\n"
      "the shop setup, and their listings (files it may create are created).\n"
      "Settings: BRAXEN_TODAY=YYYY-MM-DD fixes today's date; BRAXEN_OWNER_PASSWORD,\n"
      "BRAXEN_LPT1..4, BRAXEN_PRN as in the README.\n"
      "Press F1 on any screen for help; Ctrl+J works as Ctrl+Enter, Ctrl+Q as Ctrl+Esc.",
      [](brax::Terminal& term, std::string&) { return brax::run_morkavet(term, "."); });
}
