// DescriptionLines: the six-line, 40-column working form of a description.
//
// A description is at most 240 characters and its lines are positional, not
// word-wrapped: character k always stands on line (k - 1) div 40 + 1, column
// (k - 1) mod 40 + 1, and a line break is nothing but blanks up to column 40.
// The lines live in AppState.DescriptionLines and are shared, one user at a
// time, by the main screen's full-description area, the clipboard window and
// the editor. Any code 0..255 may stand in a line; a line never holds more
// than 40 characters. Right after SplitDescription every line is exactly 40
// characters; between two editor keys no line ends in a blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace telvo {

inline constexpr uint8_t DescriptionLineCount = 6;
inline constexpr uint8_t DescriptionLineWidth = 40;
inline constexpr std::size_t DescriptionMaxLength = 240;

// The text's first 240 characters, 40 to a line, each line blank-filled to 40.
void SplitDescription(std::string_view text);
// The six lines, each blank-filled to 40, joined, trailing blanks removed.
std::string JoinDescription();
// Line n (1..6), cut to 40 characters.
std::string GetLine(uint8_t n);
// Stores the text's first 40 characters as line n (1..6).
void SetLine(uint8_t n, std::string_view text);
// Removes the trailing blanks of all six lines.
void TrimDescriptionLines();

}  // namespace telvo
