// DescriptionLines: the six-line, 40-column working form of a description.
//
// A description is UTF-8 text laid out positionally in six lines of 40
// columns (description_layout.h): its characters fill line 1, then line 2,
// and a line break is nothing but blanks up to column 40; a wide character
// never straddles column 40. The lines live in AppState.DescriptionLines and
// are shared, one user at a time, by the main screen's full-description
// area, the clipboard window and the editor. A line never takes more than 40
// columns. Right after SplitDescription every line is exactly 40 columns;
// between two editor keys no line ends in a blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "descript/description_layout.h"

namespace telvo {

// The text's six lines, each blank-filled to 40 columns.
void SplitDescription(std::string_view text);
// The six lines, each blank-filled to 40 columns, joined, trailing blanks
// removed.
std::string JoinDescription();
// Line n (1..6), cut to 40 columns.
std::string GetLine(uint8_t n);
// Stores the whole characters of text that fit in 40 columns as line n (1..6).
void SetLine(uint8_t n, std::string_view text);
// Removes the trailing blanks of all six lines.
void TrimDescriptionLines();

}  // namespace telvo
