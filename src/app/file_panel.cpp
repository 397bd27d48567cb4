#include "app/file_panel.h"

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
void FilePanel::HandleKey(int16_t index, KeyCode& key) { FilePanelKey(*this, index, key); }
void FilePanel::ShowCurrent(int16_t index) { ShowInfo(index); }

}  // namespace telvo
