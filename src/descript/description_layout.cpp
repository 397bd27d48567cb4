/*
 * Lays UTF-8 text into a description's six lines of 40 columns and joins them back into one
 * string. Text is taken cluster by cluster, and LineLayout counts columns apart from bytes, so the
 * padding comes out right for wide and multi-byte characters. Splitting, joining and fitting share
 * that class and so agree on where a line ends.
 */
#include "descript/description_layout.h"

#include "text/unicode.h"

namespace telvo {
namespace {

constexpr char Blank = ' ';

bool IsAsciiText(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

TextCluster NextCluster(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // The second byte is looked at too, since a combining mark there would belong to the first
  // character; s must not be empty.
  if (b(0) < 0x80 && (s.size() == 1 || (b(1) < 0x80 && !(b(0) == '\r' && b(1) == '\n')))) return {1, 1};
  const std::size_t n = GraphemeLength(s);
  return {n, GraphemeColumns(s.substr(0, n))};
}

bool LineLayout::Add(std::string_view cluster, int columns) {
  // At 39 columns a two-column cluster would make 41, so it starts the next line; the count stays
  // 39 and Joined adds one blank.
  if (columns_[line_] + columns > DescriptionLineWidth) {
    if (line_ + 1 == DescriptionLineCount) return false;
    ++line_;
  }
  lines_[line_] += cluster;
  columns_[line_] += columns;
  return true;
}

bool LineLayout::Break() {
  if (line_ + 1 == DescriptionLineCount) return false;
  ++line_;
  return true;
}

bool LineLayout::AddText(std::string_view text) {
  while (!text.empty()) {
    const TextCluster c = NextCluster(text);
    if (!Add(text.substr(0, c.Length), c.Columns)) return false;
    text.remove_prefix(c.Length);
  }
  return true;
}

std::string LineLayout::Joined() const {
  std::size_t used = line_ + 1;
  while (used > 0 && lines_[used - 1].empty()) --used;
  std::string out;
  for (std::size_t k = 0; k < used; ++k) {
    out += lines_[k];
    if (k + 1 < used) out.append(static_cast<std::size_t>(DescriptionLineWidth - columns_[k]), Blank);
  }
  return out;
}

DescriptionLineTexts SplitLines(std::string_view text) {
  LineLayout layout;
  layout.AddText(text);
  return layout.Lines();
}

std::string JoinLines(const DescriptionLineTexts& lines) {
  LineLayout layout;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Each line is its own: a line cut to 40 columns never runs on.
    if (k > 0 && !layout.Break()) break;
    layout.AddText(lines[k].substr(0, PrefixFitting(lines[k], DescriptionLineWidth)));
  }
  return layout.Joined();
}

// The ASCII check reads 241 bytes, one past the cut, because a non-ASCII byte there may begin a
// mark that belongs to the 240th character.
std::string FitDescription(std::string_view text) {
  // Every ASCII character takes one column: the first 240 are the lines.
  if (IsAsciiText(text.substr(0, DescriptionColumns + 1)) && text.find("\r\n") == std::string_view::npos)
    return std::string(text.substr(0, DescriptionColumns));
  LineLayout layout;
  layout.AddText(text);
  return layout.Joined();
}

std::string PadToColumns(std::string_view text, int columns) {
  std::string out(text);
  const int have = TextColumns(text);
  if (have < columns) out.append(static_cast<std::size_t>(columns - have), Blank);
  return out;
}

}  // namespace telvo
