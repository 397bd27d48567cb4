#include "editor/edit_description.h"

#include <array>
#include <string>

#include "descript/descript_line.h"
#include "descript/file_entry.h"
#include "editor/clipboard.h"
#include "editor/description_lines.h"
#include "popups/ascii_tables.h"
#include "popups/help_window.h"
#include "screen/colour_roles.h"
#include "screen/key_bindings.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "state/app_state.h"
#include "text/code_page.h"
#include "text/text_helpers.h"
#include "text/unicode.h"
#include "ui/dialogs/message_box.h"

namespace telvo {
namespace {

constexpr char Blank = ' ';

std::string TwoDigits(uint8_t n) { return PadLeft(IntToStr(n), 2, '0'); }

}  // namespace

void DrawEditorLines(uint8_t column, uint8_t firstRow, uint8_t attr) {
  for (uint8_t n = 1; n <= DescriptionLineCount; ++n)
    WriteText(column, static_cast<uint8_t>(firstRow + n - 1), attr,
              PadToColumns(GetLine(n), DescriptionLineWidth), DescriptionLineWidth);
}

namespace {

// The character field's 11 cells for the character under the cursor: its
// code page byte in hex and decimal, ═ $41,065 ═; a character beyond the
// code page as its number, ═ U+65E5 ══.
std::string CharacterField(std::string_view c) {
  if (const int b = CodePageByteOf(c); b >= 0)
    return "~\xCD~ $" + HexStr(static_cast<uint32_t>(b)) + "," + PadLeft(IntToStr(b), 3, '0') + " ~\xCD~";
  std::size_t length = 0;
  std::string number = HexStr(static_cast<uint32_t>(DecodeScalar(c, length)));
  number.erase(0, number.find_first_not_of('0'));
  number = "U+" + std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number;
  // Seven cells for U+ and four digits, one fewer frame cell for each more.
  const std::size_t frame = number.size() <= 6 ? 2 : number.size() == 7 ? 1 : 0;
  const std::string lead = number.size() <= 7 ? " " : "";
  return "~\xCD~" + lead + number + " ~" + std::string(frame, '\xCD') + "~";
}

}  // namespace

void DrawEditor(const DescriptionEditor& editor) {
  const uint8_t r = ScreenRows();
  TrimDescriptionLines();
  const std::string s = GetLine(editor.Row);
  const LineSpot spot = SpotAt(s, editor.Column);
  WriteHotkey(47, r, RoleAttr(RoleEditorStatus), RoleAttr(RoleEditorFrameMark),
              spot.Length == 0 ? "~\xCD\xCD~ <EOL> ~\xCD\xCD~"
                               : CharacterField(std::string_view(s).substr(spot.Byte, spot.Length)));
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

DescriptEncoding EncodingHere() {
  const EntryList* list = AppState.EntryList.get();
  return list ? list->Encoding : NewDescriptFormat().Encoding;
}

std::string AsStoredHere(std::string_view text) { return AsStored(text, EncodingHere()); }

std::string LackingQuestion(const std::vector<std::string>& lacking) {
  std::string names;
  for (std::size_t i = 0; i < lacking.size(); ++i) names += (i == 0 ? "" : " ") + lacking[i];
  return "DESCRIPT.ION's code page has no " + names + ".\nWrite \xE2\x96\xA0 instead?";  // U+25A0
}

bool MayStoreHere(std::string& text) {
  if (EncodingHere() == EncodingUtf8) return true;
  const std::vector<std::string> lacking = CharactersLacking(text);
  if (lacking.empty()) return true;
  if (!ConfirmBox(LackingQuestion(lacking), true)) return false;
  text = SubstituteLacking(text);
  return true;
}

namespace {

// Characters typed or picked go in one by one, each shown at once as the
// file will keep it; one that does not fit sounds the bell and ends it.
void TypeText(DescriptionEditor& editor, std::string_view text) {
  const std::string stored = AsStoredHere(text);
  for (std::size_t at = 0, n = 0; at < stored.size(); at += n) {
    n = GraphemeLength(std::string_view(stored).substr(at));
    if (!editor.TypeChar(std::string_view(stored).substr(at, n))) {
      Beep();
      return;
    }
  }
}

}  // namespace

namespace {

using EditorCommand = void (*)(DescriptionEditor&);

// Picking code N puts in the character the code page shows for N.
void PickAndType(DescriptionEditor& editor) {
  const int16_t picked = PickAsciiChar(AppState.LastAsciiChar);
  if (picked != -1) TypeText(editor, GlyphsToUtf8(std::string(1, static_cast<char>(picked))));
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
  if (key == KeyText) {
    TypeText(editor, LastText());
  } else if (key >= 0x0020 && key <= 0x007E) {
    TypeText(editor, std::string(1, static_cast<char>(key)));
  } else if (key >= 0x0080 && key <= 0x00FF) {
    TypeText(editor, GlyphsToUtf8(std::string(1, static_cast<char>(key))));  // a code page byte
  } else if (EditorCommand command = BoundCommand(EditorKeys, key)) {
    command(editor);
  }
  editor.SnapToCharacter();
}

namespace {

// The questions Esc asks before a change loses something: characters an
// 8-bit file cannot hold, or the part of another program's description past
// 240 columns. An emptied description loses nothing worth asking about.
// False when the user said Cancel.
bool MayStoreChange(const FileEntry& entry, std::string& text) {
  if (!MayStoreHere(text)) return false;
  if (!text.empty() && HoldsCutDescription(entry) && !ConfirmBox(CutDescriptionText, true)) return false;
  return true;
}

}  // namespace

namespace {

// The cursor at a cell of the lines, not behind the line's end.
void PlaceCursor(DescriptionEditor& editor, uint8_t row, uint8_t column) {
  editor.Row = row;
  editor.Column = column;
  const uint8_t end = editor.Column;
  editor.MoveEnd();
  if (end < editor.Column) editor.Column = end;
  editor.SnapToCharacter();
}

}  // namespace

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
  // Opened by a click in the full-description area: the cursor starts at
  // the cell clicked.
  uint8_t startRow = 0, startColumn = 0;
  const bool clicked = ClickedInDescription(startRow, startColumn);
  if (entry == nullptr) return;
  PushCursor();
  DescriptionEditor editor;
  editor.UndoText = TrimRight(GetDescription(*entry), Blank);
  editor.UnicodeCase = EncodingHere() == EncodingUtf8;
  SplitDescription(editor.UndoText);
  SetInsertMode(AppState.InsertMode);
  TrimDescriptionLines();
  if (clicked) PlaceCursor(editor, startRow, startColumn);
  for (;;) {
    DrawEditor(editor);
    do {
      editor.Key = ReadKey();
      if (editor.Key == KeyMouse) editor.Key = EditorMouse(editor);
      EditorKey(editor, editor.Key);
      DrawEditor(editor);
    } while (editor.Key != KeyEsc);
    // An editor closed without a change leaves the entry as it was, to the
    // byte: its line then goes back to the file as the file has it.
    std::string text = JoinDescription();
    if (text == editor.UndoText) break;
    // Cancel goes back into the editor with the text and the cursor as they
    // were; the entry keeps its description until the user answers.
    if (!MayStoreChange(*entry, text)) continue;
    SetDescription(*entry, text);
    AppState.Modified = true;
    break;
  }
  PopCursor();
}

}  // namespace telvo
