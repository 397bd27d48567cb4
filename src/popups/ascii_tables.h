// The two windows over the 256 character codes: the grid the editor picks a
// character from (Alt+A) and the list for looking only (Alt+B).
#pragma once

#include <cstdint>

namespace telvo {

// Opens the grid with `last` highlighted and keeps `last` on the highlighted
// code after every move. Returns the picked code 0..255, or -1 after Esc.
int16_t PickAsciiChar(uint8_t& last);

// Opens the list on `page` and keeps `page` on the position after every move.
void ShowAsciiList(uint8_t& page);

}  // namespace telvo
