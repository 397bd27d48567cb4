#include "store/descript_file.h"

#include <algorithm>

#include "errors/run_time_error.h"
#include "store/app_state.h"
#include "store/dos_names.h"
#include "store/dos_services.h"
#include "store/store_hooks.h"

namespace telvo {
namespace {

constexpr char kLowerName[] = "descript.ion";

// The host name an entry has now: a rename in TELVO changed it.
std::string HostNameNow(const EntryList& list, const FileEntry& e) {
  if (e.HostName.empty() || e.HostName == e.Name.str()) return e.Name.str();
  if (e.Name.str() == e.ReadFrom.Name) return e.HostName;
  if (IsValidShortName(e.HostName) && UpperAsciiEquals(e.HostName, e.Name.str())) return e.HostName;
  auto loc = LocateHost(list.Directory + e.Name.str());
  return loc && loc->Exists ? loc->Name : e.Name.str();
}

// The entry is as the description file knows it now. Field by field, so
// that the strings keep their storage.
void NoteOrigin(FileEntry& e, int substitutes, bool cut) {
  e.ReadFrom.Name = e.Name.str();
  e.ReadFrom.Host = e.HostName;
  e.ReadFrom.Description = e.Description.str();
  e.ReadFrom.Substitutes = substitutes;
  e.ReadFrom.Cut = cut;
}

bool Contains(const std::vector<DescriptFileContents>& files, const std::string& host) {
  for (const DescriptFileContents& f : files)
    if (f.Host == host) return true;
  return false;
}

}  // namespace

void AttachDescriptions(EntryList& list, const std::vector<std::string>& lines, DescriptEncoding encoding) {
  EntryNameIndex index(list);
  for (const std::string& raw : lines) {
    DescriptLine l = ParseDescriptLine(raw, encoding);
    if (l.Kind != LineNamed) continue;
    int i = index.Find(l.Name, encoding);
    if (i < 0) continue;
    FileEntry& e = list.At(i);
    SetDescription(e, l.Text);
    NoteOrigin(e, l.Substitutes, l.Cut);
  }
}

bool ReadDescriptFiles(const std::string& hostDir, std::vector<std::string> spellings,
                       std::vector<DescriptFileContents>& out) {
  out.clear();
  bool readable = true;
  std::stable_partition(spellings.begin(), spellings.end(),
                        [](const std::string& h) { return h != kLowerName; });
  for (const std::string& host : spellings) {
    const HostLocation where{hostDir, host, true};
    TextFile f;
    // A file that is there but cannot be read must not be replaced by a save
    // that never saw its lines; a directory or FIFO of the name holds none.
    if (!OpenTextForReading(f, where)) {
      if (TextFileExists(where)) readable = false;
      continue;
    }
    DescriptFileContents file;
    file.Host = host;
    file.Mode = TextFileMode(f);
    file.Stamp = StampOfText(f);
    ReportReadErrors(f);
    while (!EndOfText(f)) {
      file.Lines.push_back(ReadRawLine(f));
      if (file.Lines.size() == 1) file.LineEnd = LastLineEnd(f);
    }
    file.PastEndMark = ReadPastEndMark(f);
    file.ReadError = ReadFailed(f);
    readable = readable && !file.ReadError;
    CloseText(f);
    file.Detected = DetectEncoding(file.Lines);
    out.push_back(std::move(file));
  }
  return readable;
}

DescriptFormat FormatOf(const std::vector<DescriptFileContents>& files) {
  DescriptFormat f = NewDescriptFormat();
  bool utf8 = false, cp437 = false;
  for (const DescriptFileContents& file : files) {
    utf8 = utf8 || file.Detected.Encoding == EncodingUtf8;
    cp437 = cp437 || (file.Detected.Encoding == EncodingCp437 && file.Detected.HighBytes);
    f.ByteOrderMark = f.ByteOrderMark || file.Detected.ByteOrderMark;
  }
  // Code page 437 moves into UTF-8 without a loss; the other way would lose
  // every character that code page 437 lacks.
  if (utf8) {
    f.Encoding = EncodingUtf8;
  } else if (cp437) {
    f.Encoding = EncodingCp437;
  }
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    if (!it->LineEnd.empty()) {
      f.LineEnd = it->LineEnd;
      break;
    }
  }
  return f;
}

