#include "popups/ascii_tables.h"

#include <string>

#include "popups/popup_window.h"
#include "screen/colour_roles.h"
#include "screen/keyboard.h"
#include "screen/text/text_helpers.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace telvo {
namespace {

constexpr uint8_t ListPages = 17;

uint8_t TopRow() { return static_cast<uint8_t>(ScreenRows() / 2 - 8); }

// Every code goes into the text buffer as it is, so 0..31 show their glyphs.
std::string CharText(int code) { return std::string(1, static_cast<char>(code)); }

// The grid's cell of code r * 16 + c, and the cell either side of it.
void PaintCell(uint8_t top, int r, int c, uint8_t attr) {
  WriteAttr(static_cast<uint8_t>(23 + 2 * c), static_cast<uint8_t>(top + 1 + r), attr, 3);
}

void DrawReadouts(uint8_t top, uint8_t code) {
  const uint8_t row = top + 17;
  WriteStr(31, row, RoleAttr(RoleAsciiReadout), CharText(code));
  WriteStr(40, row, RoleAttr(RoleAsciiReadout), PadLeft(IntToStr(code), 3, '0'));
  WriteStr(51, row, RoleAttr(RoleAsciiReadout), std::string{HexDigits[code >> 4], HexDigits[code & 15], 'h'});
}

// Page p shows the 128 codes from 8 * (p - 1), eight to a row.
void DrawListEntries(uint8_t top, uint8_t page) {
  int x = 15;
  uint8_t y = top + 1;
  const int first = 8 * (page - 1);
  for (int n = first; n < first + 128; ++n) {
    if (x > 60) {
      x = 15;
      ++y;
    }
    WriteStr(static_cast<uint8_t>(x), y, RoleAttr(RolePopupText), PadLeft(IntToStr(n), 4, ' '));
    WriteStr(static_cast<uint8_t>(x + 5), y, RoleAttr(RoleAsciiChar), CharText(n));
    x += 6;
  }
}

}  // namespace

int16_t PickAsciiChar(uint8_t& last) {
  int16_t result = -1;
  const uint8_t top = TopRow();
  PopupWindow window(22, top, 34, 17, RoleAttr(RolePopupFrame), RoleAttr(RolePopupTitle), FrameSingle,
                     "ASCII Table");
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      WriteStr(static_cast<uint8_t>(24 + 2 * c), static_cast<uint8_t>(top + 1 + r), RoleAttr(RoleAsciiChar),
               CharText(16 * r + c));
  WriteStr(24, top + 17, RoleAttr(RolePopupText), " Char:   ");
  WriteStr(34, top + 17, RoleAttr(RolePopupText), " DEC:     ");
  WriteStr(45, top + 17, RoleAttr(RolePopupText), " HEX:     ");
  int c = last % 16, r = last / 16;
  for (;;) {
    last = static_cast<uint8_t>(16 * r + c);
    DrawReadouts(top, last);
    PaintCell(top, r, c, RoleAttr(RoleAsciiHighlight));
    // The raw key: every character code, Ctrl+letters and Tab included, is a jump.
    const KeyCode key = BiosReadKey();
    PaintCell(top, r, c, RoleAttr(RoleAsciiChar));
    if (key == KeyEnter) {
      result = last;
      break;
    }
    if (key == KeyEsc) break;
    switch (key) {
      case KeyUp:
        if (r > 0) --r;
        break;
      case KeyDown:
        if (r < 15) ++r;
        break;
      case KeyLeft:
        if (c > 0) --c;
        break;
      case KeyRight:
        if (c < 15) ++c;
        break;
      case KeyHome:
        c = 0;
        break;
      case KeyEnd:
        c = 15;
        break;
      case KeyPgUp:
        r = 0;
        break;
      case KeyPgDn:
        r = 15;
        break;
      default:
        if (key <= 0x00FF) {
          c = key % 16;
          r = key / 16;
        }
        break;
    }
  }
  return result;
}

void ShowAsciiList(uint8_t& page) {
  const uint8_t top = TopRow();
  PopupWindow window(14, top, 50, 17, RoleAttr(RolePopupFrame), RoleAttr(RolePopupTitle), FrameSingle,
                     "ASCII Table");
  if (page == 0 || page > ListPages) page = 1;
  DrawListEntries(top, page);
  KeyCode key = 0;
  do {
    DrawScrollBar(64, top + 1, top + 16, RoleAttr(RolePopupText), page, ListPages);
    key = ReadKey();
    switch (key) {
      case KeyUp:
        if (page > 1) --page;
        break;
      case KeyDown:
        if (page < ListPages) ++page;
        break;
      case KeyHome:
      case KeyPgUp:
        page = 1;
        break;
      case KeyEnd:
      case KeyPgDn:
        page = ListPages;
        break;
      default:
        break;
    }
    DrawListEntries(top, page);
  } while (key != KeyEsc && key != KeyEnter);
}

}  // namespace telvo
