#include "app/file_panel.h"

#include <algorithm>
#include <array>

#include "app/main_screen.h"
#include "app/panel_windows.h"
#include "app/save_question.h"
#include "descript/file_entry.h"
#include "dos/dos_services.h"
#include "editor/clipboard.h"
#include "editor/edit_description.h"
#include "popups/help_window.h"
#include "screen/key_bindings.h"
#include "screen/keyboard.h"
#include "state/app_state.h"
#include "state/current_directory.h"
#include "text/text_helpers.h"
#include "text/unicode.h"

namespace telvo {
namespace {

constexpr char Blank = ' ';
constexpr char PlaceholderLine[] = "No files in this directory";
constexpr int ListNameColumns = 12, ListDescriptionColumns = 40;

FilePanel* running = nullptr;

}  // namespace

FilePanel* RunningFilePanel() { return running; }

RunningPanelScope::RunningPanelScope(FilePanel& panel) { running = &panel; }

RunningPanelScope::~RunningPanelScope() { running = nullptr; }

bool IsPlaceholder(const FileEntry& entry) { return entry.Name.view() == PlaceholderName; }

// A file's size in the list's 12 columns: in bytes where they fit, else in
// the smallest unit of 1,024 that fits, rounded down, so that a size is never
// cut and two sizes that differ never look the same (4,294,967,295 bytes is
// "4,194,303 K", 4 GiB "4,194,304 K"). T and P stand past G for the sizes
// that only the largest file systems allow.
std::string ListSizeText(int64_t size) {
  std::string text = IntToStrSep(size);
  for (const char* unit : {" K", " M", " G", " T", " P"}) {
    if (text.size() <= ListSizeColumns) return text;
    size /= 1024;
    text = IntToStrSep(size) + unit;
  }
  return text;
}

// Text filled with blanks on the right to `columns` columns.
std::string PadColumns(std::string text, int columns) {
  const int used = TextColumns(text);
  if (used < columns) text.append(static_cast<std::size_t>(columns - used), Blank);
  return text;
}

// The shown name in the list's 12 name columns: a DOS name in its 8.3 form,
// a host name as it is, a longer one as its first 11 columns and the mark.
std::string ListName(const FileEntry& entry) {
  if (ShowsDosName(entry, AppState.DosNames)) return DisplayName(entry.Name);
  return PadColumns(CutWithMark(entry.HostName, ListNameColumns), ListNameColumns);
}

// The description's part of the line: its first 40 columns of whole
// characters, blanks up to 40 columns, and the mark when there is more.
std::string ListDescription(std::string_view text) {
  const std::size_t fits = PrefixFitting(text, ListDescriptionColumns);
  std::string part = PadColumns(std::string(text.substr(0, fits)), ListDescriptionColumns);
  part += fits < text.size() ? MoreTextMarkUtf8 : std::string_view(" ");
  return part;
}

// Composed in place: the panel builds fifteen of these for every page it
// shows, and a search shows a new page at almost every letter.
std::string FileItemText(int16_t index) {
  const FileEntry& entry = AppState.EntryList->At(index - 1);
  if (IsPlaceholder(entry)) return Blank + CenterText(PlaceholderLine, 77, Blank);
  std::string line(1, Blank);
  line += ListName(entry);
  if (entry.IsDir)
    line += entry.Name.view() == ".." ? "   <UP--DIR>" : "   <SUB-DIR>";
  else
    line += PadLeft(ListSizeText(entry.Size), ListSizeColumns, Blank);
  line += " ---------> ";
  line += ListDescription(entry.Description.view());
  return line;
}

namespace {

// What a command of the panel works on: the panel, the entry under the
// cursor, and the key, which a command may swallow (set to 0).
struct PanelKey {
  FilePanel& Panel;
  FileEntry& Entry;
  KeyCode& Key;
};
using PanelCommand = void (*)(PanelKey&);

void Help(PanelKey&) { ShowHelp(HelpPageGlobal); }
// The panel redraws after a save: the lines another program changed
// meanwhile now show.
void Save(PanelKey& k) {
  SaveDescriptions();
  k.Panel.Refresh();
}
void Rename(PanelKey&) { RenameEntry(); }
void Delete(PanelKey&) { DeleteEntry(); }
void About(PanelKey&) { ShowAbout(); }
void Drive(PanelKey&) {
  if (AskToSave()) ChangeDrive();
}
void Edit(PanelKey& k) {
  if (IsPlaceholder(k.Entry)) return;
  EditDescription();
  k.Panel.Refresh();
}
void SwitchScreen(PanelKey&) { ToggleScreen(); }
// A failure to go back to the start directory is ignored: TELVO ends where it is.
void ExitToStartDir(PanelKey& k) {
  if (!AskToSave()) return;
  ChangeDir(AppState.StartDir);
  k.Panel.Finished = true;
}
// The pick list ends on the Esc that goes through.
void ExitHere(PanelKey& k) {
  if (!AskToSave()) k.Key = 0;
}
void OpenDirectory(PanelKey& k) {
  if (k.Entry.IsDir && AskToSave()) EnterSelected();
}
void OpenParent(PanelKey&) {
  if (AskToSave()) GoToParent();
}
// A clipboard command that changes the entry; the list then shows what it left.
template <void (*Command)(FileEntry&)>
void OnEntry(PanelKey& k) {
  Command(k.Entry);
  k.Panel.Refresh();
}
void Copy(PanelKey& k) {
  CopyDescription(k.Entry);
  k.Panel.Refresh();
}
void Clipboard(PanelKey&) { ShowClipboard(""); }

// The panel's keys in the order of the help's Global and Clipboard pages,
// then the two the help leaves out.
constexpr auto PanelKeys = std::to_array<KeyBinding<PanelCommand>>({
    {KeyF1, Help},
    {KeyF2, Save},
    {KeyF6, Rename},
    {KeyF8, Delete},
    {KeyDelete, Delete},
    {KeyF9, About},
    {KeyF10, Drive},
    {KeyTab, Edit},
    {KeyRight, Edit},
    {KeyAltF9, SwitchScreen},
    {KeyAltX, ExitToStartDir},
    {KeyEsc, ExitHere},
    {KeyCtrlX, OnEntry<CutDescription>},
    {KeyCtrlC, Copy},
    {KeyCtrlV, OnEntry<PasteDescription>},
    {KeyCtrlD, OnEntry<ClearDescription>},
    {KeyCtrlQ, Clipboard},
    {KeyEnter, OpenDirectory},
    {KeyBackspace, OpenParent},
});

}  // namespace

void FilePanelKey(FilePanel& panel, int16_t index, KeyCode& key) {
  FileEntry& entry = AppState.EntryList->At(index - 1);
  AppState.CurrentEntry = &entry;
  PanelKey k{.Panel = panel, .Entry = entry, .Key = key};
  if (PanelCommand command = BoundCommand(PanelKeys, key)) command(k);
}

bool FilePanel::ItemLine::Shows(int16_t index, const FileEntry& e) const {
  return Index == index && DosNames == AppState.DosNames && IsDir == e.IsDir && Size == e.Size &&
         Name == e.Name.view() && Host == e.HostName && Description == e.Description.view();
}

std::string FilePanel::GetItemText(int16_t index) {
  ItemLine& line = lines_[static_cast<std::size_t>(index) % lines_.size()];
  const FileEntry& e = AppState.EntryList->At(index - 1);
  if (!line.Shows(index, e))
    line = {index,
            AppState.DosNames,
            e.IsDir,
            e.Size,
            std::string(e.Name.view()),
            e.HostName.str(),
            std::string(e.Description.view()),
            FileItemText(index)};
  return line.Text;
}
KeyCode FilePanel::DoubleClickKey(int16_t index) {
  return AppState.EntryList->At(index - 1).IsDir ? KeyEnter : KeyTab;
}

void FilePanel::HandleKey(int16_t index, KeyCode& key) {
  // Moving and searching change no name; anything else may (a rename, a
  // deletion, a reload), so the search's words are worked out again.
  bool keepsNames = IsSearchKey(key) || key == KeyUp || key == KeyDown || key == KeyPgUp || key == KeyPgDn ||
                    key == KeyHome || key == KeyEnd || key == KeyCtrlPgUp || key == KeyCtrlPgDn ||
                    key == KeyMouse;
  if (!keepsNames) searchKeys_.clear();
  // A click in the full-description area is Tab; the editor it opens puts
  // its cursor at the cell clicked.
  uint8_t row = 0, column = 0;
  if (key == KeyMouse && ClickedInDescription(row, column)) key = KeyTab;
  FilePanelKey(*this, index, key);
}
void FilePanel::ShowCurrent(int16_t index) { ShowInfo(index); }

// The search's form of an entry: its whole shown name in the search's case
// (the placeholder's line as the list shows it).
std::string SearchKeyOf(const FileEntry& entry) {
  if (IsPlaceholder(entry)) return PickSearchKey(PlaceholderLine);
  return PickSearchKey(ShownNameOf(entry, AppState.DosNames));
}

void FilePanel::MakeSearchKeys() {
  const auto count = static_cast<std::size_t>(std::max<int16_t>(Count, 0));
  searchKeys_.clear();
  searchKeys_.reserve(count);
  searchOrder_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    searchKeys_.push_back(SearchKeyOf(AppState.EntryList->At(static_cast<int>(i))));
    searchOrder_[i] = static_cast<int16_t>(i + 1);
  }
  std::stable_sort(searchOrder_.begin(), searchOrder_.end(),
                   [this](int16_t a, int16_t b) { return KeyOf(a) < KeyOf(b); });
}