DescriptMerge MergeDescriptLines(const EntryList& list, const std::vector<DescriptFileContents>& onDisk,
                                 DescriptEncoding encoding) {
  DescriptMerge out;
  out.Lines.push_back(DescriptHeader);
  const int count = list.Count();
  out.Hosts.resize(static_cast<std::size_t>(count));
  // Which entry a line speaks for: ids 0 .. count-1 are the entries, count + i
  // the name entry i had before the user renamed it, kGone a name the user
  // deleted or renamed away.
  constexpr int kGone = -2;
  // The index looks at the names where they are: in the list, and in Hosts,
  // which is not resized while it lives.
  EntryNameIndex index;
  index.Reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const FileEntry& e = list.At(i);
    out.Hosts[static_cast<std::size_t>(i)] = HostNameNow(list, e);
    index.Add(e.Name.str(), out.Hosts[static_cast<std::size_t>(i)], i);
  }
  // Whether a name is listed now, with the table of the listed names made
  // only when the list no longer holds what it held at the scan or the save.
  NameTable listed;
  auto isListed = [&](const std::string& name) {
    if (listed.Find(name) >= 0) return true;
    if (count == 0 || listed.Find(list.At(0).Name.str()) >= 0) return false;
    listed.Reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) listed.Add(list.At(i).Name.str(), i);
    return listed.Find(name) >= 0;
  };
  for (int i = 0; i < count; ++i) {
    const FileEntry& e = list.At(i);
    // The old line names the entry by its old host name; after a rename
    // that changed only the case, its DOS name is the entry's own still.
    if (Renamed(e) && (e.Name.str() == e.ReadFrom.Name || !isListed(e.ReadFrom.Name)))
      index.Add(e.ReadFrom.Name, e.ReadFrom.Host, count + i);
  }
  for (std::size_t i = 0; i < list.ListedNames.size(); ++i) {
    const EntryList::ListedName& n = list.ListedNames[i];
    const bool stillThere =
        i < static_cast<std::size_t>(count) && list.At(static_cast<int>(i)).Name.str() == n.Name;
    if (!stillThere && !isListed(n.Name)) index.Add(n.Name, n.Host, kGone);
  }

  // The last line on disk for each entry wins, as on reading; the lines of
  // the lower-case file come last. Every other line stays where it is.
  struct At {
    const std::string* Line = nullptr;
    DescriptEncoding Encoding = EncodingCp437;
    // An entry's line's description and its characters that code page 437 lacks.
    std::string Text;
    int Substitutes = 0;
    bool Cut = false;
  };
  std::vector<At> lineOf(static_cast<std::size_t>(count)), oldLineOf(static_cast<std::size_t>(count));
  std::vector<At> kept;
  for (const DescriptFileContents& file : onDisk) {
    const DescriptEncoding from = file.Detected.Encoding;
    for (const std::string& raw : file.Lines) {
      DescriptLine l = ParseDescriptLine(raw, from);
      if (l.Kind == LineEmpty) continue;
      if (l.Kind == LineComment && raw == DescriptHeader) continue;
      int id = l.Kind == LineNamed ? index.Find(l.Name, from) : -1;
      if (id >= 0 && id < count) {
        lineOf[static_cast<std::size_t>(id)] = At{&raw, from, std::move(l.Text), l.Substitutes, l.Cut};
      } else if (id >= count) {
        oldLineOf[static_cast<std::size_t>(id - count)] =
            At{&raw, from, std::move(l.Text), l.Substitutes, l.Cut};
      } else if (id == -1) {
        kept.push_back(At{&raw, from, {}, 0});
      }
    }
  }

  out.Descriptions.resize(static_cast<std::size_t>(count));
  out.Substitutes.resize(static_cast<std::size_t>(count));
  out.Cut.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const FileEntry& e = list.At(i);
    const bool renamed = Renamed(e);
    At& previous = renamed ? oldLineOf[k] : lineOf[k];
    EntryLineParts parts{.DosName = e.Name.str(),
                         .HostName = out.Hosts[k],
                         .Description = {},
                         .DescriptionChanged = true,
                         .Renamed = renamed,
                         .Previous = previous.Line,
                         .PreviousEncoding = previous.Encoding};
    if (ChangedInSession(e)) {
      // The user's text wins over whatever the file says now.
      parts.Description = e.Description.str();
      parts.DescriptionChanged = e.Description.str() != e.ReadFrom.Description;
      // A renamed entry whose old line is gone from the disk has only its text.
      if (!parts.DescriptionChanged && !parts.Previous) parts.DescriptionChanged = true;
    } else if (previous.Line) {
      parts.DescriptionChanged = false;
    } else {
      continue;  // no line on disk (any more): no description
    }
    std::string& description = out.Descriptions[k];
    if (!parts.DescriptionChanged) {
      description = std::move(previous.Text);
      out.Substitutes[k] = previous.Substitutes;
      out.Cut[k] = previous.Cut;
    } else {
      description = e.Description.str();
    }
    if (description.empty()) continue;
    out.Lines.push_back(ComposeEntryLine(parts, encoding));
    ++out.EntryLines;
  }
  for (const At& k : kept) out.Lines.push_back(Transcode(*k.Line, k.Encoding, encoding));
  return out;
}

