// Lists the DOS directory given as its argument, gives the first file a new
// description (none with "--plain": a save of nothing changed) and saves.
// Its exit code tells the outcome, since a fault injector may stop it from
// writing anything else:
//   0 saved and Modified cleared, 10 save failed with Modified still set,
//   other codes are faults of the save itself.
#include <signal.h>

#include <cstdio>
#include <string_view>

#include "descript/descript_file.h"
#include "dos/dos_services.h"
#include "state/app_state.h"
#include "state/current_directory.h"

int main(int argc, char** argv) {
  using namespace telvo;
  if (argc < 3) return 2;
  ::signal(SIGXFSZ, SIG_IGN);  // as TELVO itself starts: a file-size limit is a write error
  if (!ChangeDir(argv[1])) return 3;
  AppState.CurrentPath = ExpandPath(argv[1]);
  ScanDirectory(AppState.CurrentPath.str());
  EntryList& list = *AppState.EntryList;
  const bool plain = std::string_view(argv[2]) == "--plain";
  for (int i = 0; i < list.Count() && !plain; ++i) {
    if (!list.At(i).IsDir) {
      SetDescription(list.At(i), argv[2]);
      break;
    }
  }
  AppState.Modified = true;
  bool ok = WriteDescriptions();
  if (ok) return AppState.Modified ? 4 : 0;
  return AppState.Modified ? 10 : 5;
}
