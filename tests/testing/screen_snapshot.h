// Screen snapshots for tests: a rectangle of the screen rendered as text rows
// (each cell as the character it shows, in UTF-8; a wide character's right
// half adds nothing, so a row's text is as wide as the row) or as a grid of attribute bytes in
// hexadecimal, one row per line, so that a failing comparison prints a
// readable picture. They read the live in-memory display, or cells a test
// kept from an earlier moment.
#pragma once

#include <span>
#include <string>

#include "screen/display_services.h"

namespace telvo::testing {

// Rows y1..y2, columns x1..x2 (1-based, inclusive); each row ends with "\n".
std::string ScreenText(std::span<const Cell> cells, int columns, int x1, int y1, int x2, int y2);
// The same rectangle as attribute bytes: "1F1F1F...".
std::string ScreenAttrs(std::span<const Cell> cells, int columns, int x1, int y1, int x2, int y2);

inline std::string ScreenText(const DisplayServices& d, int x1, int y1, int x2, int y2) {
  return ScreenText(d.Cells(), d.Columns(), x1, y1, x2, y2);
}
inline std::string ScreenAttrs(const DisplayServices& d, int x1, int y1, int x2, int y2) {
  return ScreenAttrs(d.Cells(), d.Columns(), x1, y1, x2, y2);
}

}  // namespace telvo::testing
