// pelvoran: payments, bank deposits and the daily takings report. Runs in
// the current directory as the data directory.
#include <cstdio>
#include <cstring>
#include <string>

#include "pelvoran/program.h"
#include "screen/tty_terminal.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::puts(
          "usage: pelvoran\n"
          "Payments, bank deposits and the daily takings report of the shop whose data\n"
          "files are in the current directory. Settings: BRAXEN_TODAY=YYYY-MM-DD fixes\n"
          "today's date; BRAXEN_OWNER_PASSWORD, BRAXEN_LPT1..4, BRAXEN_PRN as in the README.\n"
          "Press F1 on any screen for help; Ctrl+J works as Ctrl+Enter, Ctrl+Q as Ctrl+Esc.");
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::puts("pelvoran (BRAXENTOLVIRAD) 0.1.0");
      return 0;
    }
    std::fprintf(stderr, "pelvoran: unknown option %s (try --help)\n", argv[i]);
    return 2;
  }
  std::string stop_text;
  int rc = 0;
  try {
    brax::TtyTerminal term;
    try {
      rc = brax::run_pelvoran(term, ".", &stop_text);
    } catch (const brax::ProgramStop& s) {
      stop_text = s.what();
      rc = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pelvoran: %s\n", e.what());
    return 1;
  }
  if (!stop_text.empty()) std::fprintf(stderr, "pelvoran: %s\n", stop_text.c_str());
  return rc;
}
