/*
 * Cuts a description into fixed 40-character slices kept in AppState and joins them again, padding
 * each line back to full width first so that every character keeps its position.
 */
#include "editor/description_lines.h"

#include "screen/text/text_helpers.h"
#include "store/app_state.h"

namespace telvo {
namespace {

constexpr char Blank = ' ';

}  // namespace

void SplitDescription(std::string_view text) {
  text = text.substr(0, DescriptionMaxLength);
  for (std::size_t k = 0; k < DescriptionLineCount; ++k) {
    const std::size_t from = k * DescriptionLineWidth;
    const std::string_view part =
        from < text.size() ? text.substr(from, DescriptionLineWidth) : std::string_view();
    AppState.DescriptionLines[k] = PadRight(part, DescriptionLineWidth, Blank);
  }
}

std::string JoinDescription() {
  std::string joined;
  for (const auto& line : AppState.DescriptionLines)
    joined += PadRight(line.str(), DescriptionLineWidth, Blank);
  joined.erase(joined.find_last_not_of(Blank) + 1);  // npos + 1 is 0: all blanks go
  return joined;
}

std::string GetLine(uint8_t n) {
  return AppState.DescriptionLines[n - 1].str().substr(0, DescriptionLineWidth);
}

void SetLine(uint8_t n, std::string_view text) {
  AppState.DescriptionLines[n - 1] = text.substr(0, DescriptionLineWidth);
}

void TrimDescriptionLines() {
  for (auto& line : AppState.DescriptionLines) line = TrimRight(line.str(), Blank);
}

}  // namespace telvo
