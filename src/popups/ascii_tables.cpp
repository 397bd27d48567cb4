#include "popups/ascii_tables.h"

#include <algorithm>
#include <array>
#include <string>

#include "popups/popup_window.h"
#include "screen/colour_roles.h"
#include "screen/key_bindings.h"
#include "screen/keyboard.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/text_helpers.h"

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

namespace {

// Where the grid's cursor stands: the row and column (0..15) of its code.
struct GridCell {
  int Row;
  int Column;
};
using GridMove = void (*)(GridCell&);

// The grid's movement keys; a character's own code jumps to it.
constexpr auto GridKeys = std::to_array<KeyBinding<GridMove>>({
    {KeyUp, [](GridCell& g) { g.Row = std::max(g.Row - 1, 0); }},
    {KeyDown, [](GridCell& g) { g.Row = std::min(g.Row + 1, 15); }},
    {KeyLeft, [](GridCell& g) { g.Column = std::max(g.Column - 1, 0); }},
    {KeyRight, [](GridCell& g) { g.Column = std::min(g.Column + 1, 15); }},
    {KeyHome, [](GridCell& g) { g.Column = 0; }},
    {KeyEnd, [](GridCell& g) { g.Column = 15; }},
    {KeyPgUp, [](GridCell& g) { g.Row = 0; }},
    {KeyPgDn, [](GridCell& g) { g.Row = 15; }},
});

// The list's keys, each giving the page to show.
using PageMove = uint8_t (*)(uint8_t page);
constexpr auto ListKeys = std::to_array<KeyBinding<PageMove>>({
    {KeyUp, [](uint8_t page) { return static_cast<uint8_t>(page > 1 ? page - 1 : page); }},
    {KeyDown, [](uint8_t page) { return static_cast<uint8_t>(page < ListPages ? page + 1 : page); }},
    {KeyHome, [](uint8_t) { return uint8_t{1}; }},
    {KeyPgUp, [](uint8_t) { return uint8_t{1}; }},
    {KeyEnd, [](uint8_t) { return ListPages; }},
    {KeyPgDn, [](uint8_t) { return ListPages; }},
});

// A click on a grid cell moves there (a double click is Enter, which picks
// it); one outside the window is Esc; the wheel does nothing.
KeyCode GridMouseKey(uint8_t top, GridCell& g) {
  if (ClickedIn(23, top + 1, 54, top + 16)) {
    g = {.Row = LastMouse().Row - top - 1, .Column = (LastMouse().Column - 23) / 2};
    return LastMouse().Double ? KeyEnter : 0;
  }
  return ClickedOutsideWindow() ? KeyEsc : 0;
}

// The wheel is Up and Down, a page of eight codes; a click outside the window is Esc.
KeyCode ListMouseKey() {
  const MouseAction action = LastMouse().Action;
  if (action == MouseWheelUp) return KeyUp;
  if (action == MouseWheelDown) return KeyDown;
  return ClickedOutsideWindow() ? KeyEsc : 0;
}

void DrawGrid(uint8_t top) {
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      WriteStr(static_cast<uint8_t>(24 + 2 * c), static_cast<uint8_t>(top + 1 + r), RoleAttr(RoleAsciiChar),
               CharText(16 * r + c));
  WriteStr(24, top + 17, RoleAttr(RolePopupText), " Char:   ");
  WriteStr(34, top + 17, RoleAttr(RolePopupText), " DEC:     ");
  WriteStr(45, top + 17, RoleAttr(RolePopupText), " HEX:     ");
}

}  // namespace

int16_t PickAsciiChar(uint8_t& last) {
  const uint8_t top = TopRow();
  PopupWindow window(22, top, 34, 17, RoleAttr(RolePopupFrame), RoleAttr(RolePopupTitle), FrameSingle,
                     "ASCII Table");
  DrawGrid(top);
  GridCell g{.Row = last / 16, .Column = last % 16};
  for (;;) {
    last = static_cast<uint8_t>(16 * g.Row + g.Column);
    DrawReadouts(top, last);
    PaintCell(top, g.Row, g.Column, RoleAttr(RoleAsciiHighlight));
    // The raw key: every character code, Ctrl+letters and Tab included, is a jump.
    KeyCode key = BiosReadKey();
    PaintCell(top, g.Row, g.Column, RoleAttr(RoleAsciiChar));
    if (key == KeyMouse) key = GridMouseKey(top, g);
    if (key == 0) continue;
    if (key == KeyEnter) return last;
    if (key == KeyEsc) return -1;
    if (GridMove move = BoundCommand(GridKeys, key)) {
      move(g);
    } else if (key <= 0x00FF) {
      g = {.Row = key / 16, .Column = key % 16};
    }
  }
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
    if (key == KeyMouse) key = ListMouseKey();
    if (PageMove move = BoundCommand(ListKeys, key)) page = move(page);
    DrawListEntries(top, page);
  } while (key != KeyEsc && key != KeyEnter);
}

}  // namespace telvo
