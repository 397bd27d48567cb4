#include "screen/text_output.h"

#include <algorithm>

#include "screen/cell_text.h"
#include "screen/services.h"
#include "screen/video.h"
#include "text/text_helpers.h"
#include "text/unicode.h"

namespace telvo {
namespace {

// On a plain colour adapter a text-buffer access outside the retrace shows as
// snow: wait for a vertical retrace, or else for the next horizontal one. A
// display that shows no snow (a terminal) needs no wait.
void AwaitRetrace() {
  DisplayServices& d = Display();
  if (d.PortIn(PortStatus) & 0x08) return;
  while (d.PortIn(PortStatus) & 0x01) {
  }
  while (!(d.PortIn(PortStatus) & 0x01)) {
  }
}

bool Snow() { return VideoState.SnowCheck == 1 && Display().ShowsSnow(); }

void PutCell(std::size_t index, Cell cell) {
  if (Snow()) AwaitRetrace();
  Display().WriteCell(index, cell);
}

Cell GetCell(std::size_t index) {
  if (Snow()) AwaitRetrace();
  return Display().ReadCell(index);
}

void WriteCellsAt(std::size_t index, uint8_t attr, std::string_view s) {
  if (Snow()) {
    for (char ch : s) PutCell(index++, Cell{static_cast<uint8_t>(ch), attr});
    return;
  }
  // Without snow nothing between two cells can change where they go.
  DisplayServices& d = Display();
  for (char ch : s) d.WriteCell(index++, Cell{static_cast<uint8_t>(ch), attr});
}

void WriteCellsFrom(int column, int row, uint8_t attr, std::string_view s) {
  WriteCellsAt(CellIndex(column, row), attr, s);
}

// Walks a rectangle's cells row after row, handing visit each cell's index
// on the screen and its place in the walk, for at most limit cells.
template <typename Visit>
void WalkRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, std::size_t limit, Visit visit) {
  int width = x2 - x1 + 1;
  if (width <= 0) return;
  std::size_t at = 0;
  for (int row = y1; row <= y2; ++row) {
    std::size_t index = CellIndex(x1, row);
    for (int i = 0; i < width && at < limit; ++i) visit(index++, at++);
  }
}

}  // namespace

void WriteStr(uint8_t column, uint8_t row, uint8_t attr, std::string_view s) {
  WriteCellsFrom(column, row, attr, s);
}

int WriteText(uint8_t column, uint8_t row, uint8_t attr, std::string_view utf8, int width) {
  std::size_t index = CellIndex(column, row);
  int used = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    // A run of ASCII characters is its bytes, as the byte writers write them.
    // (Looked for only as far as the width, and one byte more to see what
    // follows its last character.)
    const std::size_t room = width < 0 ? utf8.size() : static_cast<std::size_t>(width - used);
    if (const std::size_t run = std::min(AsciiRun(utf8.substr(at, room + 1)), room); run > 0) {
      WriteCellsAt(index, attr, utf8.substr(at, run));
      index += run;
      used += static_cast<int>(run);
      at += run;
      continue;
    }
    const std::size_t n = GraphemeLength(utf8.substr(at));
    const Cell cell = ClusterCell(utf8.substr(at, n), attr);
    const int columns = cell.Width == CellWide ? 2 : 1;
    if (width >= 0 && used + columns > width) {
      if (used < width) {
        PutCell(index, Cell{' ', attr});
        ++used;
      }
      break;
    }
    PutCell(index++, cell);
    if (columns == 2) PutCell(index++, RightHalfOf(cell));
    used += columns;
    at += n;
  }
  return used;
}

void WriteChars(uint8_t column, uint8_t row, std::string_view s) {
  std::size_t index = CellIndex(column, row);
  const bool snow = Snow();
  DisplayServices& d = Display();
  for (char ch : s) {
    if (snow) AwaitRetrace();
    d.WriteChar(index++, static_cast<uint8_t>(ch));
  }
}

void WriteAttr(uint8_t column, uint8_t row, uint8_t attr, uint16_t count) {
  std::size_t index = CellIndex(column, row);
  const bool snow = Snow();
  DisplayServices& d = Display();
  for (uint16_t i = 0; i < count; ++i) {
    if (snow) AwaitRetrace();
    d.WriteAttr(index++, attr);
  }
}

