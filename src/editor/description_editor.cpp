#include "editor/description_editor.h"

#include <algorithm>
#include <string>

#include "editor/description_lines.h"
#include "screen/video.h"
#include "state/app_state.h"
#include "text/text_helpers.h"
#include "text/unicode.h"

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

std::string Blanks(int columns) { return std::string(static_cast<std::size_t>(std::max(columns, 0)), Blank); }

// The column after the characters that begin before byte `end` of line.
int ColumnAfter(std::string_view line, std::size_t end) {
  int column = 1;
  for (std::size_t at = 0, n = 0; at < end && at < line.size(); at += n) {
    n = GraphemeLength(line.substr(at));
    column += GraphemeColumns(line.substr(at, n));
  }
  return column;
}

}  // namespace

LineSpot SpotAt(std::string_view line, int column) {
  LineSpot spot;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t n = GraphemeLength(line.substr(at));
    const int columns = GraphemeColumns(line.substr(at, n));
    if (column < spot.Column + columns) return {at, n, spot.Column, columns};
    spot.Column += columns;
    at += n;
  }
  spot.Byte = line.size();
  return spot;
}

void DescriptionEditor::SnapToCharacter() {
  const LineSpot spot = SpotAt(GetLine(Row), Column);
  if (spot.Length > 0 && spot.Column < Column) Column = static_cast<uint8_t>(spot.Column);
}

void DescriptionEditor::MoveUp() {
  if (Row > 1) --Row;
  SnapToCharacter();
}

void DescriptionEditor::MoveDown() {
  if (Row < LastRow) ++Row;
  SnapToCharacter();
}

void DescriptionEditor::MoveLeft() {
  if (Column > 1) --Column;
  SnapToCharacter();
}

void DescriptionEditor::MoveRight() {
  // Over the whole character; one that ends on column 40 keeps the cursor.
  const int step = std::max(SpotAt(GetLine(Row), Column).Columns, 1);
  if (Column + step <= LastColumn) Column = static_cast<uint8_t>(Column + step);
}

void DescriptionEditor::MoveHome() { Column = 1; }

void DescriptionEditor::MoveEnd() {
  Column = static_cast<uint8_t>(std::min(TextColumns(GetLine(Row)) + 1, int{LastColumn}));
  SnapToCharacter();
}

void DescriptionEditor::JumpUp() {
  Row = Row <= 2 ? 1 : static_cast<uint8_t>(Row - 2);
  SnapToCharacter();
}

void DescriptionEditor::JumpDown() {
  Row = Row >= LastRow - 1 ? LastRow : static_cast<uint8_t>(Row + 2);
  SnapToCharacter();
}

bool DescriptionEditor::TypeChar(std::string_view c) {
  const int width = GraphemeColumns(c);
  if (Column + width - 1 > LastColumn) return false;
  std::string s = PadToColumns(GetLine(Row), Column - 1);
  const LineSpot at = SpotAt(s, Column);
  if (AppState.InsertMode) {
    s.insert(at.Byte, c);
  } else {
    // What lies under c's cells goes; the cells of a wide character it
    // covers only in part become blanks.
    std::size_t end = at.Byte;
    int column = at.Column;
    for (std::size_t n = 0; end < s.size() && column < Column + width; end += n) {
      n = GraphemeLength(std::string_view(s).substr(end));
      column += GraphemeColumns(std::string_view(s).substr(end, n));
    }
    s.replace(at.Byte, end - at.Byte, std::string(c) + Blanks(column - Column - width));
  }
  SetLine(Row, s);  // cuts to 40 columns: what a full line pushes out is lost
  // The cursor goes behind the character typed; a mark typed alone joins
  // the character before it and the cursor stays.
  Column = static_cast<uint8_t>(std::min(ColumnAfter(GetLine(Row), at.Byte + c.size()), int{LastColumn}));
  SnapToCharacter();
  return true;
}

void DescriptionEditor::DeleteChar() {
  std::string s = GetLine(Row);
  const LineSpot at = SpotAt(s, Column);
  if (at.Length > 0) {
    s.erase(at.Byte, at.Length);
    SetLine(Row, s);
    return;
  }
  if (Row == LastRow) return;
  // Behind the text: the next line's first characters come up to the cursor.
  std::string next = GetLine(Row + 1);
  const std::size_t head = PrefixFitting(next, LastColumn + 1 - Column);
  SetLine(Row, PadToColumns(s, Column - 1) + next.substr(0, head));
  next.erase(0, head);
  SetLine(Row + 1, next);
  if (next.empty()) CloseUpFrom(Row + 1);
}

void DescriptionEditor::SplitLine() {
  if (Row == LastRow) return;
  for (uint8_t n = LastRow; n > Row; --n) SetLine(n, GetLine(n - 1));
  const std::string s = GetLine(Row);
  const std::size_t at = SpotAt(s, Column).Byte;
  SetLine(Row + 1, s.substr(at));
  SetLine(Row, s.substr(0, at));
  MoveDown();
  MoveHome();
}

void DescriptionEditor::BackspaceChar() {
  if (Column == 1) {
    if (Row == 1) return;
    --Row;
    std::string s = GetLine(Row);
    const int columns = TextColumns(s);
    if (columns < LastColumn) {
      Column = static_cast<uint8_t>(columns + 1);
      return;
    }
    // A full line loses its last character; the cursor stands where it was.
    const LineSpot last = SpotAt(s, LastColumn);
    SetLine(Row, s.substr(0, last.Byte));
    Column = static_cast<uint8_t>(last.Column);
    return;
  }
  std::string s = GetLine(Row);
  if (Column > TextColumns(s) + 1) {
    --Column;  // further right only the cursor moves
    return;
  }
  const LineSpot before = SpotAt(s, Column - 1);
  s.erase(before.Byte, before.Length);
  SetLine(Row, s);
  Column = static_cast<uint8_t>(before.Column);
}

void DescriptionEditor::DeleteLine() {
  CloseUpFrom(Row);
  SnapToCharacter();
}

void DescriptionEditor::JustifyLeft() {
  SetLine(Row, TrimLeft(GetLine(Row), Blank));
  SnapToCharacter();
}

void DescriptionEditor::JustifyRight() {
  const std::string s = GetLine(Row);
  if (!s.empty()) SetLine(Row, Blanks(LastColumn - TextColumns(s)) + s);
  SnapToCharacter();
}

void DescriptionEditor::CenterLine() {
  const std::string t = TrimLeft(GetLine(Row), Blank);
  SetLine(Row, Blanks((LastColumn - TextColumns(t)) / 2) + t);
  SnapToCharacter();
}

void DescriptionEditor::ChangeLineCase(uint8_t mode) {
  const std::string line = GetLine(Row);
  SetLine(Row, UnicodeCase ? ChangeTextCase(mode, line) : ChangeCase(mode, line));
  SnapToCharacter();
}

void DescriptionEditor::UndoEdits() {
  SplitDescription(UndoText);
  SnapToCharacter();
}

void DescriptionEditor::ClearText() { SplitDescription(""); }

void SetInsertMode(bool insert) {
  AppState.InsertMode = insert;
  SetCursorType(insert ? CursorHalfBlock : CursorNormal);
}

}  // namespace telvo
