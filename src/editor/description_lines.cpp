/*
 * Keeps a description as separate lines in shared state, where GetLine and SetLine apply the same
 * width cut.
 */
#include "editor/description_lines.h"

#include "state/app_state.h"
#include "text/unicode.h"

namespace telvo {
namespace {

constexpr char Blank = ' ';

// After 39 narrow characters a wide one would need column 41, so it is dropped whole.
std::string_view FirstColumns(std::string_view text) {
  return text.substr(0, PrefixFitting(text, DescriptionLineWidth));
}

}  // namespace

void SplitDescription(std::string_view text) {
  const DescriptionLineTexts lines = SplitLines(text);
  for (std::size_t k = 0; k < DescriptionLineCount; ++k)
    AppState.DescriptionLines[k] = PadToColumns(lines[k], DescriptionLineWidth);
}

std::string JoinDescription() {
  std::string joined;
  for (const auto& line : AppState.DescriptionLines) joined += PadToColumns(line, DescriptionLineWidth);
  joined.erase(joined.find_last_not_of(Blank) + 1);  // npos + 1 is 0: all blanks go
  return joined;
}

std::string GetLine(uint8_t n) { return std::string(FirstColumns(AppState.DescriptionLines[n - 1])); }

void SetLine(uint8_t n, std::string_view text) { AppState.DescriptionLines[n - 1] = FirstColumns(text); }

void TrimDescriptionLines() {
  for (auto& line : AppState.DescriptionLines) line.erase(line.find_last_not_of(Blank) + 1);
}

}  // namespace telvo
