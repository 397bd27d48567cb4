#include "screen/terminal/closing_text.h"

#include <algorithm>

#include "screen/cell_text.h"

namespace telvo {
namespace {

// A cell that shows nothing but a black background: what may follow a row's
// last mark in the terminal's own colours.
bool BlankOnBlack(Cell c, bool blink) {
  bool blankGlyph = c.Char == 0x00 || c.Char == 0x20 || c.Char == 0xFF;
  uint8_t background = blink ? static_cast<uint8_t>((c.Attr >> 4) & 0x07) : static_cast<uint8_t>(c.Attr >> 4);
  return blankGlyph && background == 0;
}

}  // namespace

std::string ClosingScreenText(const DisplayServices& display, ColourMode mode, int terminalColumns) {
  const int columns = display.Columns();
  const int rows = display.Rows();
  const bool blink = display.BlinkOn();
  AttrColours colours{&display.PaletteRegisters(), &display.ColourRegisters(), blink, mode};
  std::string out = ClearNormalScreen;
  for (int r = 0; r < rows; ++r) {
    int end = std::min(columns, std::max(terminalColumns, 1));
    while (end > 0 && BlankOnBlack(display.ReadCell(static_cast<std::size_t>(r * columns + end - 1)), blink))
      --end;
    int style = -1;
    const auto row =
        display.Cells().subspan(static_cast<std::size_t>(r * columns), static_cast<std::size_t>(end));
    for (int c = 0; c < end; ++c) {
      const Cell cell = ShownCell(row, c);
      if (cell.Attr != style) {
        style = cell.Attr;
        out += AttrSgr(cell.Attr, colours);
      }
      AppendCellText(out, cell);
    }
    if (style != -1) out += "\x1b[0m";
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
