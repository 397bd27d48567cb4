// The description editor's cursor and its editing operations on the six
// DescriptionLines.
//
// Every operation is bounded: at a limit it does nothing or stops at the
// limit, and text that does not fit is cut, never carried to the next line.
// Row is 1..6 and Column 1..40 at all times; the column may stand behind the
// end of its line's text. The operations expect what the editor guarantees
// between two keys: no line ends in a blank (TrimDescriptionLines).
#pragma once

#include <cstdint>

#include "screen/keyboard.h"
#include "screen/text/bounded_text.h"

namespace telvo {

struct DescriptionEditor {
  uint8_t Row = 1;
  uint8_t Column = 1;
  KeyCode Key = 0;            // the last key read
  BoundedText<240> UndoText;  // the description as opened, trailing blanks removed

  void MoveUp();
  void MoveDown();
  void MoveLeft();
  void MoveRight();  // up to column 40, also behind the text
  void MoveHome();
  void MoveEnd();
  void JumpUp();    // two rows
  void JumpDown();  // two rows

  // Inserts (insert mode) or overwrites c at the cursor; a gap behind the
  // text fills with blanks. In insert mode a full line loses its 40th
  // character. On column 40 the cursor stays.
  void TypeChar(uint8_t c);
  // Deletes the character at the cursor; behind the text it pulls the next
  // line's start up to the cursor, and closes the gap when that line empties.
  void DeleteChar();
  // Breaks the line at the cursor, pushing the lines below down (line 6's
  // text is lost); nothing on row 6.
  void SplitLine();
  // Deletes left of the cursor; on column 1 it goes to the end of the line
  // above (deleting its 40th character when full). It never joins lines.
  void BackspaceChar();
  void DeleteLine();
  void JustifyLeft();
  void JustifyRight();
  void CenterLine();
  // A CaseMode applied to the cursor's line; only A-Z and a-z change.
  void ChangeLineCase(uint8_t mode);
  // Back to the text as the editor opened it.
  void UndoEdits();
  void ClearText();
};

// Insert mode is TELVO's, not one opening's: it stays from one edit to the
// next. The cursor shows it: a half block inserting, an underline overwriting.
void SetInsertMode(bool insert);

}  // namespace telvo
