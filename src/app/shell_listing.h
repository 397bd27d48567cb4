// Directories as TELVO's shell commands see them: listed as the screen lists
// them (ScanEntries), their entries found as the screen finds an entry,
// and written back through the screen's own save, so that a command merges
// with what other programs and a running TELVO wrote exactly as F2 does.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "descript/descript_file.h"
#include "descript/descript_line.h"
#include "descript/file_entry.h"
#include "dos/dos_services.h"

namespace telvo {

// Where a FILE of the command line is.
struct ShellPlace {
  std::string Arg;     // as the user gave it, for messages and records
  HostLocation Host;   // the directory holding it (absolute, no links) and its name there
  std::string DosDir;  // that directory's DOS path, with its trailing backslash
};
// The place of a path; none with error (an errno or a FailureReason code).
std::optional<ShellPlace> LocateArgument(const std::string& arg, int& error);
// The place of a name in a host directory (the target of a move or a copy).
std::optional<ShellPlace> PlaceIn(const std::string& hostDir, const std::string& name, const std::string& arg,
                                  int& error);
// Why no entry stands for a place: nothing there, or nothing TELVO lists.
int NotFoundReason(const ShellPlace& place);

class ListedDirectory {
 public:
  explicit ListedDirectory(const std::string& dosDir);
  ListedDirectory(const ListedDirectory&) = delete;
  ListedDirectory& operator=(const ListedDirectory&) = delete;

  EntryList& List() { return *list_; }
  // The entry a name names, as a description line names one: a host name
  // exactly, then by the DOS rule; null for none.
  FileEntry* Find(std::string_view name);
  // What the screen would have told about the listing, on one line ("" for
  // nothing): a directory that cannot be read, a description file TELVO
  // does not read.
  const std::string& Notice() const { return notice_; }
  // A description file is there that the save refuses to replace.
  bool Unwritable() const { return unwritable_; }
  DescriptEncoding Encoding() const { return list_->Encoding; }
  // Writes the description file as F2 does.
  SaveResult Save();
  // Takes the entry out of the list, as the screen's delete does: the next
  // save drops its lines.
  void Remove(FileEntry& entry);
  // The entry has another name now (the list's look-ups follow).
  void Renamed() { index_.reset(); }

 private:
  std::unique_ptr<EntryList> list_;
  std::optional<EntryNameIndex> index_;
  std::string notice_;
  bool unwritable_ = false;
};

// A save's refusal on one line: its words and its reason.
std::string SaveFailureText(const SaveResult& result);
// A message of the store's, made for a message box, on one line.
std::string OnOneLine(std::string_view message);

}  // namespace telvo
