#include "screen/terminal/closing_text.h"

#include <algorithm>

#include "screen/text/cp437.h"

namespace telvo {

std::string ClosingScreenText(const DisplayServices& display, ColourMode mode, int terminalColumns) {
  const int columns = display.Columns();
  const int rows = display.Rows();
  AttrColours colours{&display.PaletteRegisters(), &display.ColourRegisters(), display.BlinkOn(), mode};
  auto plain = [](Cell c) { return c.Attr == 0x07 && (c.Char == 0x00 || c.Char == 0x20); };
  std::string out;
  for (int r = 0; r < rows; ++r) {
    int end = std::min(columns, std::max(terminalColumns, 1));
    while (end > 0 && plain(display.ReadCell(static_cast<std::size_t>(r * columns + end - 1)))) --end;
    int style = -1;
    for (int c = 0; c < end; ++c) {
      Cell cell = display.ReadCell(static_cast<std::size_t>(r * columns + c));
      if (cell.Attr != style) {
        style = cell.Attr;
        out += cell.Attr == 0x07 ? std::string("\x1b[0m") : AttrSgr(cell.Attr, colours);
      }
      AppendUtf8(out, Cp437ToUnicode[cell.Char]);
    }
    if (style != -1 && style != 0x07) out += "\x1b[0m";
    // No line end after the last row: at the bottom of the terminal it would
    // scroll the image's first row away.
    if (r + 1 < rows) out += "\r\n";
  }
  CursorState cursor = display.GetCursor(0);
  if (cursor.Row < rows) {
    if (cursor.Row + 1 < rows) out += "\x1b[" + std::to_string(rows - 1 - cursor.Row) + "A";
    out += cursor.Column > 0 ? "\x1b[" + std::to_string(cursor.Column + 1) + "G" : "\r";
  }
  return out;
}

}  // namespace telvo
