#include "store/descript_file.h"

#include <algorithm>

#include "screen/text/text_helpers.h"
#include "store/app_state.h"
#include "store/descript_line.h"
#include "store/dos_names.h"
#include "store/dos_services.h"
#include "store/store_hooks.h"
#include "store/text_file.h"

namespace telvo {
namespace {

constexpr char kLowerName[] = "descript.ion";

// One description file as read: its lines, what they say about its
// encoding, and how its first line ended.
struct DescriptSource {
  std::string Host;
  std::vector<std::string> Lines;
  DetectedEncoding Detected;
  std::string LineEnd;
};

// How the lines of every file read are written back into one.
DescriptFormat FormatOf(const std::vector<DescriptSource>& sources) {
  DescriptFormat f = NewDescriptFormat();
  if (sources.empty()) return f;
  bool utf8 = false, cp437 = false;
  f.ByteOrderMark = false;
  for (const DescriptSource& s : sources) {
    utf8 = utf8 || s.Detected.Encoding == EncodingUtf8;
    cp437 = cp437 || (s.Detected.Encoding == EncodingCp437 && s.Detected.HighBytes);
    f.ByteOrderMark = f.ByteOrderMark || s.Detected.ByteOrderMark;
  }
  // A file of code page 437 moves into UTF-8 without a loss; the other way
  // would lose every character code page 437 lacks.
  if (utf8) {
    f.Encoding = EncodingUtf8;
  } else if (cp437) {
    f.Encoding = EncodingCp437;
  }
  // The lower-case file is read last: its line ends are the file's.
  f.LineEnd = sources.back().LineEnd.empty() ? "\r\n" : sources.back().LineEnd;
  return f;
}

// The host name an entry has now: a rename since the scan changed it.
std::string HostNameNow(const EntryList& list, const FileEntry& e) {
  if (e.HostName.empty() || e.HostName == e.Name.str()) return e.Name.str();
  if (IsValidShortName(e.HostName) && UpperAscii(e.HostName) == e.Name.str()) return e.HostName;
  if (e.ReadFrom.Known && e.ReadFrom.Name == e.Name.str()) return e.HostName;
  auto loc = LocateHost(list.Directory + e.Name.str());
  return loc && loc->Exists ? loc->Name : e.Name.str();
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

void AttachDescriptions(EntryList& list, const std::vector<std::string>& lines, DescriptEncoding encoding) {
  EntryNameIndex index(list);
  for (const std::string& raw : lines) {
    DescriptLine l = ParseDescriptLine(raw, encoding);
    if (l.Kind == LineEmpty) continue;
    if (l.Kind == LineComment && raw == DescriptHeader) continue;
    if (l.Kind == LineNamed) {
      int i = index.Find(l.Name);
      if (i >= 0) {
        FileEntry& e = list.At(i);
        SetDescription(e, l.Text);
        e.ReadFrom =
            FileEntry::Origin{true,      e.Name.str(), e.Description.str(), raw, encoding, l.NameStart,
                              l.NameEnd, l.Tail,       l.Substitutes};
        continue;
      }
    }
    list.KeptLines.push_back(KeptLine{l.Name, raw, encoding});
  }
}

std::vector<std::string> ComposeDescriptLines(const EntryList& list, int& entryLines) {
  const DescriptEncoding encoding = list.Format.Encoding;
  std::vector<std::string> lines{DescriptHeader};
  entryLines = 0;
  for (int i = 0; i < list.Count(); ++i) {
    const FileEntry& e = list.At(i);
    if (e.Description.empty()) continue;
    ++entryLines;
    lines.push_back(ComposeEntryLine(e, HostNameNow(list, e), encoding));
  }
  // A kept line that now names a listed entry (one renamed or created under
  // that name) would win over the entry's own line on the next read, so it goes.
  EntryNameIndex index(list);
  for (const KeptLine& k : list.KeptLines)
    if (k.Name.empty() || index.Find(k.Name) < 0) lines.push_back(Transcode(k.Line, k.Encoding, encoding));
  return lines;
}

void ReadDescriptions() {
  EntryList* list = AppState.EntryList.get();
  if (!list) return;
  // Every spelling of the name, the lower-case one last: its lines win, as
  // the file that the Linux file managers read.
  std::vector<CaseTwin> twins = FindCaseTwins(list->Directory + DescriptFileName);
  std::stable_partition(twins.begin(), twins.end(), [](const CaseTwin& t) { return t.Host != kLowerName; });
  std::vector<DescriptSource> sources;
  for (const CaseTwin& twin : twins) {
    std::string name = list->Directory + twin.Dos;
    TextFile f;
    if (!OpenTextForReading(f, name)) {
      // A file that is there but cannot be read must not be replaced by a
      // save that never saw its lines.
      if (TextFileExists(name)) list->DescriptUnreadable = true;
      continue;
    }
    DescriptSource s;
    s.Host = twin.Host;
    while (!EndOfText(f)) {
      s.Lines.push_back(ReadRawLine(f));
      if (s.Lines.size() == 1) s.LineEnd = LastLineEnd(f);
    }
    CloseText(f);
    s.Detected = DetectEncoding(s.Lines);
    sources.push_back(std::move(s));
  }
  list->Format = FormatOf(sources);
  for (const DescriptSource& s : sources) {
    list->DescriptFiles.push_back(s.Host);
    AttachDescriptions(*list, s.Lines, s.Detected.Encoding);
  }
}

bool WriteDescriptions() {
  EntryList* list = AppState.EntryList.get();
  if (!list) return true;
  if (list->Count() > 0 && list->At(0).Name.str() == PlaceholderName) return true;
  if (list->DescriptUnreadable) return false;
  auto where = LocateHost(list->Directory + DescriptFileName);
  if (!where) return false;
  // One file remains: an upper-case DESCRIPT.ION alone keeps its name; any
  // other spelling, and several, become the lower-case descript.ion.
  std::vector<CaseTwin> twins = FindCaseTwins(list->Directory + DescriptFileName);
  HostLocation target{where->Dir,
                      twins.size() == 1 && twins[0].Host == DescriptFileName ? DescriptFileName : kLowerName,
                      false};
  int entryLines = 0;
  std::vector<std::string> lines = ComposeDescriptLines(*list, entryLines);
  const bool keepNothing = lines.size() == 1;
  if (!keepNothing) {
    TextFile f;
    if (!CreateTextForWriting(f, target)) return false;
    if (list->Format.ByteOrderMark) WriteText(f, Utf8ByteOrderMark);
    for (const std::string& line : lines) {
      WriteText(f, line);
      WriteText(f, list->Format.LineEnd);
    }
    SetAttrOnClose(f, AttrHidden | AttrArchive);
    if (!CloseText(f)) return false;
    twins = FindCaseTwins(list->Directory + DescriptFileName);
  }
  // Then the other spellings go, each only when its lines were read.
  // Nothing to keep: a directory without descriptions has no DESCRIPT.ION.
  bool removed = true;
  for (const CaseTwin& twin : twins) {
    bool mine = twin.Host == target.Name;
    if ((mine && keepNothing) || (!mine && Contains(list->DescriptFiles, twin.Host)))
      removed = RemoveTextFile(list->Directory + twin.Dos) && removed;
  }
  if (!removed) return false;
  AppState.Modified = false;
  return true;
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
