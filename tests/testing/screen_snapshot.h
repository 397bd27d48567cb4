// Screen snapshots for tests: a rectangle of the in-memory display rendered as
// text rows (code page 437 shown as Unicode) or as a grid of attribute bytes
// in hexadecimal, one row per line, so that a failing comparison prints a
// readable picture.
#pragma once

#include <string>

#include "screen/display_services.h"

namespace telvo::testing {

// Rows y1..y2, columns x1..x2 (1-based, inclusive); each row ends with "\n".
std::string ScreenText(const DisplayServices& d, int x1, int y1, int x2, int y2);
// The same rectangle as attribute bytes: "1F1F1F...".
std::string ScreenAttrs(const DisplayServices& d, int x1, int y1, int x2, int y2);


}  // namespace telvo::testing
