/*
 * Checks the command line, then runs the program's procedure on the real terminal. A ProgramStop
 * becomes status 1 with its text. Any other std::exception prints a message and returns 1. The
 * stop line goes to standard error only after the terminal object is gone.
 */
#include "screen/program_main.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "screen/tty_terminal.h"
#include "screen/window.h"

namespace brax {

int program_main(int argc, char** argv, const char* name, const char* help,
                 const std::function<int(Terminal&, std::string&)>& run) {
  // Only the first argument is ever examined: every branch returns, with 0 for help or version and
  // 2 for anything else.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::puts(help);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("%s (BRAXENTOLVIRAD) 0.1.0\n", name);
      return 0;
    }
    std::fprintf(stderr, "%s: unknown option %s (try --help)\n", name, argv[i]);
    return 2;
  }
  std::string stop_text;
  int rc = 0;
  try {
    TtyTerminal term;  // restores the terminal when it goes
    try {
      rc = run(term, stop_text);
    } catch (const ProgramStop& s) {
      stop_text = s.what();
      rc = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
  // This runs after term's destructor, so the line lands on the restored terminal.
  if (!stop_text.empty()) std::fprintf(stderr, "%s: %s\n", name, stop_text.c_str());
  return rc;
}

}  // namespace brax
