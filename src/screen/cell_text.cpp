/*
 * Turns one grapheme cluster of UTF-8 into a screen cell, and a cell back into the UTF-8 a
 * terminal gets. ClusterCell picks the cheapest form that fits: a code-page byte, then a single
 * scalar held in the cell, then an id into a table of longer clusters. AppendCellText reverses
 * that choice by the range Text falls in, and WidestColumns measures what it yields. The table is
 * shared by every caller and only grows, so an id stored in a cell stays good for the whole run.
 */
#include "screen/cell_text.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "text/code_page.h"
#include "text/cp437.h"
#include "text/unicode.h"

namespace telvo {
namespace {

// A cell's Text: 0 for a code-page glyph, a scalar below FirstClusterId, or
// FirstClusterId plus the index of a cluster in the table.
constexpr uint32_t FirstClusterId = 0x110000;
// Past this many different clusters in one run (only a hostile file gets
// there) a new one shows as the substitute, so the table cannot grow without end.
constexpr std::size_t MaxClusters = 1 << 16;

// Texts[i] and the Ids entry for the same text belong together: its id is FirstClusterId + i.
// Removing or reordering Texts would change what cells already on the screen show.
struct ClusterTable {
  std::vector<std::string> Texts;
  std::unordered_map<std::string, uint32_t> Ids;
};

ClusterTable& Clusters() {
  static ClusterTable table;
  return table;
}

// The table's id for text; 0 when the table is full.
uint32_t ClusterId(std::string_view text) {
  ClusterTable& t = Clusters();
  const auto found = t.Ids.find(std::string(text));
  if (found != t.Ids.end()) return found->second;
  // Tested after the lookup, so a full table still serves the clusters it knows. The third cluster
  // stored gets 0x110002.
  if (t.Texts.size() >= MaxClusters) return 0;
  const auto id = static_cast<uint32_t>(FirstClusterId + t.Texts.size());
  t.Texts.emplace_back(text);
  t.Ids.emplace(t.Texts.back(), id);
  return id;
}

Cell GlyphCell(uint8_t byte, uint8_t attr) { return Cell{byte, attr}; }

// A multi-scalar cluster in its composed form (NFC), for the terminal.
std::string Composed(std::string_view cluster) {
  // utf8proc_NFC needs a terminating null, which a string_view lacks, hence the copy. It returns
  // malloc'd memory, or null on failure, when the cluster is kept uncomposed.
  auto* composed = utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(std::string(cluster).c_str()));
  if (!composed) return std::string(cluster);
  std::string out(reinterpret_cast<const char*>(composed));
  std::free(composed);
  return out;
}

// How a cluster whose first scalar is c shows.
enum ScalarShow : uint8_t { ShowItself, ShowSubstitute, ShowOnBlank };

ScalarShow ShowOf(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CN:
      return ShowSubstitute;
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
      return ShowOnBlank;
    default:
      return ShowItself;
  }
}

// Text 0 here means the cluster table was full.
Cell TextCell(uint32_t text, uint8_t attr, int columns) {
  if (text == 0) return GlyphCell(SubstituteByte(), attr);
  return Cell{SubstituteByte(), attr, columns == 2 ? CellWide : CellNarrow, text};
}

Cell ScalarCell(char32_t c, uint8_t attr, int columns) {
  // The code page comes first, so a character it has makes the same cell as one drawn by byte,
  // always narrow.
  if (const int byte = ByteOfGlyph(c); byte >= 0) return GlyphCell(static_cast<uint8_t>(byte), attr);
  return TextCell(c, attr, columns);
}

}  // namespace

uint8_t SubstituteByte() {
  const int byte = ByteOfGlyph(SubstituteGlyph);
  return byte >= 0 ? static_cast<uint8_t>(byte) : 0xFE;
}

Cell ClusterCell(std::string_view cluster, uint8_t attr) {
  if (cluster.size() == 1 && cluster[0] >= 0x20 && cluster[0] < 0x7F)
    return GlyphCell(static_cast<uint8_t>(cluster[0]), attr);
  std::size_t length = 0;
  const char32_t first = DecodeScalar(cluster, length);
  // No valid UTF-8 character is a lone byte of 0x80 or more, so this one is malformed.
  if (length == 1 && static_cast<unsigned char>(cluster[0]) >= 0x80) return GlyphCell(SubstituteByte(), attr);
  // Control characters show as the PC showed their bytes.
  if (first < 0x20 || first == 0x7F) return GlyphCell(static_cast<uint8_t>(first), attr);
  const ScalarShow show = ShowOf(first);
  if (show == ShowSubstitute) return GlyphCell(SubstituteByte(), attr);
  // The added space gives the mark a base to sit on, within one column.
  if (show == ShowOnBlank) return TextCell(ClusterId(" " + std::string(cluster)), attr, 1);
  const int columns = GraphemeColumns(cluster);
  if (length == cluster.size()) return ScalarCell(first, attr, columns);
  const std::string composed = Composed(cluster);
  // length now measures the composed text: e and U+0301 are three bytes, composed to two that
  // decode as one scalar.
  const char32_t single = DecodeScalar(composed, length);
  if (length == composed.size()) return ScalarCell(single, attr, columns);
  return TextCell(ClusterId(composed), attr, columns);
}

bool WidthVariesByTerminal(const Cell& cell) {
  if (cell.Text == 0) return false;
  if (cell.Text >= FirstClusterId) return true;
  const int boundClass = utf8proc_get_property(static_cast<utf8proc_int32_t>(cell.Text))->boundclass;
  return boundClass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC ||
         boundClass == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR;
}

// A wide emoji with a skin tone gives 2 + 2 = 4, against its own 2. Joiners and marks add 0.
int WidestColumns(const Cell& cell) {
  const int own = cell.Width == CellWide ? 2 : 1;
  if (cell.Text < FirstClusterId) return own;
  std::string text;
  AppendCellText(text, cell);
  int columns = 0;
  for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
    const char32_t c = DecodeScalar(std::string_view(text).substr(at), length);
    columns += std::max(0, utf8proc_charwidth(static_cast<utf8proc_int32_t>(c)));
  }
  return std::max(own, columns);
}

void AppendCellText(std::string& out, const Cell& cell) {
  if (cell.Width == CellRightHalf) return;
  if (cell.Text == 0) {
    AppendUtf8(out, ScreenGlyphs()[cell.Char]);
  } else if (cell.Text < FirstClusterId) {
    AppendUtf8(out, static_cast<char32_t>(cell.Text));
  } else {
    // An id beyond the table shows as a blank.
    const std::size_t index = cell.Text - FirstClusterId;
    const ClusterTable& t = Clusters();
    out += index < t.Texts.size() ? t.Texts[index] : std::string(" ");
  }
}

}  // namespace telvo
