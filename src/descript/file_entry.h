// The entries of the directory shown and the list that owns them.
//
// Invariants: an EntryList keeps the directory it was scanned from, so that
// its description file is always the one of that directory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/object_list.h"
#include "descript/descript_encoding.h"
#include "descript/description_layout.h"
#include "text/compact_text.h"
#include "text/short_text.h"

namespace telvo {

inline constexpr char PlaceholderName[] = "No files";

struct DescriptSnapshot;

// An entry weighs 120 bytes on x86-64: five 16-byte texts (CompactText, the
// short ones inside, the longer exactly on the heap), its size, the origin's
// marks and the pointer to a changed origin; the fields are in the order
// that leaves the least padding.
class FileEntry : public Object {
 public:
  ShortText<12> Name;
  // The name as the file system spells it ("" for the placeholder and for
  // entries made without a scan); Name is its DOS form, or its alias. A
  // rename in TELVO changes both.
  CompactText HostName;
  DescriptionText Description;  // UTF-8, its six lines of 40 columns
  int64_t Size = 0;

  // The entry as the description file last knew it: the name it was listed
  // (or last saved) under and the description the file gave it then. While
  // both still hold, the user has not changed the entry in this session, and
  // a save takes its line from the file as it is on disk at that moment.
  struct Origin {
    CompactText Name;
    CompactText Host;     // the host name it had then
    bool Cut = false;     // the line's description is longer than the one it gave
    bool Listed = false;  // the scan that read those files listed the entry
    // The line that gave the description, in the description files the
    // listing read and kept (DescriptSnapshot): the file's place among them
    // and its line number from 1; 0 for none.
    uint16_t File = 0;
    uint32_t Line = 0;
  } ReadFrom;
  uint32_t Time = 0;
  uint8_t Attr = 0;
  bool IsDir = false;

  // The description the file gave. Until the description changes it is
  // Description itself, and takes no room: SetDescription keeps it first.
  std::string_view OriginDescription() const {
    return originText_ ? std::string_view(*originText_) : Description.view();
  }
  // The entry's names and description are as the file knows them now (its
  // line gave the description, or a save wrote it), with this mark.
  void NoteOrigin(bool cut);
  // The file gave the entry another description than the one it has (a test's).
  void SetOriginDescription(std::string_view text);

 private:
  friend void SetDescription(FileEntry&, std::string_view);
  std::unique_ptr<std::string> originText_;
};

// True when the entry has another name (DOS or host) than when it was listed
// or last saved: a rename in TELVO, also one that changed only the case.
bool Renamed(const FileEntry& entry);
// True when the user renamed the entry or changed its description since it
// was listed or last saved.
bool ChangedInSession(const FileEntry& entry);

class EntryList : public ObjectList<FileEntry> {
 public:
  EntryList() : ObjectList<FileEntry>(1, 1) {}

  std::string Directory;  // DOS path with its trailing backslash
  // How its description file is written: the encoding it had at the scan
  // or the last save, or a new file's.
  DescriptEncoding Encoding = EncodingCp437;
  // The names, as the scan or the last save listed them, of the entries
  // taken out of the list since (deleted in TELVO): a line of one goes with
  // the next save, unless another entry has that name by then. A renamed
  // entry's old name is its ReadFrom.
  struct ListedName {
    std::string Name;  // DOS name
    std::string Host;  // host name
  };
  std::vector<ListedName> Removed;
  // Takes the entry out and destroys it, noting its names in Removed.
  void FreeItem(int index) override;
  // The list keeps the sum of its entries' sizes as they come and go (an
  // entry's Size is set when it is made): the information panel shows it
  // before every key.
  void Insert(std::unique_ptr<FileEntry> item) override;
  std::unique_ptr<FileEntry> AtDelete(int index);
  void FreeAll();
  // The description files as the listing read them, for the next save.
  std::shared_ptr<DescriptSnapshot> Snapshot;
  // No two entries had the same host name at the listing, nor since: a
  // save that finds no name new since finds a line's entry by its host
  // name without a table of them all. A save that changes a host name (a
  // rename) clears it.
  bool UniqueHosts = false;
  // The bytes of the files read that the entries' descriptions borrow from
  // (DescriptionText::BorrowLaidOut): kept as long as the list, after the
  // save has used the snapshot up. An entry taken out of the list
  // (AtDelete) owns its description first.
  std::vector<std::shared_ptr<const std::string>> Lenders;
  // The spellings (host names) of the description file as the scan or the
  // last save found them: the files a save reads. Its check just before it
  // replaces them reads the directory, and a save that finds them otherwise
  // starts again from what it found.
  std::optional<std::vector<std::string>> DescriptHosts;
  bool Incomplete = false;  // the scan could not list every entry
  // The sum of Size over the entries ("Total sizes").
  int64_t TotalSize() const { return totalSize_; }
  // Directory as the path line shows it (ShownPath), made at its first use.
  std::string ShownDirectory;

 private:
  int64_t totalSize_ = 0;
};

std::unique_ptr<FileEntry> CreateEntry(std::string_view name, int64_t size, uint8_t attr, uint32_t time);
const DescriptionText& GetDescription(const FileEntry& entry);
// A change of the description (keeping its origin); the reader of the file
// sets Description and notes the origin at once instead.
void SetDescription(FileEntry& entry, std::string_view text);
// The entry's name as the file system has it: its host name, or its Name
// when it has none of its own.
std::string_view HostNameOf(const FileEntry& entry);
// Whether TELVO names the entry by its DOS name: when its host name is a
// valid 8.3 name (in any case) whose DOS name is its own, not an alias
// (README.TXT, zz.txt, but not readme.txt beside README.TXT); when it has
// no host name of its own (the placeholder); and always in the DOS view
// (dosView: --dos-names).
bool ShowsDosName(const FileEntry& entry, bool dosView);
// The name a user knows the entry by, the one the list, the search, the
// path line and the messages use: its DOS name where ShowsDosName, else its
// host name as it is (UTF-8, every byte kept).
std::string_view ShownNameOf(const FileEntry& entry, bool dosView);
// The 12-column form of a name: 8 columns of name, a blank, 3 of extension.
std::string DisplayName(std::string_view name);

}  // namespace telvo
