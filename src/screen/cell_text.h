// The characters of the screen's cells. A cell shows one character as the
// user sees it: a code-page glyph (what TELVO draws with bytes), or one
// grapheme cluster of a user's UTF-8 text. A cluster of one scalar is kept
// in the cell itself; one of several (a letter and its marks, an emoji
// sequence) is kept once in a table the cells point into, so a cell stays
// eight bytes.
//
// What a cell shows is always safe to send to a terminal as it is: a control
// character shows as the code page's glyph for its byte, a format character
// or one Unicode has not assigned as the substitute ■, a mark with no letter
// before it on a blank, and a cluster that composes to one character (e and
// U+0301) as that character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/display_services.h"

namespace telvo {

// The left (or only) cell that shows one cluster of UTF-8 text in attr, with
// its Width: 2 for a wide character, whose right half is RightHalfOf(it).
Cell ClusterCell(std::string_view cluster, uint8_t attr);
inline Cell RightHalfOf(Cell left) {
  left.Width = CellRightHalf;
  return left;
}
// Whether terminals may count the columns of the cell's character otherwise
// than TELVO does: a cluster of several scalars (an emoji sequence, a letter
// with marks that compose to none), or an emoji, which one terminal draws in
// one column and another in two. The frame writer erases the cells such a
// character covers before it, so none is left showing what it held.
bool WidthVariesByTerminal(const Cell& cell);
// The most columns a terminal may draw the cell's character in: a cluster of
// several scalars that it does not join (an emoji and its skin tone, emoji
// joined by U+200D) as each scalar in its own columns, overwriting the cells
// after it; else the cell's own width.
int WidestColumns(const Cell& cell);
// Appends the UTF-8 of what the cell shows; nothing for a right half.
void AppendCellText(std::string& out, const Cell& cell);
// The byte the code page has for the substitute glyph ■.
uint8_t SubstituteByte();

}  // namespace telvo