void ReadDescriptions() {
  EntryList* list = AppState.EntryList.get();
  if (!list) return;
  list->ListedNames.clear();
  list->ListedNames.reserve(static_cast<std::size_t>(list->Count()));
  for (int i = 0; i < list->Count(); ++i)
    list->ListedNames.push_back(EntryList::ListedName{list->At(i).Name.str(), list->At(i).HostName});
  // The scan has just read the directory.
  std::vector<std::string> spellings = FindCaseTwins(list->Directory + DescriptFileName);
  list->DescriptHosts = spellings;
  auto hostDir = HostDirectory(list->Directory);
  if (!hostDir) return;
  std::vector<DescriptFileContents> files;
  ReadDescriptFiles(*hostDir, std::move(spellings), files);
  for (const DescriptFileContents& file : files) {
    // A damaged disk under the listing ends the program through the error
    // report (a save, which has the user's work to keep, fails instead).
    if (file.ReadError) RunError(ErrorDiskRead);
    AttachDescriptions(*list, file.Lines, file.Detected.Encoding);
  }
}

namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// One attempt at a save. changed: it stopped because another program wrote
// one of the description files after this save had read it, or a spelling
// of it came or went.
bool SaveOnce(EntryList* list, const std::string& hostDir, bool& changed) {
  if (!list->DescriptHosts) list->DescriptHosts = ReadSaveDirectory(hostDir, DescriptFileName);
  const std::vector<std::string> spellings = *list->DescriptHosts;
  // The save starts from the files as they are now: what another program
  // wrote since the scan stays, but for the entries the user changed here.
  std::vector<DescriptFileContents> files;
  if (!ReadDescriptFiles(hostDir, spellings, files)) return false;
  const DescriptFormat format = FormatOf(files);
  DescriptMerge merge = MergeDescriptLines(*list, files, format.Encoding);
  std::string pastEnd;
  for (const DescriptFileContents& file : files) pastEnd += file.PastEndMark;
  // One file remains: an upper-case DESCRIPT.ION alone keeps its name; any
  // other spelling, and several, become the lower-case descript.ion.
  const HostLocation target{
      hostDir, spellings.size() == 1 && spellings[0] == DescriptFileName ? DescriptFileName : kLowerName,
      false};
  // Another program's write between the reading above and the replacing
  // would be lost: the files must still be as they were read, and no
  // spelling may have come or gone. The one read of the directory a save
  // makes (it also clears away what killed saves left).
  auto unchanged = [&] {
    std::vector<std::string> now = ReadSaveDirectory(hostDir, DescriptFileName);
    changed = Sorted(now) != Sorted(spellings);
    for (const DescriptFileContents& file : files)
      changed = changed || StampOfHostFile(JoinHost(hostDir, file.Host)) != file.Stamp;
    list->DescriptHosts = std::move(now);
    return !changed;
  };
  // What is left of the spellings after the save, for the next one.
  std::vector<std::string> after = spellings;
  auto remove = [&](const std::string& host) {
    if (!RemoveTextFile(HostLocation{hostDir, host, true})) return false;
    after.erase(std::remove(after.begin(), after.end(), host), after.end());
    return true;
  };
  bool removed = true;
  if (merge.Lines.size() == 1 && pastEnd.empty()) {
    // Nothing to keep: a directory without descriptions has no DESCRIPT.ION.
    if (!unchanged()) return false;
    for (const std::string& host : spellings)
      if (host == target.Name || Contains(files, host)) removed = remove(host) && removed;
  } else {
    TextFile f;
    if (!CreateTextForWriting(f, target)) return false;
    CheckBeforeReplace(f, unchanged);
    // The lines of the other spellings are no more open to others in the
    // file that takes them than they were.
    for (const DescriptFileContents& file : files)
      if (file.Host != target.Name) LimitModeOnClose(f, file.Mode);
    if (format.ByteOrderMark) WriteText(f, Utf8ByteOrderMark);
    for (const std::string& line : merge.Lines) {
      WriteText(f, line);
      WriteText(f, format.LineEnd);
    }
    // Bytes after a 0x1A are no lines of TELVO's; they go back as they were.
    WriteText(f, pastEnd);
    SetAttrOnClose(f, AttrHidden | AttrArchive);
    if (!CloseText(f)) return false;
    if (std::find(after.begin(), after.end(), target.Name) == after.end()) after.push_back(target.Name);
    // Only now, with their lines in the new file, do the other spellings go.
    for (const std::string& host : spellings)
      if (host != target.Name && Contains(files, host)) removed = remove(host) && removed;
  }
  list->DescriptHosts = after;
  if (!removed) return false;
  // The list now shows what the file holds.
  list->ListedNames.resize(static_cast<std::size_t>(list->Count()));
  for (int i = 0; i < list->Count(); ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    FileEntry& e = list->At(i);
    SetDescription(e, merge.Descriptions[k]);
    e.HostName = merge.Hosts[k];
    NoteOrigin(e, merge.Substitutes[k], merge.Cut[k]);
    list->ListedNames[k].Name = e.Name.str();
    list->ListedNames[k].Host = e.HostName;
  }
  AppState.Modified = false;
  return true;
}

}  // namespace

bool WriteDescriptions() {
  EntryList* list = AppState.EntryList.get();
  if (!list) return true;
  if (list->Count() > 0 && list->At(0).Name.str() == PlaceholderName) return true;
  // A file that another program keeps writing makes the save start again
  // from what it wrote, a few times; then the save fails and may be retried.
  for (int attempt = 0; attempt < 3; ++attempt) {
    bool changed = false;
    auto hostDir = HostDirectory(list->Directory);
    if (!hostDir) return false;
    if (SaveOnce(list, *hostDir, changed)) return true;
    if (!changed) return false;
  }
  return false;
}

bool SaveDescriptions() {
  if (WriteDescriptions()) return true;
  if (StoreHooks.Inform) StoreHooks.Inform(WriteErrorText, true);
  return false;
}

bool AskToSave() {
  if (!AppState.Modified) return true;
  int answer = StoreHooks.AskYesNoCancel ? StoreHooks.AskYesNoCancel(SaveQuestionText) : AnswerCancel;
  if (answer == AnswerYes) return SaveDescriptions();
  return answer != AnswerCancel;
}

}  // namespace telvo
