#include "store/description_layout.h"

#include "screen/text/unicode.h"

namespace telvo {
namespace {

constexpr char Blank = ' ';

// The bytes of the cluster at the start of s. An ASCII byte followed by
// another is a cluster of its own (CR LF aside): most descriptions are
// measured without the Unicode tables.
std::size_t ClusterLength(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (b(0) < 0x80 && (s.size() == 1 || (b(1) < 0x80 && !(b(0) == '\r' && b(1) == '\n')))) return 1;
  return GraphemeLength(s);
}

int ClusterColumns(std::string_view cluster) {
  return cluster.size() == 1 && static_cast<unsigned char>(cluster[0]) < 0x80 ? 1 : GraphemeColumns(cluster);
}

bool IsAsciiText(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

bool LineLayout::Add(std::string_view cluster, int columns) {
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
    const std::size_t n = ClusterLength(text);
    if (!Add(text.substr(0, n), ClusterColumns(text.substr(0, n)))) return false;
    text.remove_prefix(n);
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
