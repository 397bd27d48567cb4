// TELVO's entry point: the program, run in the user's terminal.
#include <signal.h>

#include "app/app_main.h"
#include "app/program.h"
#include "dos/text_file.h"
#include "screen/terminal/terminal_session.h"

int main(int argc, char** argv) {
  // Under a file-size limit (ulimit -f) a save's write must fail with EFBIG,
  // which the save reports with Modified kept, instead of ending TELVO with
  // every unsaved description lost and the terminal left raw. So SIGXFSZ is
  // ignored before anything else runs.
  ::signal(SIGXFSZ, SIG_IGN);
  // A signal that ends TELVO during a save takes the save's temporary file
  // with it; the old DESCRIPT.ION stays as it was.
  telvo::SetSignalCleanup(&telvo::RemovePendingSaveFile);
  return telvo::RunTelvo(argc, argv, &telvo::RunProgram);
}
