// The command line of the three programs: --help and --version, then the
// program's main procedure on the real terminal in the current directory,
// and afterwards what stopped it as one line on standard error (the
// terminal is restored by then, so the line stays readable).
//
// Who calls it: the programs' main() functions, nothing else.
#pragma once

#include <functional>
#include <string>

#include "screen/terminal.h"

namespace brax {

// `run` is the program's main procedure: it returns the exit status and
// may set its second argument to the line that says why it stopped. A
// ProgramStop thrown from it ends the program with status 1 and its text.
// `help` is printed for --help; "NAME (BRAXENTOLVIRAD) 0.1.0" for
// --version; any other argument is refused with status 2.
int program_main(int argc, char** argv, const char* name, const char* help,
                 const std::function<int(Terminal&, std::string&)>& run);

}  // namespace brax
