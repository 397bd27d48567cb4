#include "testing/screen_snapshot.h"

#include <algorithm>

#include "screen/cell_text.h"
#include "text/text_helpers.h"

namespace telvo::testing {
namespace {

// Each cell of the rectangle through show, row after row. A cell outside the
// cells given shows as 0xFF bytes, as the display reads memory past its buffer.
template <typename Show>
std::string Render(std::span<const Cell> cells, int columns, int x1, int y1, int x2, int y2, Show show) {
  std::string out;
  for (int row = y1; row <= y2; ++row) {
    for (int col = x1; col <= x2; ++col) {
      auto index = static_cast<std::size_t>((row - 1) * columns + (col - 1));
      show(out, index < cells.size() ? cells[index] : Cell{0xFF, 0xFF});
    }
    out += '\n';
  }
  return out;
}

}  // namespace

std::string ScreenText(std::span<const Cell> cells, int columns, int x1, int y1, int x2, int y2) {
  std::string out;
  for (int row = y1; row <= y2; ++row) {
    const auto first = static_cast<std::size_t>((row - 1) * columns);
    const std::span<const Cell> line =
        first < cells.size() ? cells.subspan(first, std::min<std::size_t>(columns, cells.size() - first))
                             : std::span<const Cell>();
    for (int col = x1; col <= x2; ++col) {
      // A cell past the row's end is the next row's, as the display has them.
      const auto index = first + static_cast<std::size_t>(col - 1);
      if (col >= 1 && col - 1 < static_cast<int>(line.size()))
        AppendCellText(out, ShownCell(line, col - 1));
      else
        AppendCellText(out, index < cells.size() ? cells[index] : Cell{0xFF, 0xFF});
    }
    out += '\n';
  }
  return out;
}

std::string ScreenAttrs(std::span<const Cell> cells, int columns, int x1, int y1, int x2, int y2) {
  return Render(cells, columns, x1, y1, x2, y2, [](std::string& out, Cell c) { out += HexStr(c.Attr); });
}

}  // namespace telvo::testing
