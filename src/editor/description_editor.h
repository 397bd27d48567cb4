// The description editor's cursor and its editing operations on the six
// DescriptionLines.
//
// Every operation is bounded: at a limit it does nothing or stops at the
// limit, and text that does not fit is cut, never carried to the next line.
// Row is 1..6 and Column 1..40 at all times; the column may stand behind the
// end of its line's text. Columns are the screen's: a wide character takes
// two, and the cursor stands on a character's first cell. The operations
// work on whole characters (grapheme clusters), never on bytes, and expect
// what the editor guarantees between two keys: no line ends in a blank
// (TrimDescriptionLines).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/keyboard.h"

namespace telvo {

struct DescriptionEditor {
  uint8_t Row = 1;
  uint8_t Column = 1;
  KeyCode Key = 0;       // the last key read
  std::string UndoText;  // the description as opened, trailing blanks removed
  // The case keys change every letter that has a simple other case (a
  // UTF-8 file), or only A-Z and a-z (an 8-bit file, as on the PC).
  bool UnicodeCase = false;

  void MoveUp();
  void MoveDown();
  void MoveLeft();
  void MoveRight();  // up to column 40, also behind the text
  void MoveHome();
  void MoveEnd();
  void JumpUp();    // two rows
  void JumpDown();  // two rows

  // Inserts (insert mode) or overwrites the character c (one grapheme
  // cluster) at the cursor; a gap behind the text fills with blanks. In
  // insert mode a full line loses what is pushed past column 40; overwriting
  // replaces what lies under c's cells, and a wide character it covers half
  // of leaves a blank. On column 40 the cursor stays. False, and nothing
  // changes, when c would not end by column 40.
  bool TypeChar(std::string_view c);
  // Deletes the character at the cursor; behind the text it pulls the next
  // line's start up to the cursor, and closes the gap when that line empties.
  void DeleteChar();
  // Breaks the line at the cursor, pushing the lines below down (line 6's
  // text is lost); nothing on row 6.
  void SplitLine();
  // Deletes left of the cursor; on column 1 it goes to the end of the line
  // above (deleting its last character when the line is full). It never
  // joins lines.
  void BackspaceChar();
  void DeleteLine();
  void JustifyLeft();
  void JustifyRight();
  void CenterLine();
  // A CaseMode applied to the cursor's line.
  void ChangeLineCase(uint8_t mode);
  // Back to the text as the editor opened it.
  void UndoEdits();
  void ClearText();
  // The cursor onto the first cell of the character it stands on.
  void SnapToCharacter();
};

// Insert mode is TELVO's, not one opening's: it stays from one edit to the
// next. The cursor shows it: a half block inserting, an underline overwriting.
void SetInsertMode(bool insert);

// Where a column of a line falls: the character that covers it, or the
// place behind the text.
struct LineSpot {
  std::size_t Byte = 0;    // where the character starts in the line (the line's size behind the text)
  std::size_t Length = 0;  // its bytes; 0 behind the text
  int Column = 1;          // its first column (behind the text: the column after the text)
  int Columns = 0;         // 1 or 2; 0 behind the text
};
LineSpot SpotAt(std::string_view line, int column);

}  // namespace telvo
