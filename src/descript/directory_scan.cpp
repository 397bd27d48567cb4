#include "descript/directory_scan.h"

#include <string>

#include "descript/descript_file.h"
#include "descript/store_hooks.h"
#include "dos/dos_names.h"
#include "dos/dos_services.h"
#include "state/app_state.h"
#include "text/text_helpers.h"

namespace telvo {
namespace {

struct ScanLimits {
  bool LowMemory = false;
  bool Full = false;
};

// The sub-directories ("." never), then the files a search for ordinary,
// read-only, hidden and archive entries finds, in the directory's order,
// from one read of it. The description file is never one, in any spelling
// (descript.ion beside DESCRIPT.ION). Answers why the directory could not
// be read (0 when it could).
int AddEntries(EntryList& list, ScanLimits& limits, const std::string& path) {
  const ScanPass passes[] = {{AttrAnyFile, SearchDirectories, {}},
                             {AttrReadOnly | AttrHidden | AttrArchive, SearchAll, DescriptFileName}};
  const DirectoryListing listed = ListDirectory(path, passes, MaxCollectionSize, [&](const ListedFacts& f) {
    auto e = CreateEntry(f.Name, f.Size, f.Attr, f.Time);
    e->HostName = f.HostName;
    e->ReadFrom.Listed = true;
    e->ReadFrom.Host = e->HostName;
    list.Insert(std::move(e));
  });
  limits.Full = listed.Full;
  return listed.Error;
}

// The parent entry of a directory that could not be read, so that the user
// can still go back up from it.
void AddParent(EntryList& list, const std::string& dir) {
  SearchRec rec;
  if (FindFirst(dir + "..", AttrDirectory, rec) != DosOk) {
    list.Insert(CreateEntry("..", 0, AttrDirectory, 0));
    return;
  }
  auto e = CreateEntry(rec.Name.str(), rec.Size, rec.Attr, rec.Time);
  e->HostName = rec.HostName;
  e->ReadFrom.Host = rec.HostName;
  list.Insert(std::move(e));
}

}  // namespace

void ScanDirectory(std::string_view path) {
  std::string dir = AddBackslash(path);
  AppState.CurrentEntry = nullptr;
  AppState.EntryList = std::make_unique<EntryList>();
  EntryList& list = *AppState.EntryList;
  list.Directory = dir;
  ScanLimits limits;
  // Memory is looked at once a scan: measuring it costs system calls, and
  // it does not run out within one directory's entries.
  limits.LowMemory = FreeMemory() < LowMemoryThreshold;
  int unreadable = 0;  // why the directory could not be read
  if (!limits.LowMemory) unreadable = AddEntries(list, limits, dir);
  const bool parentListed = list.Count() > 0 && list.At(0).Name.str() == "..";
  if (unreadable && dir.size() > 3 && !parentListed) AddParent(list, dir);
  list.Incomplete = limits.LowMemory || limits.Full || unreadable;
  const std::string_view unread = ReadDescriptions();
  if (list.Count() == 0) list.Insert(CreateEntry(PlaceholderName, 0, 0, 0));
  AppState.Modified = false;
  if (!StoreHooks.Inform) return;
  // An unreadable directory is told apart from an empty one.
  if (unreadable)
    StoreHooks.Inform(WithReason(UnreadableDirectoryText, unreadable), true);
  else if (list.Incomplete)
    StoreHooks.Inform(limits.Full ? TooManyEntriesText : LowMemoryText, true);
  if (!unread.empty()) StoreHooks.Inform(unread, true);
}

void ReloadDirectory(std::string_view path) {
  std::string dir(path);  // path may be AppState.CurrentPath itself
  AppState.CurrentEntry = nullptr;
  AppState.EntryList.reset();
  ScanDirectory(dir);
  const EntryList& list = *AppState.EntryList;
  int current = 1;
  if (!AppState.ReselectName.empty()) {
    for (int i = 0; i < list.Count(); ++i) {
      if (list.At(i).Name.str() == AppState.ReselectName.str()) {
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
