/*
 * Moves whole descriptions through AppState.Clipboard, either from and to the shared description
 * lines or from and to an entry. A record of lacking characters travels beside the text in
 * ClipboardLacking and ClipboardLacks, so each copy sets all three and each paste hands the record
 * on.
 */
#include "editor/clipboard.h"

#include "editor/description_lines.h"
#include "editor/edit_description.h"
#include "screen/colour_roles.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "store/app_state.h"
#include "store/descript_line.h"
#include "store/file_entry.h"
#include "ui/dialogs/message_box.h"

namespace telvo {

void CutDescription() {
  // The copy reads the lines, so it must come before they are emptied.
  CopyDescription();
  SplitDescription("");
}

void CopyDescription() {
  AppState.Clipboard = JoinDescription();
  const std::string& text = AppState.Clipboard.str();
  // The record is taken along only if it fits the joined text. Otherwise an empty one goes, and
  // ClipboardLacks alone carries the editor's flag.
  const bool known = AppState.EditorLacking.Fit(text);
  AppState.ClipboardLacking = known ? AppState.EditorLacking : LackingChars{};
  AppState.ClipboardLacks = !known && AppState.EditorLacks;
}

void PasteDescription() {
  SplitDescription(AsStoredHere(AppState.Clipboard));
  AppState.EditorLacking = AppState.ClipboardLacking;
  AppState.EditorLacks = AppState.ClipboardLacks;
}

void ClearDescription() { SplitDescription(""); }

void CutDescription(FileEntry& entry) {
  CopyDescription(entry);
  SetDescription(entry, "");
  AppState.Modified = true;  // also when there was nothing to cut
}

void CopyDescription(const FileEntry& entry) {
  AppState.Clipboard = GetDescription(entry);
  const bool known = entry.Lacking.Fit(entry.Description.str());
  AppState.ClipboardLacking = known ? entry.Lacking : LackingChars{};
  AppState.ClipboardLacks = !known && HoldsLackingCharacters(entry);
}

void PasteDescription(FileEntry& entry) {
  // The characters the screen shows as the substitute glyph go with the
  // text; where the file cannot hold them, the user decides first.
  if (LosesLackingCharacters(AppState.Clipboard.str(), AppState.ClipboardLacking, AppState.ClipboardLacks) &&
      !ConfirmBox(ReplaceLackingText, true))
    return;
  SetDescription(entry, AsStoredHere(AppState.Clipboard));
  entry.Lacking = AppState.ClipboardLacking;
  AppState.Modified = true;  // also when the clipboard is empty
}

void ClearDescription(FileEntry& entry) {
  // Tested before the text is cleared, since afterwards it would be empty in every case.
  if (!GetDescription(entry).empty()) AppState.Modified = true;
  SetDescription(entry, "");
}

void ShowClipboard(std::string_view text) {
  text = text.substr(0, DescriptionMaxLength);
  const uint8_t top = static_cast<uint8_t>(ScreenRows() / 2 - 5);
  OpenTitledWindow(19, top, 43, 7, RoleAttr(RolePopupFrame), RoleAttr(RoleClipboardTitle), FrameSingle,
                   "Clipboard");
  // Drawing reads the shared lines, so the clipboard has to be in them first; the caller's text
  // goes back once it is drawn, while the window still shows the clipboard.
  SplitDescription(AppState.Clipboard);
  DrawEditorLines(21, static_cast<uint8_t>(top + 1), RoleAttr(RoleClipboardText));
  SplitDescription(text);
  WaitAnyKey();
  CloseWindow();
}

}  // namespace telvo
