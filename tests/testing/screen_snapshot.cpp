#include "testing/screen_snapshot.h"

#include "screen/text/code_page.h"
#include "screen/text/cp437.h"
#include "screen/text/text_helpers.h"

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
  return Render(cells, columns, x1, y1, x2, y2,
                [](std::string& out, Cell c) { AppendUtf8(out, ScreenGlyphs()[c.Char]); });
}

std::string ScreenAttrs(std::span<const Cell> cells, int columns, int x1, int y1, int x2, int y2) {
  return Render(cells, columns, x1, y1, x2, y2, [](std::string& out, Cell c) { out += HexStr(c.Attr); });
}

}  // namespace telvo::testing
