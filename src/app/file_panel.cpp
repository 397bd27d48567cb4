#include "app/file_panel.h"

#include <algorithm>

#include "app/main_screen.h"
#include "app/panel_windows.h"
#include "editor/clipboard.h"
#include "editor/edit_description.h"
#include "popups/help_window.h"
#include "screen/keyboard.h"
#include "screen/text/text_helpers.h"
#include "store/app_state.h"
#include "store/descript_file.h"
#include "store/directory_scan.h"
#include "store/dos_services.h"
#include "store/file_entry.h"

namespace telvo {
namespace {

constexpr char Blank = ' ';

FilePanel* running = nullptr;

}  // namespace

FilePanel* RunningFilePanel() { return running; }

RunningPanelScope::RunningPanelScope(FilePanel& panel) { running = &panel; }

RunningPanelScope::~RunningPanelScope() { running = nullptr; }

bool IsPlaceholder(const FileEntry& entry) { return entry.Name.str() == PlaceholderName; }

std::string FileItemText(int16_t index) {
  const FileEntry& entry = AppState.EntryList->At(index - 1);
  std::string tag = "<SUB-DIR>";
  if (entry.Name.str() == "..") OverwriteAt(2, tag, "UP-");
  std::string line = DisplayName(entry.Name);
  if (entry.IsDir)
    line += PadRight("   " + tag, 12, Blank);
  else
    line += PadLeft(IntToStrSep(entry.Size), 12, Blank).substr(0, 12);
  const std::string& description = entry.Description;
  line = PadRight(line + " ---------> ", 36, Blank) + PadRight(description, 41, Blank);
  if (description.size() > 40) line[76] = '\x10';
  if (IsPlaceholder(entry)) line = CenterText("No files in this directory", 77, Blank);
  return " " + line;
}

void FilePanelKey(FilePanel& panel, int16_t index, KeyCode& key) {
  FileEntry& entry = AppState.EntryList->At(index - 1);
  AppState.CurrentEntry = &entry;
  switch (key) {
    case KeyEnter:
      if (entry.IsDir && AskToSave()) EnterSelected();
      break;
    case KeyBackspace:
      if (AskToSave()) GoToParent();
      break;
    case KeyTab:
    case KeyRight:
      if (!IsPlaceholder(entry)) {
        EditDescription();
        panel.Refresh();
      }
      break;
    case KeyCtrlX:
      CutDescription(entry);
      panel.Refresh();
      break;
    case KeyCtrlC:
      CopyDescription(entry);
      panel.Refresh();
      break;
    case KeyCtrlV:
      PasteDescription(entry);
      panel.Refresh();
      break;
    case KeyCtrlD:
      ClearDescription(entry);
      panel.Refresh();
      break;
    case KeyCtrlQ:
      ShowClipboard("");
      break;
    case KeyAltF9:
      ToggleScreen();
      break;
    case KeyF1:
      ShowHelp(HelpPageGlobal);
      break;
    case KeyF2:
      SaveDescriptions();
      panel.Refresh();  // the lines another program changed meanwhile now show
      break;
    case KeyF6:
      RenameEntry();
      break;
    case KeyF8:
    case KeyDelete:
      DeleteEntry();
      break;
    case KeyF9:
      ShowAbout();
      break;
    case KeyF10:
      if (AskToSave()) ChangeDrive();
      break;
    case KeyAltX:
      if (AskToSave()) {
        ChangeDir(AppState.StartDir);  // a failure is ignored: TELVO ends where it is
        panel.Finished = true;
      }
      break;
    case KeyEsc:
      if (!AskToSave()) key = 0;
      break;
    default:
      break;
  }
}

std::string FilePanel::GetItemText(int16_t index) { return FileItemText(index); }
void FilePanel::HandleKey(int16_t index, KeyCode& key) {
  // Moving and searching change no name; anything else may (a rename, a
  // deletion, a reload), so the search's words are worked out again.
  bool keepsNames = (key >= 0x21 && key <= 0xBF) || key == KeyUp || key == KeyDown || key == KeyPgUp ||
                    key == KeyPgDn || key == KeyHome || key == KeyEnd || key == KeyCtrlPgUp ||
                    key == KeyCtrlPgDn;
  if (!keepsNames) searchWords_.clear();
  FilePanelKey(*this, index, key);
}
void FilePanel::ShowCurrent(int16_t index) { ShowInfo(index); }

const FilePanel::SearchWord& FilePanel::SearchWordOf(int16_t index) {
  if (searchWords_.size() < static_cast<std::size_t>(index))
    searchWords_.resize(static_cast<std::size_t>(index));
  SearchWord& w = searchWords_[static_cast<std::size_t>(index - 1)];
  if (w.Known) return w;
  // An item's text is a blank and the 12-column name, then more columns.
  const FileEntry& entry = AppState.EntryList->At(index - 1);
  std::string name = DisplayName(entry.Name);
  std::size_t start = name.find_first_not_of(' ');
  w.WholeLine = IsPlaceholder(entry) || start == std::string::npos;
  std::string word = w.WholeLine ? std::string() : PickSearchKey(std::string_view(name).substr(start));
  word.resize(std::min(word.size(), w.Word.size()));
  w.WordLength = static_cast<uint8_t>(word.copy(w.Word.data(), w.Word.size()));
  w.RunsOn = word.find(' ') == std::string::npos;
  w.Known = true;
  return w;
}

bool FilePanel::ItemStartsWith(int16_t index, std::string_view wanted) {
  // The search text has no blank, so unless the name's first word runs to
  // the end of the name, the name alone decides.
  const SearchWord& w = SearchWordOf(index);
  if (w.WholeLine || (w.RunsOn && w.WordLength < wanted.size()))
    return PickList::ItemStartsWith(index, wanted);
  return std::string_view(w.Word.data(), w.WordLength).starts_with(wanted);
}

int16_t FilePanel::FirstItemStartingWith(int16_t from, std::string_view wanted) {
  // ItemStartsWith item by item, with the common case inline: a word at
  // least as long as the search text, which mostly differs at its first
  // character.
  if (wanted.empty()) return PickList::FirstItemStartingWith(from, wanted);
  if (Count > 0) SearchWordOf(Count);  // the table is as long as the list
  const char first = wanted[0];
  for (int i = std::max<int>(from, 1); i <= Count; ++i) {
    const SearchWord& w = searchWords_[static_cast<std::size_t>(i - 1)];
    if (w.Known && !w.WholeLine && w.WordLength >= wanted.size()) {
      if (w.Word[0] == first && std::string_view(w.Word.data(), w.WordLength).starts_with(wanted))
        return static_cast<int16_t>(i);
    } else if (ItemStartsWith(static_cast<int16_t>(i), wanted)) {
      return static_cast<int16_t>(i);
    }
  }
  return 0;
}

}  // namespace telvo
