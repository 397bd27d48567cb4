// TELVO's entry point: the program, run in the user's terminal.
#include "app/app_main.h"
#include "app/program.h"

int main(int argc, char** argv) { return telvo::RunTelvo(argc, argv, &telvo::RunProgram); }
