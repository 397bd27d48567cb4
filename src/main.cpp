// TELVO's entry point: the program, run in the user's terminal.
#include "app/program.h"
#include "screen/terminal/terminal_main.h"

int main(int argc, char** argv) { return telvo::RunInTerminal(argc, argv, &telvo::RunProgram); }
