#include "descript/directory_scan.h"

#include <string>

#include "descript/descript_file.h"
#include "descript/descript_messages.h"
#include "dos/dos_names.h"
#include "dos/dos_services.h"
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
  e->ReadFrom.Listed = true;
  e->ReadFrom.Host = rec.HostName;
  list.Insert(std::move(e));
}

}  // namespace

std::vector<std::string> ScanEntries(EntryList& list, std::string_view path) {
  const std::string dir = AddBackslash(path);
  list.Directory = dir;
  ScanLimits limits;
  // Memory is looked at once a scan: measuring it costs system calls, and
  // it does not run out within one directory's entries.
  limits.LowMemory = FreeMemory() < LowMemoryThreshold;
  int unreadable = 0;  // why the directory could not be read
  if (!limits.LowMemory) unreadable = AddEntries(list, limits, dir);
  const bool parentListed = list.Count() > 0 && list.At(0).Name.view() == "..";
  if (unreadable && dir.size() > 3 && !parentListed) AddParent(list, dir);
  list.Incomplete = limits.LowMemory || limits.Full || unreadable;
  const std::string_view unread = ReadDescriptions(list);
  if (list.Count() == 0) list.Insert(CreateEntry(PlaceholderName, 0, 0, 0));
  // An unreadable directory is told apart from an empty one.
  std::vector<std::string> notices;
  if (unreadable)
    notices.push_back(WithReason(UnreadableDirectoryText, unreadable));
  else if (list.Incomplete)
    notices.emplace_back(limits.Full ? TooManyEntriesText : LowMemoryText);
  if (!unread.empty()) notices.emplace_back(unread);
  return notices;
}

}  // namespace telvo
