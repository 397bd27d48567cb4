/*
 * Moving to another directory settles ReselectName and CurrentPath first, then ReloadDirectory
 * scans and turns the name into a position for the DirectoryReloaded hook. Each scan destroys the
 * old list, so pointers and views into it end there, and edits not yet saved go with it. Saving
 * runs from the list to the file and clears Modified only on success.
 */
#include "state/current_directory.h"

#include <memory>
#include <string>
#include <vector>

#include "descript/directory_scan.h"
#include "dos/dos_names.h"
#include "dos/dos_services.h"
#include "dos/failure_reason.h"
#include "state/app_state.h"
#include "state/store_hooks.h"
#include "text/text_helpers.h"

namespace telvo {

void ScanDirectory(std::string_view path) {
  const std::string dir(path);  // path may be a view into the old list
  // It points into the list destroyed next, so it stays null until set again.
  AppState.CurrentEntry = nullptr;
  // The old list goes before the scan looks at the free memory.
  AppState.EntryList = std::make_unique<EntryList>();
  const std::vector<std::string> notices = ScanEntries(*AppState.EntryList, dir);
  AppState.Modified = false;
  if (!StoreHooks.Inform) return;
  for (const std::string& notice : notices) StoreHooks.Inform(notice, true);
}

void ReloadDirectory(std::string_view path) {
  std::string dir(path);  // path may be AppState.CurrentPath itself
  ScanDirectory(dir);
  const EntryList& list = *AppState.EntryList;
  // Stays 1 without an exact match, even when the list is empty and the count passed is 0.
  int current = 1;
  if (!AppState.ReselectName.empty()) {
    for (int i = 0; i < list.Count(); ++i) {
      if (list.At(i).Name.view() == AppState.ReselectName.str()) {
        current = i + 1;
        break;
      }
    }
  }
  if (StoreHooks.DirectoryReloaded) StoreHooks.DirectoryReloaded(list.Count(), current);
}

void EnterSelected() {
  FileEntry* e = AppState.CurrentEntry;
  if (!e || !e->IsDir) return;
  if (e->Name.view() == "..") {
    GoToParent();
    return;
  }
  std::string path = AddBackslash(AppState.CurrentPath.str()) + std::string(e->Name.view());
  // Cut to what CurrentPath holds, the path would name another directory.
  if (path.size() > Text::MaxLength) return;
  // A leftover name could match an entry here and take the cursor from item 1.
  AppState.ReselectName = "";
  AppState.CurrentPath = path;
  ChangeDir(AppState.CurrentPath.str());
  ReloadDirectory(AppState.CurrentPath.str());
}

void GoToParent() {
  std::string path = AppState.CurrentPath.str();
  if (path.size() <= 3) return;
  uint8_t k = LastCharPos('\\', path);
  if (k == 0) return;
  // k is 1-based: for C:\DOS\GAMES it is 7, giving GAMES here and C:\DOS as parent.
  AppState.ReselectName = path.substr(k);
  std::string parent = path.substr(0, k - 1u);
  // C:\DOS leaves C:, which in DOS means the drive's current directory, not its root.
  if (parent.size() == 2) parent += '\\';
  ChangeDir(parent);
  AppState.CurrentPath = parent;
  ReloadDirectory(AppState.CurrentPath.str());
}

std::string ListedPath(std::string_view name) {
  std::string dir =
      AppState.EntryList ? AppState.EntryList->Directory : AddBackslash(AppState.CurrentPath.str());
  return dir + std::string(name);
}

SaveResult WriteDescriptionFile() {
  EntryList* list = AppState.EntryList.get();
  // A placeholder list counts as saved, with neither the file nor Modified touched.
  if (!list || HoldsOnlyThePlaceholder(*list)) return {true, {}, 0};
  const SaveResult result = WriteDescriptionFile(*list);
  if (result.Saved) AppState.Modified = false;
  return result;
}

bool WriteDescriptions() { return WriteDescriptionFile().Saved; }

bool SaveDescriptions() {
  const SaveResult result = WriteDescriptionFile();
  if (result.Saved) return true;
  if (StoreHooks.Inform) StoreHooks.Inform(WithReason(std::string(result.Message), result.Errno), true);
  return false;
}

}  // namespace telvo
