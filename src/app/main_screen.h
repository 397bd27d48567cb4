// TELVO's main screen: the title, the double frame with the file list, the
// information panel and the full description of the entry under the cursor,
// and the path line with the modified mark on the bottom frame line.
//
// Every row is counted from R, the screen's row count read at each use, so
// the layout follows a switch between the normal and the condensed screen at
// once. The fixed parts are drawn by DrawMainScreen; ShowInfo redraws the
// variable ones before every key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace telvo {

inline constexpr char ProgramTitle[] = "TELVO Version 3.1 by The Tinkerman";

// Sets TELVO's colours and draws the fixed parts of the screen.
void DrawMainScreen();
// The path line, the information values, the full description and the
// modified mark for item `index` (1-based) of the file panel.
void ShowInfo(int16_t index);
// Draws a description's six 40-column lines, or blanks the area when it is empty.
void ShowFullDescription(std::string_view text);
// Switches between the normal and the condensed screen and lays out again.
void ToggleScreen();
// A path in `columns` columns: whole where it fits, else its drive's root,
// the mark, and as much of its end as fits from a backslash on, so that
// the current directory always shows ("C:\►\WORK\holiday photos 2024").
std::string FitPath(std::string_view path, int columns);
// n in decimal, with a leading "0" when it has one digit.
std::string TwoDigits(uint16_t n);

}  // namespace telvo
