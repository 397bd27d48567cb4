#include "editor/edit_description.h"

#include <string>

#include "editor/clipboard.h"
#include "editor/description_lines.h"
#include "popups/ascii_tables.h"
#include "popups/help_window.h"
#include "screen/colour_roles.h"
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

namespace {

// A character typed or picked is shown at once as the file will keep it.
void TypeStored(DescriptionEditor& editor, uint8_t c) {
  editor.TypeChar(static_cast<uint8_t>(AsStoredHere(std::string(1, static_cast<char>(c)))[0]));
}

}  // namespace

void EditorKey(DescriptionEditor& editor, KeyCode key) {
  if (key >= 0x0020 && key <= 0x00FF) {
    TypeStored(editor, static_cast<uint8_t>(key));
    return;
  }
  switch (key) {
    case KeyF1:
      ShowHelp(HelpPageEditing);
      break;
    case KeyCtrlX:
      CutDescription();
      break;
    case KeyCtrlC:
      CopyDescription();
      break;
    case KeyCtrlV:
      PasteDescription();
      break;
    case KeyCtrlD:
      ClearDescription();
      break;
    case KeyCtrlQ:
      ShowClipboard(JoinDescription());
      break;
    case KeyAltA: {
      const int16_t picked = PickAsciiChar(AppState.LastAsciiChar);
      if (picked != -1) TypeStored(editor, static_cast<uint8_t>(picked));
      break;
    }
    case KeyAltB:
      ShowAsciiList(AppState.AsciiListPage);
      break;
    case KeyUp:
      editor.MoveUp();
      break;
    case KeyDown:
      editor.MoveDown();
      break;
    case KeyLeft:
      editor.MoveLeft();
      break;
    case KeyRight:
      editor.MoveRight();
      break;
    case KeyHome:
      editor.MoveHome();
      break;
    case KeyEnd:
      editor.MoveEnd();
      break;
    case KeyPgUp:
      editor.JumpUp();
      break;
    case KeyPgDn:
      editor.JumpDown();
      break;
    case KeyInsert:
      SetInsertMode(!AppState.InsertMode);
      break;
    case KeyDelete:
      editor.DeleteChar();
      break;
    case KeyEnter:
      editor.SplitLine();
      break;
    case KeyBackspace:
      editor.BackspaceChar();
      break;
    case KeyAltD:
    case KeyCtrlY:
      editor.DeleteLine();
      break;
    case KeyCtrlL:
      editor.JustifyLeft();
      break;
    case KeyCtrlR:
      editor.JustifyRight();
      break;
    case KeyCtrlE:
      editor.CenterLine();
      break;
    case KeyCtrlZ:
      editor.UndoEdits();
      break;
    case KeyCtrlBackspace:
      editor.Row = 1;
      editor.Column = 1;
      editor.ClearText();
      break;
    case KeyAlt1:
      editor.ChangeLineCase(CaseUpper);
      break;
    case KeyAlt2:
      editor.ChangeLineCase(CaseLower);
      break;
    case KeyAlt3:
      editor.ChangeLineCase(CaseCapitalize);
      break;
    case KeyAlt4:
      editor.ChangeLineCase(CaseFlip);
      break;
    default:  // Esc ends the loop; Tab, Ctrl+H and every other key do nothing
      break;
  }
}

namespace {

// The questions Esc asks before a change loses what the file gave the
// entry: characters TELVO cannot show, or the part of another program's
// description past 240 characters. False when the user said Cancel.
bool MayStoreChange(const FileEntry& entry) {
  if (HoldsLackingCharacters(entry) && !ConfirmBox(ReplaceLackingText, true)) return false;
  if (HoldsCutDescription(entry) && !ConfirmBox(CutDescriptionText, true)) return false;
  return true;
}

}  // namespace

void EditDescription() {
  FileEntry* entry = AppState.CurrentEntry;
  if (entry == nullptr) return;
  PushCursor();
  DescriptionEditor editor;
  editor.UndoText = TrimRight(GetDescription(*entry), Blank);
  SplitDescription(editor.UndoText);
  SetInsertMode(AppState.InsertMode);
  for (;;) {
    DrawEditor(editor);
    do {
      editor.Key = ReadKey();
      EditorKey(editor, editor.Key);
      DrawEditor(editor);
    } while (editor.Key != KeyEsc);
    // An editor closed without a change leaves the entry as it was, to the
    // byte: its line then goes back to the file as the file has it.
    const std::string text = JoinDescription();
    if (text == editor.UndoText.str()) break;
    // Cancel goes back into the editor with the text and the cursor as they
    // were; the entry keeps its description until the user answers.
    if (!MayStoreChange(*entry)) continue;
    SetDescription(*entry, text);
    AppState.Modified = true;
    break;
  }
  PopCursor();
}

}  // namespace telvo
