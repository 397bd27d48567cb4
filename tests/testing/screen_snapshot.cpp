#include "testing/screen_snapshot.h"

#include "screen/cp437.h"
#include "screen/text/text_helpers.h"

namespace telvo::testing {

std::string ScreenText(const DisplayServices& d, int x1, int y1, int x2, int y2) {
  std::string out;
  for (int row = y1; row <= y2; ++row) {
    for (int col = x1; col <= x2; ++col) {
      Cell c = d.ReadCell(static_cast<std::size_t>((row - 1) * d.Columns() + (col - 1)));
      AppendUtf8(out, Cp437ToUnicode[c.Char]);
    }
    out += '\n';
  }
  return out;
}

std::string ScreenAttrs(const DisplayServices& d, int x1, int y1, int x2, int y2) {
  std::string out;
  for (int row = y1; row <= y2; ++row) {
    for (int col = x1; col <= x2; ++col) {
      Cell c = d.ReadCell(static_cast<std::size_t>((row - 1) * d.Columns() + (col - 1)));
      out += HexStr(c.Attr);
    }
    out += '\n';
  }
  return out;
}

}  // namespace telvo::testing
