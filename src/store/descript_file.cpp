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

void AttachDescriptions(EntryList& list, const std::vector<std::string>& lines) {
  // "The first entry whose Name equals", through an index.
  std::unordered_map<std::string, FileEntry*> byName;
  byName.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) byName.emplace(list.At(i).Name.str(), &list.At(i));
  for (const std::string& raw : lines) {
    DescriptLine l = ParseDescriptLine(raw);
    if (l.Kind == LineEmpty) continue;
    if (l.Kind == LineComment && raw == DescriptHeader) continue;
    if (l.Kind == LineNamed) {
      auto it = byName.find(l.Name);
      if (it != byName.end()) {
        FileEntry& e = *it->second;
        SetDescription(e, l.Text);
        e.ReadFrom = FileEntry::Origin{true, e.Name.str(), e.Description.str(), raw};
        continue;
      }
    }
    list.KeptLines.push_back(KeptLine{l.Name, raw});
  }
}

std::vector<std::string> ComposeDescriptLines(const EntryList& list, int& entryLines) {
  std::vector<std::string> lines{DescriptHeader};
  std::unordered_set<std::string> names;
  names.reserve(static_cast<std::size_t>(list.Count()));
  entryLines = 0;
  for (int i = 0; i < list.Count(); ++i) {
    const FileEntry& e = list.At(i);
    names.insert(e.Name.str());
    if (e.Description.empty()) continue;
    ++entryLines;
    const FileEntry::Origin& o = e.ReadFrom;
    if (o.Known && o.Name == e.Name.str() && o.Description == e.Description.str()) {
      lines.push_back(o.Line);
    } else {
      lines.push_back(e.Name.str() + " " + EncodeDescription(e.Description.str()));
    }
  }
  // A kept line whose name now belongs to a listed entry (one renamed or
  // created under that name) would win over the entry's own line on the next
  // read, so it goes.
  for (const KeptLine& k : list.KeptLines)
    if (k.Name.empty() || names.count(k.Name) == 0) lines.push_back(k.Line);
  return lines;
}

void ReadDescriptions() {
  EntryList* list = AppState.EntryList.get();
  if (!list) return;
  std::string name = list->Directory + DescriptFileName;
  TextFile f;
  if (!OpenTextForReading(f, name)) {
    // A file that is there but cannot be read must not be replaced by a save
    // that never saw its lines.
    list->DescriptUnreadable = TextFileExists(name);
    return;
  }
  std::vector<std::string> lines;
  while (!EndOfText(f)) lines.push_back(ReadRawLine(f));
  CloseText(f);
  AttachDescriptions(*list, lines);
}

bool WriteDescriptions() {
  EntryList* list = AppState.EntryList.get();
  if (!list) return true;
  if (list->Count() > 0 && list->At(0).Name.str() == PlaceholderName) return true;
  if (list->DescriptUnreadable) return false;
  std::string name = list->Directory + DescriptFileName;
  int entryLines = 0;
  std::vector<std::string> lines = ComposeDescriptLines(*list, entryLines);
  if (lines.size() == 1) {
    // Nothing to keep: a directory without descriptions has no DESCRIPT.ION.
    if (!RemoveTextFile(name)) return false;
    AppState.Modified = false;
    return true;
  }
  TextFile f;
  if (!CreateTextForWriting(f, name)) return false;
  for (const std::string& line : lines) {
    WriteText(f, line);
    WriteLineEnd(f);
  }
  SetAttrOnClose(f, AttrHidden | AttrArchive);
  if (!CloseText(f)) return false;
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
