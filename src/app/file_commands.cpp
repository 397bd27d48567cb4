// The file panel's commands that change the file system or the drive shown:
// rename, delete and change drive. They work on the directory listed and
// never on a file the user did not name: a rename never replaces or moves
// another file, and a delete removes the one host file an entry stands for.
#include <string>

#include "app/file_panel.h"
#include "app/panel_windows.h"
#include "screen/colour_roles.h"
#include "screen/keyboard.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "store/app_state.h"
#include "store/descript_file.h"
#include "store/directory_scan.h"
#include "store/dos_names.h"
#include "store/dos_services.h"
#include "store/file_entry.h"
#include "store/file_helpers.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/form_dialog.h"
#include "ui/dialogs/message_box.h"

namespace telvo {
namespace {

// The drive prompt: its window and the cursor go back however it is left.
struct DrivePrompt {
  explicit DrivePrompt(uint8_t top) {
    PushCursor();
    OpenWindow(20, static_cast<uint8_t>(top + 6), 42, 4, RoleAttr(RolePopupFrame), FrameDoubleEdges);
  }
  ~DrivePrompt() {
    CloseWindow();
    PopCursor();
  }
  DrivePrompt(const DrivePrompt&) = delete;
  DrivePrompt& operator=(const DrivePrompt&) = delete;
};

// The new name the rename dialog gives back for oldName; empty after Cancel,
// Esc, or OK on an emptied field.
std::string AskNewName(const std::string& oldName) {
  std::string name = oldName;
  const uint8_t r = ScreenRows();
  FormDialog form(16, static_cast<uint8_t>(r / 2 - 4), 50, 8, SchemeMagenta, FrameSingle, "Rename file");
  form.AddInputField(12, 3, "~F~ile", KeyAltF, 17, 3, 12, FieldFileName, name, 12);
  form.AddButtonRow();
  form.AddFormButton("    ~O~K    ", KeyAltO, 11, 6, ButtonDefault);
  form.AddFormButton("  ~C~ancel  ", KeyAltC, 30, 6, ButtonCancel);
  if (form.RunForm(1) != 1) return "";
  return name;
}

}  // namespace

void ChangeDrive() {
  const uint8_t top = static_cast<uint8_t>(ScreenRows() / 2 - 9);
  const uint8_t row = top + 8;
  const std::string current = AppState.CurrentPath.str().substr(0, 1);
  std::string root;
  {
    DrivePrompt prompt(top);
    WriteStr(29, row, RoleAttr(RolePromptText), "Enter new drive letter: [ ]");
    WriteStr(54, row, RoleAttr(RolePromptLetter), current);
    SetCursorType(CursorNormal);
    GotoXY(54, row);
    FlushKeyboard();
    const KeyCode key = ReadKey();
    const bool letter = (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
    if (!letter) return;
    const std::string drive(1, static_cast<char>(key & 0xDF));
    if (drive == current) return;
    WriteStr(54, row, RoleAttr(RolePromptLetter), drive);
    root = drive + ":\\";
    // A drive that is not mounted or not ready changes nothing.
    if (!ChangeDir(root)) return;
  }
  AppState.CurrentPath = root;
  // The new root's list starts on its first entry, whatever was left before.
  AppState.ReselectName = "";
  ReloadDirectory(root);
}

void RenameEntry() {
  FileEntry* entry = AppState.CurrentEntry;
  if (!entry) return;
  const std::string oldName = entry->Name.str();
  if (oldName == "..") return;
  const std::string name = AskNewName(oldName);
  // Unchanged, there is nothing to do: the file keeps its own host name,
  // also when TELVO shows it under an alias.
  if (name.empty() || name == oldName) return;
  // A file renamed to DESCRIPT.ION would be overwritten by the next save.
  const bool descriptName = UpperAscii(name) == DescriptFileName;
  if (descriptName || !RenameFile(ListedPath(oldName), name)) {
    InfoBox("Error renaming " + oldName + " to " + name, true);
    return;
  }
  entry->Name = name;
  if (!GetDescription(*entry).empty()) AppState.Modified = true;
  if (FilePanel* panel = RunningFilePanel()) panel->Refresh();
}

void DeleteEntry() {
  FileEntry* entry = AppState.CurrentEntry;
  if (!entry || !AppState.EntryList) return;
  PushCursor();
  SetCursorType(CursorHidden);
  const std::string name = entry->Name.str();
  if (entry->IsDir || IsPlaceholder(*entry) ||
      !ConfirmBox("Are you sure you want to delete " + name + "?", true)) {
    PopCursor();
    return;
  }
  if (DeleteFile(ListedPath(name)) != DeleteDone) {
    InfoBox("Error deleting " + name, true);
    PopCursor();
    return;
  }
  EntryList& list = *AppState.EntryList;
  AppState.CurrentEntry = nullptr;
  list.FreeItem(list.IndexOf(entry));
  // The list is never empty: an emptied one holds the placeholder, as a scan
  // of an empty directory does.
  if (list.Count() == 0) list.Insert(CreateEntry(PlaceholderName, 0, 0, 0));
  if (FilePanel* panel = RunningFilePanel())
    panel->SetRowsAndCount(static_cast<uint8_t>(ScreenRows() - 10), static_cast<int16_t>(list.Count()));
  PopCursor();
}

}  // namespace telvo
