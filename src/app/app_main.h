// TELVO's start as a command: its command line first (--help, --version,
// refused arguments and a directory that cannot be entered are answered
// without touching the terminal), then the program in a terminal session, in
// the directory of the command line if it names one, then, after a normal
// end, the --cwd-file.
#pragma once

#include "screen/terminal/terminal_main.h"

namespace telvo {

// The exit code: 0, 1 without a usable terminal, 2 for a refused command
// line or directory, or the run-time error's code.
int RunTelvo(int argc, char** argv, ProgramEntry program);

}  // namespace telvo
