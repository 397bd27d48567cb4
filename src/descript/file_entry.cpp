#include "descript/file_entry.h"

#include "dos/dos_names.h"
#include "dos/dos_services.h"
#include "text/text_helpers.h"

namespace telvo {

void FileEntry::NoteOrigin(bool cut) {
  ReadFrom.Name = Name.str();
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
  e->ReadFrom.Name = e->Name.str();
  e->Size = size;
  e->Attr = attr;
  e->Time = time;
  e->IsDir = (attr & AttrDirectory) != 0;
  return e;
}

int64_t EntryList::TotalSize() const {
  int64_t total = 0;
  for (int i = 0; i < Count(); ++i) total += At(i).Size;
  return total;
}

void EntryList::FreeItem(int index) {
  const FileEntry& e = At(index);
  // The placeholder has no line of its own.
  if (!(e.Name.str() == PlaceholderName && e.HostName.empty()))
    Removed.push_back({e.ReadFrom.Name, e.ReadFrom.Host});
  ObjectList<FileEntry>::FreeItem(index);
}

bool Renamed(const FileEntry& entry) {
  return entry.Name.str() != entry.ReadFrom.Name || entry.HostName != entry.ReadFrom.Host;
}

bool ChangedInSession(const FileEntry& entry) {
  return Renamed(entry) || entry.Description.str() != entry.OriginDescription();
}

const DescriptionText& GetDescription(const FileEntry& entry) { return entry.Description; }

void SetDescription(FileEntry& entry, std::string_view text) {
  DescriptionText next = text;
  if (next == entry.Description) return;
  if (!entry.originText_) entry.originText_ = std::make_unique<std::string>(entry.Description.str());
  entry.Description = std::move(next);
}

const std::string& HostNameOf(const FileEntry& entry) {
  return entry.HostName.empty() ? entry.Name.str() : entry.HostName;
}

bool ShowsDosName(const FileEntry& entry, bool dosView) {
  if (dosView || entry.HostName.empty()) return true;
  return KnownByDosName(entry.HostName, entry.Name.str());
}

const std::string& ShownNameOf(const FileEntry& entry, bool dosView) {
  return ShowsDosName(entry, dosView) ? entry.Name.str() : entry.HostName;
}

std::string DisplayName(std::string_view name) {
  if (name == "..") return ".." + std::string(10, ' ');
  return PadRight(FileNameOnly(name), 8, ' ') + " " + PadRight(FileExtOnly(name), 3, ' ');
}

}  // namespace telvo