void WriteHotkey(uint8_t column, uint8_t row, uint8_t attr, uint8_t hotAttr, std::string_view s) {
  uint8_t current = attr;
  int x = column;
  for (char ch : s) {
    if (ch == '~') {
      // Switches the attribute and takes no cell; a closing tilde at the very
      // end therefore changes nothing on the screen.
      current = current == attr ? hotAttr : attr;
      continue;
    }
    WriteCellsFrom(x++, row, current, std::string_view(&ch, 1));
  }
}

void WriteCentered(uint8_t left, uint8_t right, uint8_t row, uint8_t attr, std::string_view s) {
  int width = right - left + 1;
  int length = static_cast<int>(s.size());
  int column = length >= width ? left : left + (width - length) / 2;
  WriteCellsFrom(column, row, attr, s);
}

void DrawScrollBar(uint8_t column, uint8_t top, uint8_t bottom, uint8_t attr, int32_t pos, int32_t total) {
  auto put = [&](int r, uint8_t ch) {
    WriteCellsFrom(column, r, attr, std::string_view(reinterpret_cast<const char*>(&ch), 1));
  };
  put(top, ScrollBarChars.Up);
  put(bottom, ScrollBarChars.Down);
  for (int r = top + 1; r <= bottom - 1; ++r) put(r, ScrollBarChars.Track);

  if (int thumb = ScrollThumbRow(top, bottom, pos, total)) put(thumb, ScrollBarChars.Thumb);
}

int ScrollThumbRow(uint8_t top, uint8_t bottom, int32_t pos, int32_t total) {
  int n = bottom - top - 1;
  if (pos <= 0 || total < pos || n <= 0) return 0;
  // Wide arithmetic: the product of the track length and a large position
  // cannot wrap into a wrong thumb row.
  int64_t k = static_cast<int64_t>(n) * pos / total;
  if (pos == total) k = n - 1;
  if (pos == 1 || k < 0) k = 0;
  return top + 1 + static_cast<int>(k);
}

void ClearScreen(uint8_t attr) {
  GotoXY(1, 1);
  ClearRect(1, 1, ScreenColumns(), ScreenRows(), attr);
}

void FillAttr(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attr) {
  int count = x2 - x1 + 1;
  if (count <= 0) return;
  for (int row = y1; row <= y2; ++row)
    WriteAttr(x1, static_cast<uint8_t>(row), attr, static_cast<uint16_t>(count));
}

void ClearRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attr) {
  if (x2 > ScreenColumns()) x2 = ScreenColumns();
  int count = x2 - x1 + 1;
  if (count <= 0) return;
  std::string blanks = RepeatChar(static_cast<uint8_t>(count), ' ');
  for (int row = y1; row <= y2; ++row) WriteCellsFrom(x1, row, attr, blanks);
}

void FillRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attr, uint8_t ch) {
  FillAttr(x1, y1, x2, y2, attr);
  int count = x2 - x1 + 1;
  if (count <= 0) return;
  std::string chars = RepeatChar(static_cast<uint8_t>(count), static_cast<char>(ch));
  for (int row = y1; row <= y2; ++row) WriteChars(x1, static_cast<uint8_t>(row), chars);
}

Cell ReadCell(uint8_t column, uint8_t row) { return GetCell(CellIndex(column, row)); }

uint8_t ReadChar(uint8_t column, uint8_t row) { return ReadCell(column, row).Char; }

void SaveRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, std::span<Cell> buffer) {
  WalkRect(x1, y1, x2, y2, buffer.size(),
           [&](std::size_t index, std::size_t at) { buffer[at] = GetCell(index); });
}

void RestoreRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, std::span<const Cell> buffer) {
  WalkRect(x1, y1, x2, y2, buffer.size(),
           [&](std::size_t index, std::size_t at) { PutCell(index, buffer[at]); });
}

void RestoreRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, std::span<const uint8_t> bytes) {
  WalkRect(x1, y1, x2, y2, bytes.size() / 2, [&](std::size_t index, std::size_t at) {
    PutCell(index, Cell{bytes[2 * at], bytes[2 * at + 1]});
  });
}

}  // namespace telvo
