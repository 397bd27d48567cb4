// The description editor as the user meets it: the selected entry's
// description edited in place in the main screen's full-description area,
// with the cursor's column and row, the code of the character under it and
// the insert mode on the bottom frame line.
//
// There is no cancel: Esc stores the text, cut to 240 characters, and marks
// the directory modified only when the text differs from the one opened. The
// one exception is a description that holds characters TELVO cannot show:
// a change to it is stored only when the user agrees to replace them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/description_editor.h"
#include "screen/keyboard.h"

namespace telvo {

// Asked at Esc when the edit would replace characters read from the file
// that code page 437 lacks (they show as the substitute glyph, 0xFE).
inline constexpr char ReplaceLackingText[] = "Replace the characters shown as \xFE?";

// Text as the description file of the directory shown keeps it
// (AsStored): what the editor shows is what reads back after a save.
std::string AsStoredHere(std::string_view text);

// Edits AppState.CurrentEntry's description until Esc. The caller redraws
// the file panel's list afterwards.
void EditDescription();
// Trims the lines' trailing blanks, then draws the status fields, the lines
// and places the cursor.
void DrawEditor(const DescriptionEditor& editor);
// The six lines from (column, firstRow) down, each blank-filled to 40.
void DrawEditorLines(uint8_t column, uint8_t firstRow, uint8_t attr);
// The editor's action for one key; Esc and unknown keys do nothing here.
void EditorKey(DescriptionEditor& editor, KeyCode key);

}  // namespace telvo
