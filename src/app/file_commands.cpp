// The file panel's commands that change the file system or the drive shown:
// rename, delete and change drive. They work on the directory listed and
// never on a file the user did not name: a rename never replaces or moves
// another file, and a delete removes the one host file an entry stands for.
#include <algorithm>
#include <string>
#include <vector>

#include "app/file_panel.h"
#include "app/panel_windows.h"
#include "descript/descript_file.h"
#include "descript/file_entry.h"
#include "dos/dos_names.h"
#include "dos/dos_services.h"
#include "dos/failure_reason.h"
#include "screen/colour_roles.h"
#include "screen/keyboard.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "state/app_state.h"
#include "state/current_directory.h"
#include "text/text_helpers.h"
#include "text/unicode.h"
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

// The dialog's field: from two columns inside the frame to two columns
// before its right side, 38 columns of text, scrolling sideways; a Linux
// name holds up to 255 bytes.
constexpr uint8_t RenameLabelColumn = 2, RenameFieldColumn = 7, RenameFieldWidth = 38, HostNameMax = 255;

// Asks for the new host name, starting from name; false after Cancel or Esc.
bool AskNewName(std::string& name) {
  const uint8_t r = ScreenRows();
  FormDialog form(16, static_cast<uint8_t>(r / 2 - 4), 50, 8, SchemeMagenta, FrameSingle, "Rename file");
  InputField& field = form.AddInputField(RenameLabelColumn, 3, "~F~ile", KeyAltF, RenameFieldColumn, 3,
                                         RenameFieldWidth, FieldPlain, name, HostNameMax);
  field.Scrolls = true;
  form.AddButtonRow();
  form.AddFormButton("    ~O~K    ", KeyAltO, 11, 6, ButtonDefault);
  form.AddFormButton("  ~C~ancel  ", KeyAltC, 30, 6, ButtonCancel);
  return form.RunForm(1) == 1;
}

// An entry's shown name as a message names it: whole, in UTF-8 as it is.
std::string MessageName(const FileEntry& entry) { return std::string(ShownNameOf(entry, AppState.DosNames)); }

// The delete question on one line where it fits, else with the name on a
// line of its own, so that a long name is seen whole (or cut with the mark
// only past the box's width).
std::string DeleteQuestion(const std::string& name) {
  const std::string start = "Are you sure you want to delete";
  const int room = MessageLineRoom();
  if (static_cast<int>(start.size()) + TextColumns(name) + 2 <= room) return start + " " + name + "?";
  return start + "\n" + CutWithMark(name, room - 1) + "?";
}

// "Error renaming A to B" with both names as they are, each cut with the
// mark of more text where the line would not fit in the box.
std::string RenameErrorText(const std::string& a, const std::string& b) {
  const std::string start = "Error renaming ", middle = " to ";
  const int room = MessageLineRoom() - static_cast<int>(start.size() + middle.size());
  int roomA = TextColumns(a), roomB = TextColumns(b);
  if (roomA + roomB > room) {
    const int half = room / 2;
    if (roomA <= half)
      roomB = room - roomA;
    else if (roomB <= room - half)
      roomA = room - roomB;
    else
      roomA = half, roomB = room - half;
  }
  return start + CutWithMark(a, roomA) + middle + CutWithMark(b, roomB);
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
  const std::string oldName(entry->Name.view());
  if (oldName == "..") return;
  const std::string oldHost(HostNameOf(*entry));
  // A name that is no UTF-8 cannot be shown as it is, so it cannot be edited
  // without changing bytes the user never saw.
  if (!IsValidUtf8(oldHost)) {
    InfoBox(WithReason(CutWithMark("Error renaming " + MessageName(*entry), MessageLineRoom()),
                       ReasonNameNotUtf8),
            true);
    return;
  }
  std::string name = oldHost;
  if (!AskNewName(name)) return;
  // Unchanged, there is nothing to do.
  if (name == oldHost) return;
  std::string dosName;
  if (const FileResult r = RenameHost(ListedPath(oldName), name, &dosName); !r) {
    InfoBox(WithReason(RenameErrorText(MessageName(*entry), name), r.Error), true);
    return;
  }
  entry->Name = dosName;
  entry->HostName = name;
  if (!GetDescription(*entry).empty()) AppState.Modified = true;
  if (FilePanel* panel = RunningFilePanel()) panel->Refresh();
}

void DeleteEntry() {
  FileEntry* entry = AppState.CurrentEntry;
  if (!entry || !AppState.EntryList) return;
  PushCursor();
  SetCursorType(CursorHidden);
  const std::string name(entry->Name.view());
  if (entry->IsDir || IsPlaceholder(*entry) || !ConfirmBox(DeleteQuestion(MessageName(*entry)), true)) {
    PopCursor();
    return;
  }
  if (const FileResult r = EraseFile(ListedPath(name)); !r) {
    InfoBox(WithReason("Error deleting " + MessageName(*entry), r.Error), true);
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
