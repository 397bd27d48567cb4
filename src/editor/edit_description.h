// The description editor as the user meets it: the selected entry's
// description edited in place in the main screen's full-description area,
// with the cursor's column and row, the code of the character under it and
// the insert mode on the bottom frame line.
//
// There is no cancel: Esc stores the text and marks the directory modified
// when the text differs from the one opened, and changes nothing otherwise.
// A change that would lose something is stored only when the user agrees
// (Cancel goes back into the editor): characters that an 8-bit description
// file's code page lacks, which it would hold as its substitute, or another
// program's text past the 240 columns TELVO keeps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "descript/descript_encoding.h"
#include "editor/description_editor.h"
#include "screen/keyboard.h"

namespace telvo {

// Asked at Esc when the edit changes a description that another program
// wrote longer than the 240 columns TELVO keeps.
inline constexpr char CutDescriptionText[] = "Cut the description to 240 columns?";

// The encoding of the description file of the directory shown (a new
// file's where none is listed).
DescriptEncoding EncodingHere();
// Text as the description file of the directory shown keeps it
// (AsStored): what the editor shows is what reads back after a save.
std::string AsStoredHere(std::string_view text);
// The question asked before an 8-bit file gets the substitute in place of
// the characters its code page lacks (CharactersLacking).
std::string LackingQuestion(const std::vector<std::string>& lacking);
// Whether text may go into the directory's description file: at once, or,
// when the file is 8-bit and its code page lacks some of text's characters,
// once the user agreed to the substitute for them; text then holds the
// substitutes. False when the user said Cancel.
bool MayStoreHere(std::string& text);

// Edits AppState.CurrentEntry's description until Esc. The caller redraws
// the file panel's list afterwards. When the key that opened it was a click
// in the full-description area, the cursor starts at the cell clicked (the
// column no further than End takes it), else at the start of the text.
void EditDescription();
// Whether the last key was a left-button press in the six lines of the
// full-description area; its row and column there when it was.
bool ClickedInDescription(uint8_t& row, uint8_t& column);
// What the last mouse event does in the editor: a click on one of the lines
// puts the cursor there (the column no further than End takes it) and
// answers 0; a click elsewhere answers Esc, which ends the editing; the
// wheel, 0.
KeyCode EditorMouse(DescriptionEditor& editor);
// Trims the lines' trailing blanks, then draws the status fields, the lines
// and places the cursor.
void DrawEditor(const DescriptionEditor& editor);
// The six lines from (column, firstRow) down, each blank-filled to 40
// columns.
void DrawEditorLines(uint8_t column, uint8_t firstRow, uint8_t attr);
// The editor's action for one key; Esc and unknown keys do nothing here.
void EditorKey(DescriptionEditor& editor, KeyCode key);

}  // namespace telvo
