#include "store/descript_file.h"

#include <unordered_map>
#include <unordered_set>

#include "screen/text/text_helpers.h"
#include "store/app_state.h"
#include "store/dos_services.h"
#include "store/store_hooks.h"
#include "store/text_file.h"

namespace telvo {
namespace {

constexpr std::size_t kLineStarts[] = {0, 40, 80, 120, 160, 200};
constexpr char kBlankMark = static_cast<char>(0xFF);

}  // namespace

DescriptLine ParseDescriptLine(std::string_view raw) {
  DescriptLine out;
  std::string_view line = raw.substr(0, 255);
  if (!line.empty() && line[0] == ';') {
    out.Kind = LineComment;
    return out;
  }
  std::string t = TrimBoth(line, ' ');
  if (t.empty()) return out;
  std::size_t blank = t.find(' ');
  if (blank == std::string::npos) {
    out.Kind = LineNameOnly;
    out.Name = TrimBoth(ChangeCase(CaseUpper, t.substr(0, 12)), ' ');
    return out;
  }
  out.Kind = LineNamed;
  out.Name = TrimBoth(ChangeCase(CaseUpper, t.substr(0, std::min<std::size_t>(blank + 1, 12))), ' ');
  out.Text = TrimLeft(std::string_view(t).substr(blank), ' ').substr(0, 240);
  for (std::size_t p : kLineStarts)
    if (p < out.Text.size() && out.Text[p] == kBlankMark) out.Text[p] = ' ';
  return out;
}

std::string EncodeDescription(std::string_view description) {
  std::string out(description.substr(0, 240));
  for (char& ch : out)
    if (ch == '\r' || ch == '\n' || ch == 0x1A) ch = ' ';
  for (std::size_t p : kLineStarts)
    if (p < out.size() && out[p] == ' ') out[p] = kBlankMark;
  return out;
}

std::string DescribedName(const EntryList& /*list*/, const DescriptLine& line) {
  return line.Kind == LineNamed ? line.Name : std::string();
}

void AttachDescriptions(EntryList& list, const std::vector<std::string>& lines) {
  // "The first entry whose Name equals", through an index.
  std::unordered_map<std::string, FileEntry*> byName;
  byName.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) byName.emplace(list.At(i).Name.str(), &list.At(i));
  for (const std::string& raw : lines) {
    DescriptLine l = ParseDescriptLine(raw);
    std::string name = DescribedName(list, l);
    if (name.empty()) continue;
    auto it = byName.find(name);
    if (it == byName.end()) continue;
    FileEntry& e = *it->second;
    SetDescription(e, l.Text);
    e.ReadFrom = FileEntry::Origin{e.Name.str(), e.Description.str()};
  }
}

DescriptMerge MergeDescriptLines(const EntryList& list, const std::vector<std::string>& onDisk) {
  DescriptMerge out;
  out.Lines.push_back(DescriptHeader);
  std::unordered_map<std::string, int> listed;  // name -> its first entry
  listed.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) listed.emplace(list.At(i).Name.str(), i);
  std::unordered_set<std::string> gone;
  for (const std::string& n : list.ListedNames)
    if (listed.count(n) == 0) gone.insert(n);

  // The last line on disk for each listed name wins, as on reading; lines of
  // names no longer listed go; every other line stays where it is.
  std::unordered_map<std::string, std::size_t> lineOf;
  std::vector<std::size_t> kept;
  for (std::size_t j = 0; j < onDisk.size(); ++j) {
    const std::string& raw = onDisk[j];
    DescriptLine l = ParseDescriptLine(raw);
    if (l.Kind == LineEmpty) continue;
    if (l.Kind == LineComment && raw == DescriptHeader) continue;
    std::string name = DescribedName(list, l);
    if (!name.empty() && listed.count(name)) {
      lineOf[name] = j;
      continue;
    }
    if (!name.empty() && gone.count(name)) continue;
    kept.push_back(j);
  }

  out.Descriptions.resize(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    const FileEntry& e = list.At(i);
    std::string& description = out.Descriptions[static_cast<std::size_t>(i)];
    if (ChangedInSession(e)) {
      // The user's text wins over whatever the file says now.
      description = e.Description.str();
      if (!description.empty()) out.Lines.push_back(e.Name.str() + " " + EncodeDescription(description));
    } else if (auto it = lineOf.find(e.Name.str()); it != lineOf.end()) {
      // Unchanged here: the line as the file has it now, byte for byte.
      out.Lines.push_back(onDisk[it->second]);
      description = ParseDescriptLine(onDisk[it->second]).Text;
    } else {
      continue;  // no line on disk (any more): no description
    }
    if (!description.empty()) ++out.EntryLines;
  }
  for (std::size_t j : kept) out.Lines.push_back(onDisk[j]);
  return out;
}

bool ReadDescriptFile(std::string_view name, DescriptFileContents& out) {
  out = DescriptFileContents{};
  TextFile f;
  // A file that is there but cannot be read must not be replaced by a save
  // that never saw its lines.
  if (!OpenTextForReading(f, name)) return !TextFileExists(name);
  while (!EndOfText(f)) out.Lines.push_back(ReadRawLine(f));
  out.PastEndMark = ReadPastEndMark(f);
  CloseText(f);
  return true;
}

void ReadDescriptions() {
  EntryList* list = AppState.EntryList.get();
  if (!list) return;
  list->ListedNames.clear();
  list->ListedNames.reserve(static_cast<std::size_t>(list->Count()));
  for (int i = 0; i < list->Count(); ++i) list->ListedNames.push_back(list->At(i).Name.str());
  DescriptFileContents file;
  if (!ReadDescriptFile(list->Directory + DescriptFileName, file)) return;
  AttachDescriptions(*list, file.Lines);
}

bool WriteDescriptions() {
  EntryList* list = AppState.EntryList.get();
  if (!list) return true;
  if (list->Count() > 0 && list->At(0).Name.str() == PlaceholderName) return true;
  std::string name = list->Directory + DescriptFileName;
  // The save starts from the file as it is now: what another program wrote
  // since the scan stays, but for the entries the user changed here.
  DescriptFileContents file;
  if (!ReadDescriptFile(name, file)) return false;
  DescriptMerge merge = MergeDescriptLines(*list, file.Lines);
  if (merge.Lines.size() == 1 && file.PastEndMark.empty()) {
    // Nothing to keep: a directory without descriptions has no DESCRIPT.ION.
    if (!RemoveTextFile(name)) return false;
  } else {
    TextFile f;
    if (!CreateTextForWriting(f, name)) return false;
    for (const std::string& line : merge.Lines) {
      WriteText(f, line);
      WriteLineEnd(f);
    }
    // Bytes after a 0x1A are no lines of TELVO's; they go back as they were.
    WriteText(f, file.PastEndMark);
    SetAttrOnClose(f, AttrHidden | AttrArchive);
    if (!CloseText(f)) return false;
  }
  // The list now shows what the file holds.
  list->ListedNames.clear();
  for (int i = 0; i < list->Count(); ++i) {
    FileEntry& e = list->At(i);
    SetDescription(e, merge.Descriptions[static_cast<std::size_t>(i)]);
    e.ReadFrom = FileEntry::Origin{e.Name.str(), e.Description.str()};
    list->ListedNames.push_back(e.Name.str());
  }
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