std::string_view FilePanel::KeyOf(int16_t index) const {
  return searchKeys_[static_cast<std::size_t>(index - 1)];
}

bool FilePanel::ItemStartsWith(int16_t index, std::string_view wanted) {
  if (searchKeys_.size() != static_cast<std::size_t>(Count)) MakeSearchKeys();
  return KeyOf(index).starts_with(wanted);
}

int16_t FilePanel::FirstByWalking(int16_t from, std::string_view wanted) const {
  for (int i = std::max<int>(from, 1); i <= Count; ++i)
    if (KeyOf(static_cast<int16_t>(i)).starts_with(wanted)) return static_cast<int16_t>(i);
  return 0;
}

int16_t FilePanel::FirstItemStartingWith(int16_t from, std::string_view wanted) {
  if (wanted.empty()) return PickList::FirstItemStartingWith(from, wanted);
  if (Count <= 0) return 0;
  if (searchKeys_.size() != static_cast<std::size_t>(Count)) MakeSearchKeys();
  // The keys that start with the text are neighbours in the sorted order.
  // Where they are many, the next of them in the list is near: walk to it;
  // where they are few, the first of them at or after `from` is the answer.
  auto lo = std::lower_bound(searchOrder_.begin(), searchOrder_.end(), wanted,
                             [this](int16_t i, std::string_view text) { return KeyOf(i) < text; });
  auto hi =
      std::partition_point(lo, searchOrder_.end(), [&](int16_t i) { return KeyOf(i).starts_with(wanted); });
  constexpr std::ptrdiff_t WalkLimit = 512;
  if (hi - lo > WalkLimit) return FirstByWalking(from, wanted);
  int16_t best = 0;
  for (auto it = lo; it != hi; ++it)
    if (*it >= from && (best == 0 || *it < best)) best = *it;
  return best;
}

}  // namespace telvo
