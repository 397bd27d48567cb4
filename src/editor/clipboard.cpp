/*
 * Moves whole descriptions through AppState.Clipboard: a cut is a copy followed by storing an
 * empty text. The overloads without an entry reach the editor's lines through JoinDescription and
 * SplitDescription. Those with an entry use GetDescription and SetDescription.
 */
#include "editor/clipboard.h"

#include "descript/file_entry.h"
#include "editor/description_lines.h"
#include "editor/edit_description.h"
#include "screen/colour_roles.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "state/app_state.h"

namespace telvo {

void CutDescription() {
  // Copied first: once the lines are emptied, JoinDescription could no longer give the old text.
  CopyDescription();
  SplitDescription("");
}

void CopyDescription() { AppState.Clipboard = JoinDescription(); }

void PasteDescription() { SplitDescription(AsStoredHere(AppState.Clipboard)); }

void ClearDescription() { SplitDescription(""); }

void CutDescription(FileEntry& entry) {
  CopyDescription(entry);
  SetDescription(entry, "");
  AppState.Modified = true;  // also when there was nothing to cut
}

void CopyDescription(const FileEntry& entry) { AppState.Clipboard = GetDescription(entry); }

void PasteDescription(FileEntry& entry) {
  // An 8-bit file cannot hold every character: the user decides first.
  std::string text = AsStoredHere(AppState.Clipboard);
  // A refusal leaves the entry, the clipboard and AppState.Modified as they were.
  if (!MayStoreHere(text)) return;
  SetDescription(entry, text);
  AppState.Modified = true;  // also when the clipboard is empty
}

void ClearDescription(FileEntry& entry) {
  // Tested before SetDescription empties the entry; a Modified already true stays true.
  if (!GetDescription(entry).empty()) AppState.Modified = true;
  SetDescription(entry, "");
}

void ShowClipboard(std::string_view text) {
  const std::string shown = FitDescription(text);
  // On a 25-row screen this gives 12 - 5 = row 7.
  const uint8_t top = static_cast<uint8_t>(ScreenRows() / 2 - 5);
  OpenTitledWindow(19, top, 43, 7, RoleAttr(RolePopupFrame), RoleAttr(RoleClipboardTitle), FrameSingle,
                   "Clipboard");
  SplitDescription(AppState.Clipboard);
  DrawEditorLines(21, static_cast<uint8_t>(top + 1), RoleAttr(RoleClipboardText));
  // Only after DrawEditorLines has used the clipboard's lines may they be replaced.
  SplitDescription(shown);
  WaitAnyKey();
  CloseWindow();
}

}  // namespace telvo
