#include "editor/edit_description.h"

#include <array>
#include <string>

#include "editor/clipboard.h"
#include "editor/description_lines.h"
#include "popups/ascii_tables.h"
#include "popups/help_window.h"
#include "screen/colour_roles.h"
#include "screen/key_bindings.h"
#include "screen/text/text_helpers.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "store/app_state.h"
#include "store/descript_line.h"
#include "store/file_entry.h"
#include "ui/dialogs/message_box.h"

namespace telvo {
namespace {

constexpr char Blank = ' ';

std::string TwoDigits(uint8_t n) { return PadLeft(IntToStr(n), 2, '0'); }

}  // namespace

void DrawEditorLines(uint8_t column, uint8_t firstRow, uint8_t attr) {
  for (uint8_t n = 1; n <= DescriptionLineCount; ++n)
    WriteStr(column, static_cast<uint8_t>(firstRow + n - 1), attr,
             PadRight(GetLine(n), DescriptionLineWidth, Blank));
}

void DrawEditor(const DescriptionEditor& editor) {
  const uint8_t r = ScreenRows();
  TrimDescriptionLines();
  const std::string s = GetLine(editor.Row);
  if (s.empty() || s.size() < editor.Column) {
    WriteHotkey(47, r, RoleAttr(RoleEditorStatus), RoleAttr(RoleEditorFrameMark),
                "~\xCD\xCD~ <EOL> ~\xCD\xCD~");
  } else {
    const uint8_t c = static_cast<uint8_t>(s[editor.Column - 1]);
    WriteHotkey(47, r, RoleAttr(RoleEditorStatus), RoleAttr(RoleEditorFrameMark),
                "~\xCD~ $" + HexStr(c) + "," + PadLeft(IntToStr(c), 3, '0') + " ~\xCD~");
  }
  GotoXY(static_cast<uint8_t>(38 + editor.Column), static_cast<uint8_t>(r - 7 + editor.Row));
  std::string column(1, ' '), row(1, '/');
  column += TwoDigits(editor.Column);
  row += TwoDigits(editor.Row);
  row += ' ';
  WriteStr(40, r, RoleAttr(RoleEditorStatus), column);
  WriteStr(43, r, RoleAttr(RoleEditorStatus), row);
  if (AppState.InsertMode)
    WriteHotkey(58, r, RoleAttr(RoleEditorStatus), RoleAttr(RoleEditorFrameMark),
                " Insert ~\xCD\xCD\xCD\xCD~");
  else
    WriteStr(58, r, RoleAttr(RoleEditorStatus), " Overstrike ");
  DrawEditorLines(39, static_cast<uint8_t>(r - 6), RoleAttr(RoleEditorLine));
}

std::string AsStoredHere(std::string_view text) {
  const EntryList* list = AppState.EntryList.get();
  return AsStored(text, list ? list->Encoding : NewDescriptFormat().Encoding);
}

bool LosesLackingCharacters(std::string_view text, const LackingChars& lacking, bool lacks) {
  const EntryList* list = AppState.EntryList.get();
  const bool utf8 = (list ? list->Encoding : NewDescriptFormat().Encoding) == EncodingUtf8;
  if (lacking.Fit(text)) return !utf8;
  return lacks || !lacking.Chars.empty();
}

namespace {

// A character typed or picked is shown at once as the file will keep it.
void TypeStored(DescriptionEditor& editor, uint8_t c) {
  editor.TypeChar(static_cast<uint8_t>(AsStoredHere(std::string(1, static_cast<char>(c)))[0]));
}

}  // namespace

namespace {

using EditorCommand = void (*)(DescriptionEditor&);

void PickAndType(DescriptionEditor& editor) {
  const int16_t picked = PickAsciiChar(AppState.LastAsciiChar);
  if (picked != -1) TypeStored(editor, static_cast<uint8_t>(picked));
}

void ClearAll(DescriptionEditor& editor) {
  editor.Row = 1;
  editor.Column = 1;
  editor.ClearText();
}

// The editor's keys in the order of the help's Editing and Clipboard pages,
// then the ones the help leaves out. Esc ends the loop; Tab, Ctrl+H and
// every other key without a row do nothing; typed characters go in.
constexpr auto EditorKeys = std::to_array<KeyBinding<EditorCommand>>({
    {KeyAltA, PickAndType},
    {KeyAlt1, [](DescriptionEditor& e) { e.ChangeLineCase(CaseUpper); }},
    {KeyAlt2, [](DescriptionEditor& e) { e.ChangeLineCase(CaseLower); }},
    {KeyAlt3, [](DescriptionEditor& e) { e.ChangeLineCase(CaseCapitalize); }},
    {KeyAlt4, [](DescriptionEditor& e) { e.ChangeLineCase(CaseFlip); }},
    {KeyCtrlL, [](DescriptionEditor& e) { e.JustifyLeft(); }},
    {KeyCtrlR, [](DescriptionEditor& e) { e.JustifyRight(); }},
    {KeyCtrlE, [](DescriptionEditor& e) { e.CenterLine(); }},
    {KeyCtrlY, [](DescriptionEditor& e) { e.DeleteLine(); }},
    {KeyCtrlZ, [](DescriptionEditor& e) { e.UndoEdits(); }},

    {KeyCtrlX, [](DescriptionEditor&) { CutDescription(); }},
    {KeyCtrlC, [](DescriptionEditor&) { CopyDescription(); }},
    {KeyCtrlV, [](DescriptionEditor&) { PasteDescription(); }},
    {KeyCtrlD, [](DescriptionEditor&) { ClearDescription(); }},
    {KeyCtrlQ, [](DescriptionEditor&) { ShowClipboard(JoinDescription()); }},

    {KeyF1, [](DescriptionEditor&) { ShowHelp(HelpPageEditing); }},
    {KeyAltB, [](DescriptionEditor&) { ShowAsciiList(AppState.AsciiListPage); }},
    {KeyAltD, [](DescriptionEditor& e) { e.DeleteLine(); }},
    {KeyUp, [](DescriptionEditor& e) { e.MoveUp(); }},
    {KeyDown, [](DescriptionEditor& e) { e.MoveDown(); }},
    {KeyLeft, [](DescriptionEditor& e) { e.MoveLeft(); }},
    {KeyRight, [](DescriptionEditor& e) { e.MoveRight(); }},
    {KeyHome, [](DescriptionEditor& e) { e.MoveHome(); }},
    {KeyEnd, [](DescriptionEditor& e) { e.MoveEnd(); }},
    {KeyPgUp, [](DescriptionEditor& e) { e.JumpUp(); }},
    {KeyPgDn, [](DescriptionEditor& e) { e.JumpDown(); }},
    {KeyInsert, [](DescriptionEditor&) { SetInsertMode(!AppState.InsertMode); }},
    {KeyDelete, [](DescriptionEditor& e) { e.DeleteChar(); }},
    {KeyEnter, [](DescriptionEditor& e) { e.SplitLine(); }},
    {KeyBackspace, [](DescriptionEditor& e) { e.BackspaceChar(); }},
    {KeyCtrlBackspace, ClearAll},
});

}  // namespace

void EditorKey(DescriptionEditor& editor, KeyCode key) {
  if (key >= 0x0020 && key <= 0x00FF) {
    TypeStored(editor, static_cast<uint8_t>(key));
  } else if (EditorCommand command = BoundCommand(EditorKeys, key)) {
    command(editor);
  }
}

namespace {

// The questions Esc asks before a change loses what the file gave the
// entry: characters TELVO cannot show, or the part of another program's
// description past 240 characters. False when the user said Cancel.
bool MayStoreChange(const FileEntry& entry, const std::string& text) {
  // What the editor holds: the entry's own characters, or a pasted text's.
  if (LosesLackingCharacters(text, AppState.EditorLacking, AppState.EditorLacks) &&
      !ConfirmBox(ReplaceLackingText, true))
    return false;
  if (HoldsCutDescription(entry) && !ConfirmBox(CutDescriptionText, true)) return false;
  return true;
}

}  // namespace

namespace {

uint8_t nextRow = 0, nextColumn = 0;

// The cursor at a cell of the lines, not behind the line's end.
void PlaceCursor(DescriptionEditor& editor, uint8_t row, uint8_t column) {
  editor.Row = row;
  editor.Column = column;
  const uint8_t end = editor.Column;
  editor.MoveEnd();
  if (end < editor.Column) editor.Column = end;
}

}  // namespace

void PlaceNextEditCursor(uint8_t row, uint8_t column) {
  nextRow = row;
  nextColumn = column;
}

bool ClickedInDescription(uint8_t& row, uint8_t& column) {
  const uint8_t top = static_cast<uint8_t>(ScreenRows() - 6);
  if (!ClickedIn(39, top, 38 + DescriptionLineWidth, top + DescriptionLineCount - 1)) return false;
  row = static_cast<uint8_t>(LastMouse().Row - top + 1);
  column = static_cast<uint8_t>(LastMouse().Column - 38);
  return true;
}

KeyCode EditorMouse(DescriptionEditor& editor) {
  const MouseAction action = LastMouse().Action;
  if (action != MousePress) return 0;
  uint8_t row = 0, column = 0;
  if (!ClickedInDescription(row, column)) return KeyEsc;
  PlaceCursor(editor, row, column);
  return 0;
}

void EditDescription() {
  FileEntry* entry = AppState.CurrentEntry;
  const uint8_t startRow = nextRow, startColumn = nextColumn;
  nextRow = nextColumn = 0;
  if (entry == nullptr) return;
  PushCursor();
  DescriptionEditor editor;
  editor.UndoText = TrimRight(GetDescription(*entry), Blank);
  SplitDescription(editor.UndoText);
  const bool known = entry->Lacking.Fit(entry->Description.str());
  AppState.EditorLacking = known ? entry->Lacking : LackingChars{};
  AppState.EditorLacking.For = editor.UndoText.str();
  AppState.EditorLacks = !known && HoldsLackingCharacters(*entry);
  SetInsertMode(AppState.InsertMode);
  TrimDescriptionLines();
  if (startRow != 0) PlaceCursor(editor, startRow, startColumn);
  for (;;) {
    DrawEditor(editor);
    do {
      editor.Key = ReadKey();
      if (editor.Key == KeyMouse) editor.Key = EditorMouse(editor);
      if (editor.Key == KeyText) editor.Key = CodePageKey(LastText());
      EditorKey(editor, editor.Key);
      DrawEditor(editor);
    } while (editor.Key != KeyEsc);
    // An editor closed without a change leaves the entry as it was, to the
    // byte: its line then goes back to the file as the file has it.
    const std::string text = JoinDescription();
    if (text == editor.UndoText.str()) break;
    // Cancel goes back into the editor with the text and the cursor as they
    // were; the entry keeps its description until the user answers.
    if (!MayStoreChange(*entry, text)) continue;
    SetDescription(*entry, text);
    entry->Lacking = AppState.EditorLacking.Fit(text) ? AppState.EditorLacking : LackingChars{};
    AppState.Modified = true;
    break;
  }
  PopCursor();
}

}  // namespace telvo
