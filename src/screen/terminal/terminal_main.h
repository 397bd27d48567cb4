// TELVO's life in a terminal, from the command line to the exit code: parse
// the arguments, refuse to run without a terminal, set the terminal up and
// install it as the display and keyboard services, run the program, end
// through the exit-hook chain (where the error report restores the terminal
// before it writes), restore the terminal, write the closing screen to the
// user's normal screen and the --cwd-file, and answer the exit code.
#pragma once

namespace telvo {

using ProgramEntry = int (*)();

int RunInTerminal(int argc, char** argv, ProgramEntry program);

// Settings from the environment.
unsigned EscDelayFromEnv(const char* value);  // ESCDELAY in milliseconds, 25 when unset or bad

}  // namespace telvo
