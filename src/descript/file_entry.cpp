/*
 * Keeps each entry's present names and description beside those the description file last knew, so
 * that comparing the two tells what the session changed. NoteOrigin sets that base, and
 * SetDescription saves the old text before the first change to it. The list adjusts its size total
 * as entries come and go.
 */
#include "descript/file_entry.h"

#include "dos/dos_names.h"
#include "dos/dos_services.h"
#include "text/text_helpers.h"

namespace telvo {

// Call it once the names and description are set: without originText_ the present Description is
// the origin. File and Line go to 0, so a caller that knows the line sets them afterwards.
void FileEntry::NoteOrigin(bool cut) {
  ReadFrom.Name = Name.view();
  ReadFrom.Host = HostName;
  ReadFrom.Cut = cut;
  ReadFrom.File = 0;
  ReadFrom.Line = 0;
  originText_.reset();
}

void FileEntry::SetOriginDescription(std::string_view text) {
  originText_ = std::make_unique<std::string>(text);
}

std::unique_ptr<FileEntry> CreateEntry(std::string_view name, int64_t size, uint8_t attr, uint32_t time) {
  auto e = std::make_unique<FileEntry>();
  e->Name = name;
  e->ReadFrom.Name = e->Name.view();
  e->Size = size;
  e->Attr = attr;
  e->Time = time;
  e->IsDir = (attr & AttrDirectory) != 0;
  return e;
}

void EntryList::Insert(std::unique_ptr<FileEntry> item) {
  const int64_t size = item ? item->Size : 0;
  ObjectList<FileEntry>::Insert(std::move(item));
  totalSize_ += size;
}

std::unique_ptr<FileEntry> EntryList::AtDelete(int index) {
  std::unique_ptr<FileEntry> item = ObjectList<FileEntry>::AtDelete(index);
  // Borrowed bytes are kept by the list's Lenders, which the entry may now outlive.
  item->Description.Own();
  totalSize_ -= item->Size;
  return item;
}

void EntryList::FreeAll() {
  ObjectList<FileEntry>::FreeAll();
  totalSize_ = 0;
}

void EntryList::FreeItem(int index) {
  // The names and size are taken before the base call destroys the entry. ReadFrom gives a renamed
  // entry's old name, the one its line carries.
  const FileEntry& e = At(index);
  // The placeholder has no line of its own.
  if (!(e.Name == PlaceholderName && e.HostName.empty()))
    Removed.push_back({e.ReadFrom.Name.str(), e.ReadFrom.Host.str()});
  totalSize_ -= e.Size;
  ObjectList<FileEntry>::FreeItem(index);
}

bool Renamed(const FileEntry& entry) {
  return entry.Name.view() != entry.ReadFrom.Name.view() || entry.HostName != entry.ReadFrom.Host;
}

bool ChangedInSession(const FileEntry& entry) {
  return Renamed(entry) || entry.Description.view() != entry.OriginDescription();
}

const DescriptionText& GetDescription(const FileEntry& entry) { return entry.Description; }

void SetDescription(FileEntry& entry, std::string_view text) {
  DescriptionText next = text;
  if (next == entry.Description) return;
  // Only the first change saves the text, so setting the original again makes the description
  // count as unchanged.
  if (!entry.originText_) entry.originText_ = std::make_unique<std::string>(entry.Description.view());
  entry.Description = std::move(next);
}

std::string_view HostNameOf(const FileEntry& entry) {
  return entry.HostName.empty() ? entry.Name.view() : entry.HostName.view();
}

bool ShowsDosName(const FileEntry& entry, bool dosView) {
  if (dosView || entry.HostName.empty()) return true;
  return KnownByDosName(entry.HostName, entry.Name.view());
}

std::string_view ShownNameOf(const FileEntry& entry, bool dosView) {
  return ShowsDosName(entry, dosView) ? entry.Name.view() : entry.HostName.view();
}

std::string DisplayName(std::string_view name) {
  // Both forms fill 12 columns: 2 + 10 here, 8 + 1 + 3 below.
  if (name == "..") return ".." + std::string(10, ' ');
  return PadRight(FileNameOnly(name), 8, ' ') + " " + PadRight(FileExtOnly(name), 3, ' ');
}

}  // namespace telvo
