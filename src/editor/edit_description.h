// The description editor as the user meets it: the selected entry's
// description edited in place in the main screen's full-description area,
// with the cursor's column and row, the code of the character under it and
// the insert mode on the bottom frame line.
//
// There is no cancel: Esc stores the text and marks the directory modified
// when the text differs from the one opened, and changes nothing otherwise.
// A change that would lose what the file gave the entry (characters TELVO
// cannot show, or another program's text past 240 characters) is stored only
// when the user agrees; Cancel goes back into the editor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/description_editor.h"
#include "screen/keyboard.h"
#include "store/descript_encoding.h"

namespace telvo {

// Asked at Esc when the edit would replace characters read from the file
// that code page 437 lacks (they show as the substitute glyph, 0xFE).
inline constexpr char ReplaceLackingText[] = "Replace the characters shown as \xFE?";
// Asked at Esc when the edit changes a description that another program
// wrote longer than the 240 characters TELVO keeps.
inline constexpr char CutDescriptionText[] = "Cut the description to 240 characters?";

// Text as the description file of the directory shown keeps it
// (AsStored): what the editor shows is what reads back after a save.
std::string AsStoredHere(std::string_view text);
// True when storing text in the directory shown would write the substitute
// glyph for characters it shows so: lacking does not fit it (the text has
// changed, or lacks says it never had them), or the directory's file is
// 8-bit and cannot hold them.
bool LosesLackingCharacters(std::string_view text, const LackingChars& lacking, bool lacks);

// Edits AppState.CurrentEntry's description until Esc. The caller redraws
// the file panel's list afterwards.
void EditDescription();
// The next EditDescription starts with the cursor at that cell of the
// full-description area (the column no further than End takes it); 0 for
// the start of the text.
void PlaceNextEditCursor(uint8_t row, uint8_t column);
// Whether the last mouse event was a left-button press in the six lines of
// the full-description area; its row and column there when it was.
bool ClickedInDescription(uint8_t& row, uint8_t& column);
// What the last mouse event does in the editor: a click on one of the lines
// puts the cursor there (the column no further than End takes it) and
// answers 0; a click elsewhere answers Esc, which ends the editing; the
// wheel, 0.
KeyCode EditorMouse(DescriptionEditor& editor);
// Trims the lines' trailing blanks, then draws the status fields, the lines
// and places the cursor.
void DrawEditor(const DescriptionEditor& editor);
// The six lines from (column, firstRow) down, each blank-filled to 40.
void DrawEditorLines(uint8_t column, uint8_t firstRow, uint8_t attr);
// The editor's action for one key; Esc and unknown keys do nothing here.
void EditorKey(DescriptionEditor& editor, KeyCode key);

}  // namespace telvo
