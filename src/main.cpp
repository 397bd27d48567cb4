// TELVO's entry point: the program, run in the user's terminal.
#include <signal.h>

#include "app/app_main.h"
#include "app/program.h"

int main(int argc, char** argv) {
  // Under a file-size limit (ulimit -f) a save's write must fail with EFBIG,
  // which the save reports with Modified kept, instead of ending TELVO with
  // every unsaved description lost and the terminal left raw. So SIGXFSZ is
  // ignored before anything else runs.
  ::signal(SIGXFSZ, SIG_IGN);
  return telvo::RunTelvo(argc, argv, &telvo::RunProgram);
}
