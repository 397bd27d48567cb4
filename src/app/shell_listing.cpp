/*
 * Resolves a command-line path to a host directory, a name and a DOS directory, then reads such a
 * directory into an entry list that can be searched, changed and saved. Find builds a name index
 * on first use, and Save, Remove and Renamed drop it, so the next look-up works on the list as it
 * then stands.
 */
#include "app/shell_listing.h"

#include <utility>

#include "descript/descript_messages.h"
#include "descript/directory_scan.h"
#include "dos/failure_reason.h"
#include "dos/host_entries.h"
#include "errors/run_time_error.h"

namespace telvo {

std::optional<ShellPlace> PlaceIn(const std::string& hostDir, const std::string& name, const std::string& arg,
                                  int& error) {
  std::optional<std::string> dos = DosPathOfHost(hostDir);
  if (!dos) {
    error = ReasonOutsideDrives;
    return std::nullopt;
  }
  if (dos->back() != '\\') *dos += '\\';
  ShellPlace place{arg, {hostDir, name, false}, *dos};
  place.Host.Exists = HostPathExists(JoinHost(hostDir, name));
  return place;
}

std::optional<ShellPlace> LocateArgument(const std::string& arg, int& error) {
  std::optional<HostLocation> loc = LocateHostPath(arg, error);
  if (!loc) {
    // RunRemove compares with this code to let a forced remove pass over an absent file.
    if (error == ENOENT) error = ReasonNoSuchFile;
    return std::nullopt;
  }
  return PlaceIn(loc->Dir, loc->Name, arg, error);
}

int NotFoundReason(const ShellPlace& place) {
  return HostPathExists(JoinHost(place.Host.Dir, place.Host.Name)) ? ReasonNotListed : ReasonNoSuchFile;
}

std::string OnOneLine(std::string_view message) {
  std::string out;
  for (char c : message) {
    // "a,\nb" becomes "a, b", and "a\nb" becomes "a: b".
    if (c != '\n')
      out += c;
    else if (!out.empty() && out.back() == ',')
      out += ' ';
    else
      out += ": ";
  }
  return out;
}

std::string SaveFailureText(const SaveResult& result) {
  std::string text = OnOneLine(result.Message);
  if (const std::string reason = FailureReason(result.Errno); !reason.empty())
    text += (text.empty() ? "" : ": ") + reason;
  return text;
}

ListedDirectory::ListedDirectory(const std::string& dosDir) {
  list_ = std::make_unique<EntryList>();
  try {
    for (const std::string& message : ScanEntries(*list_, dosDir)) {
      notice_ += (notice_.empty() ? "" : "; ") + OnOneLine(message);
      // Once set, the flag stays set whatever messages follow.
      unwritable_ = unwritable_ || message == TooLargeText || message == Utf16Text;
    }
  } catch (const RunTimeError&) {
    // A damaged disk under the description file: nothing may replace it.
    notice_ = FailureReason(EIO);
    unwritable_ = true;
  }
}

FileEntry* ListedDirectory::Find(std::string_view name) {
  if (!index_) index_.emplace(*list_);
  const int i = index_->Find(name);
  if (i < 0) return nullptr;
  // The placeholder of an empty root stands for no file.
  FileEntry& entry = list_->At(i);
  return entry.HostName.empty() && entry.Name.view() == PlaceholderName ? nullptr : &entry;
}

SaveResult ListedDirectory::Save() {
  index_.reset();
  return WriteDescriptionFile(*list_);
}

void ListedDirectory::Remove(FileEntry& entry) {
  // The index gives positions in the list, and a removal can shift those behind it. The entry must
  // belong to this list.
  index_.reset();
  list_->FreeItem(list_->IndexOf(&entry));
}

}  // namespace telvo
