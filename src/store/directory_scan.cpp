/*
 * Fills AppState.EntryList from a directory and moves the user between directories. A scan makes
 * two passes over the directory, subdirectories and then files, sharing one set of limits, and
 * afterwards attaches the descriptions. Entering a directory or going to its parent sets
 * AppState.CurrentPath and ReselectName first, then reloads, since the reload picks the current
 * entry by that name.
 */
#include "store/directory_scan.h"

#include <string>

#include "screen/text/text_helpers.h"
#include "store/app_state.h"
#include "store/descript_file.h"
#include "store/dos_names.h"
#include "store/dos_services.h"
#include "store/store_hooks.h"

namespace telvo {
namespace {

struct ScanLimits {
  bool LowMemory = false;
  bool Full = false;
};

// Past either limit the entry is dropped without an error; the flag left in limits is what later
// marks the list incomplete.
void AddEntry(EntryList& list, ScanLimits& limits, const SearchRec& rec) {
  if (limits.LowMemory) return;
  if (list.Count() >= MaxCollectionSize) {
    limits.Full = true;
    return;
  }
  auto e = CreateEntry(rec.Name.str(), rec.Size, rec.Attr, rec.Time);
  e->HostName = rec.HostName;
  e->ReadFrom.Host = rec.HostName;
  list.Insert(std::move(e));
}

void Pass(EntryList& list, ScanLimits& limits, const std::string& path, uint8_t mask, bool dirs) {
  SearchRec rec;
  int r = FindFirst(path + "*.*", mask, rec);
  while (r == DosOk) {
    // Every spelling of the description file (descript.ion beside DESCRIPT.ION) is the file, not an entry.
    if (dirs ? (rec.Name.str() != "." && (rec.Attr & AttrDirectory))
             : rec.Name.str() != DescriptFileName && UpperAscii(rec.HostName) != DescriptFileName)
      AddEntry(list, limits, rec);
    r = FindNext(rec);
    // Checked after each search step, so the next entry is the first one dropped. The flag is
    // never cleared, so low memory in the directory pass also keeps out all files.
    if (FreeMemory() < LowMemoryThreshold) limits.LowMemory = true;
  }
}

}  // namespace

void ScanDirectory(std::string_view path) {
  std::string dir = AddBackslash(path);
  // Cleared before the old list is destroyed, as it may point at one of its entries.
  AppState.CurrentEntry = nullptr;
  AppState.EntryList = std::make_unique<EntryList>();
  EntryList& list = *AppState.EntryList;
  list.Directory = dir;
  ScanLimits limits;
  Pass(list, limits, dir, AttrAnyFile, true);
  Pass(list, limits, dir, AttrReadOnly | AttrHidden | AttrArchive, false);
  list.Incomplete = limits.LowMemory || limits.Full;
  // Runs before the placeholder goes in, so no line of the file can be matched to it.
  ReadDescriptions();
  if (list.Count() == 0) list.Insert(CreateEntry(PlaceholderName, 0, 0, 0));
  AppState.Modified = false;
  if (list.Incomplete && StoreHooks.Inform)
    StoreHooks.Inform(limits.Full ? TooManyEntriesText : LowMemoryText, true);
}

void ReloadDirectory(std::string_view path) {
  std::string dir(path);  // path may be AppState.CurrentPath itself
  AppState.CurrentEntry = nullptr;
  AppState.EntryList.reset();
  ScanDirectory(dir);
  const EntryList& list = *AppState.EntryList;
  // Positions count from 1; the first entry stays current when the name is not found.
  int current = 1;
  if (!AppState.ReselectName.empty()) {
    for (int i = 0; i < list.Count(); ++i) {
      if (list.At(i).Name.str() == AppState.ReselectName.str()) {
        current = i + 1;
        break;
      }
    }
  }
  if (StoreHooks.ResetFilePanel) StoreHooks.ResetFilePanel(list.Count(), current);
}

void EnterSelected() {
  FileEntry* e = AppState.CurrentEntry;
  if (!e || !e->IsDir) return;
  if (e->Name.str() == "..") {
    GoToParent();
    return;
  }
  std::string path = AddBackslash(AppState.CurrentPath.str()) + e->Name.str();
  // Cut to what CurrentPath holds, the path would name another directory.
  if (path.size() > Text::MaxLength) return;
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
  // k counts from 1: for C:\DOS it is 3, giving DOS to reselect and C: as parent, which needs its
  // backslash back to mean the root.
  AppState.ReselectName = path.substr(k);
  std::string parent = path.substr(0, k - 1u);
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

}  // namespace telvo
