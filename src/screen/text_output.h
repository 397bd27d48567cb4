// Text output: everything that puts characters on TELVO's screen.
//
// Output goes cell by cell into the text buffer at 1-based (column, row),
// without clipping: past the last column it continues in the first column of
// the next row, and callers keep their coordinates on the screen. A cell is a
// code-page-437 character and its attribute (background in the high nibble).
// Texts are code-page-437 bytes.
//
// A HotkeyText is a display string in which a tilde switches between the
// normal and the highlight attribute and takes no cell: " ~F1~ Help".
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "screen/display_services.h"

namespace telvo {

// The scroll indicator's characters: up arrow, down arrow, track, thumb.
struct ScrollBarCharsRecord {
  uint8_t Up = 0x18;
  uint8_t Down = 0x19;
  uint8_t Track = 0xB0;
  uint8_t Thumb = 0xDB;
};
inline constexpr ScrollBarCharsRecord ScrollBarChars{};

void WriteStr(uint8_t column, uint8_t row, uint8_t attr, std::string_view s);
// Writes UTF-8 text at (column, row) in attr, cluster by cluster, a wide one
// taking two cells; at most `width` columns when width >= 0 (a wide cluster
// that would cross the limit leaves a blank in the last cell). Returns the
// columns written.
int WriteText(uint8_t column, uint8_t row, uint8_t attr, std::string_view utf8, int width = -1);
// Characters only; the attributes stay.
void WriteChars(uint8_t column, uint8_t row, std::string_view s);
// Attributes only, of count cells; the characters stay.
void WriteAttr(uint8_t column, uint8_t row, uint8_t attr, uint16_t count);
void WriteHotkey(uint8_t column, uint8_t row, uint8_t attr, uint8_t hotAttr, std::string_view s);
// Centred between left and right, the smaller half of the spare room on the
// left; a text as wide as the space or wider starts at left, uncut.
void WriteCentered(uint8_t left, uint8_t right, uint8_t row, uint8_t attr, std::string_view s);
// A list's vertical indicator; pos is the 1-based current item of total.
void DrawScrollBar(uint8_t column, uint8_t top, uint8_t bottom, uint8_t attr, int32_t pos, int32_t total);
// The row of DrawScrollBar's thumb; 0 when it draws none.
int ScrollThumbRow(uint8_t top, uint8_t bottom, int32_t pos, int32_t total);
// Cursor to (1,1), every cell a blank in attr.
void ClearScreen(uint8_t attr);
void FillAttr(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attr);
// Blanks in attr; x2 is limited to the last column, rows are not limited.
void ClearRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attr);
void FillRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attr, uint8_t ch);
Cell ReadCell(uint8_t column, uint8_t row);
uint8_t ReadChar(uint8_t column, uint8_t row);

// Cells of a rectangle, row after row from the top, each row from its left
// column; the buffer holds (x2 - x1 + 1) x (y2 - y1 + 1) cells and belongs to
// the caller. Neither routine clips.
void SaveRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, std::span<Cell> buffer);
void RestoreRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, std::span<const Cell> buffer);
// The same from a byte image: character, then attribute, for every cell.
void RestoreRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, std::span<const uint8_t> bytes);

}  // namespace telvo
