/*
 * Carries out the editing keys on the six 40-column description lines. Row and Column count from
 * 1, and an edit typically fetches a line with GetLine, changes the copy and stores it with
 * SetLine. The moves keep the cursor inside the grid, but it may stand behind a line's text, so
 * the edits handle that case themselves.
 */
#include "editor/description_editor.h"

#include <algorithm>
#include <string>

#include "editor/description_lines.h"
#include "screen/text/text_helpers.h"
#include "screen/video.h"
#include "store/app_state.h"

namespace telvo {
namespace {

constexpr char Blank = ' ';
constexpr uint8_t LastRow = DescriptionLineCount;
constexpr uint8_t LastColumn = DescriptionLineWidth;

// Lines from..5 take the contents of lines from+1..6; line 6 empties.
void CloseUpFrom(uint8_t from) {
  // Going upwards reads each line before it is overwritten. With from at 6 the loop does nothing
  // and only the last line is emptied.
  for (uint8_t n = from; n < LastRow; ++n) SetLine(n, GetLine(n + 1));
  SetLine(LastRow, "");
}

}  // namespace

void DescriptionEditor::MoveUp() {
  if (Row > 1) --Row;
}

void DescriptionEditor::MoveDown() {
  if (Row < LastRow) ++Row;
}

void DescriptionEditor::MoveLeft() {
  if (Column > 1) --Column;
}

void DescriptionEditor::MoveRight() {
  if (Column < LastColumn) ++Column;
}

void DescriptionEditor::MoveHome() { Column = 1; }

void DescriptionEditor::MoveEnd() {
  // One column behind the text, but a full line of 40 keeps the cursor on its last character.
  Column = static_cast<uint8_t>(std::min<std::size_t>(GetLine(Row).size() + 1, LastColumn));
}

void DescriptionEditor::JumpUp() { Row = Row <= 2 ? 1 : static_cast<uint8_t>(Row - 2); }

void DescriptionEditor::JumpDown() { Row = Row >= LastRow - 1 ? LastRow : static_cast<uint8_t>(Row + 2); }

void DescriptionEditor::TypeChar(uint8_t c) {
  std::string s = GetLine(Row);
  // Blanks fill the gap up to the cursor, so that the character at Column - 1 exists for
  // overwriting: "ab" with the cursor in column 5 becomes five characters long.
  if (s.size() < Column) s.resize(Column, Blank);
  if (AppState.InsertMode)
    s.insert(s.begin() + (Column - 1), static_cast<char>(c));
  else
    s[Column - 1] = static_cast<char>(c);
  SetLine(Row, s);  // cuts to 40: a full line loses its last character
  MoveRight();
}

void DescriptionEditor::DeleteChar() {
  std::string s = GetLine(Row);
  if (Column <= s.size()) {
    s.erase(Column - 1, 1);
    SetLine(Row, s);
    return;
  }
  if (Row == LastRow) return;
  // Behind the text: the next line's first characters come up to the cursor.
  const std::size_t room = LastColumn + 1 - Column;
  std::string next = GetLine(Row + 1);
  const std::string head = next.substr(0, room);
  next.erase(0, std::min(room, next.size()));
  // With the cursor in column 31, room is 10: the line is padded to 30 and the next line's first
  // ten characters fill columns 31 to 40.
  SetLine(Row, PadRight(s, static_cast<uint8_t>(Column - 1), Blank) + head);
  SetLine(Row + 1, next);
  // A next line that was used up, or was empty already, is closed up.
  if (next.empty()) CloseUpFrom(Row + 1);
}

void DescriptionEditor::SplitLine() {
  if (Row == LastRow) return;
  for (uint8_t n = LastRow; n > Row; --n) SetLine(n, GetLine(n - 1));
  const std::string s = GetLine(Row);
  SetLine(Row + 1, Column <= s.size() ? s.substr(Column - 1) : std::string());
  SetLine(Row, s.substr(0, Column - 1));
  MoveDown();
  MoveHome();
}

void DescriptionEditor::BackspaceChar() {
  // At the left edge the cursor goes up behind the previous line's text without joining the lines.
  // A full line has no free column there, so its 40th character is deleted instead.
  if (Column == 1) {
    if (Row == 1) return;
    --Row;
    std::string s = GetLine(Row);
    if (s.size() < LastColumn) {
      Column = static_cast<uint8_t>(s.size() + 1);
    } else {
      s.erase(LastColumn - 1, 1);
      SetLine(Row, s);
      Column = LastColumn;
    }
    return;
  }
  std::string s = GetLine(Row);
  // Further behind the text only the cursor moves: with "abc", column 4 deletes the "c", column 6
  // deletes nothing.
  if (Column <= s.size() + 1) {
    s.erase(Column - 2, 1);
    SetLine(Row, s);
  }
  --Column;
}

void DescriptionEditor::DeleteLine() { CloseUpFrom(Row); }

void DescriptionEditor::JustifyLeft() { SetLine(Row, TrimLeft(GetLine(Row), Blank)); }

void DescriptionEditor::JustifyRight() {
  const std::string s = GetLine(Row);
  // An empty line stays empty instead of becoming a line of blanks.
  if (!s.empty()) SetLine(Row, PadLeft(s, LastColumn, Blank));
}

void DescriptionEditor::CenterLine() {
  SetLine(Row, CenterText(TrimLeft(GetLine(Row), Blank), LastColumn, Blank));
}

void DescriptionEditor::ChangeLineCase(uint8_t mode) { SetLine(Row, ChangeCase(mode, GetLine(Row))); }

// Replaces all six lines but leaves the cursor where it is; since ClearText does not touch
// UndoText, a clearing can be undone too.
void DescriptionEditor::UndoEdits() { SplitDescription(UndoText); }

void DescriptionEditor::ClearText() { SplitDescription(""); }

void SetInsertMode(bool insert) {
  AppState.InsertMode = insert;
  SetCursorType(insert ? CursorHalfBlock : CursorNormal);
}

}  // namespace telvo
