// morkavet: the shop's master and reference data (customers and their sets,
// dealers, codes, phone directory, zip codes, tax rates) and their listings.
// Runs in the current directory as the data directory.
#include <cstdio>
#include <cstring>
#include <string>

#include "morkavet/program.h"
#include "screen/tty_terminal.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::puts(
          "usage: morkavet\n"
          "Customers and their sets, dealers, complaint and repair codes, the phone\n"
          "directory, zip codes and tax rates of the shop whose data files are in the\n"
          "current directory (the files it may create are created when missing).\n"
          "Settings: BRAXEN_TODAY=YYYY-MM-DD fixes today's date; BRAXEN_OWNER_PASSWORD,\n"
          "BRAXEN_LPT1..4, BRAXEN_PRN as in the README.\n"
          "Press F1 on any screen for help; Ctrl+J works as Ctrl+Enter, Ctrl+Q as Ctrl+Esc.");
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::puts("morkavet (BRAXENTOLVIRAD) 0.1.0");
      return 0;
    }
    std::fprintf(stderr, "morkavet: unknown option %s (try --help)\n", argv[i]);
    return 2;
  }
  std::string stop_text;
  int rc = 0;
  try {
    brax::TtyTerminal term;
    try {
      rc = brax::run_morkavet(term, ".");
    } catch (const brax::ProgramStop& s) {
      stop_text = s.what();
      rc = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morkavet: %s\n", e.what());
    return 1;
  }
  if (!stop_text.empty()) std::fprintf(stderr, "morkavet: %s\n", stop_text.c_str());
  return rc;
}
