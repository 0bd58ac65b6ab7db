// reports: the management reports (statements, contracts, technicians,
// status and billing) of the shop. Runs in the current directory as the
// data directory.
#include <cstdio>
#include <cstring>
#include <string>

#include "reports/program.h"
#include "screen/tty_terminal.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::puts(
          "usage: reports\n"
          "The management reports (customer and dealer statements, service contracts,\n"
          "technicians, sets in the shop, unpaid invoices and claims) of the shop whose\n"
          "data files are in the current directory. It never changes a record.\n"
          "Settings: BRAXEN_TODAY=YYYY-MM-DD fixes today's date; BRAXEN_OWNER_PASSWORD,\n"
          "BRAXEN_LPT1..3 and BRAXEN_PRN as in the README.\n"
          "Press F1 on any screen for help; Ctrl+J works as Ctrl+Enter, Ctrl+Q as Ctrl+Esc.");
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::puts("reports (BRAXENTOLVIRAD) 0.1.0");
      return 0;
    }
    std::fprintf(stderr, "reports: unknown option %s (try --help)\n", argv[i]);
    return 2;
  }
  std::string stop_text;
  int rc = 0;
  try {
    brax::TtyTerminal term;
    try {
      rc = brax::run_reports(term, ".");
    } catch (const brax::ProgramStop& s) {
      stop_text = s.what();
      rc = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "reports: %s\n", e.what());
    return 1;
  }
  if (!stop_text.empty()) std::fprintf(stderr, "reports: %s\n", stop_text.c_str());
  return rc;
}
