#include "app/shell_text.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "descript/descript_line.h"
#include "descript/description_layout.h"
#include "text/code_page.h"
#include "text/unicode.h"

namespace telvo {
namespace {

constexpr std::size_t LineColumns = 40, EditorLines = 6;

// line without the trailing characters of `trailing`.
std::string_view TrimEnd(std::string_view line, std::string_view trailing = " ") {
  const std::size_t end = line.find_last_not_of(trailing);
  return line.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// The text's lines at its line breaks, without trailing blanks (nor the CR
// of a CR LF), empty trailing lines left out.
std::vector<std::string_view> TextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(TrimEnd(text.substr(at, end == std::string_view::npos ? end : end - at), " \r"));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool IsControl(std::string_view cluster) {
  const unsigned char c = static_cast<unsigned char>(cluster[0]);
  return cluster.size() == 1 && (c < 0x20 || c == 0x7F);
}

// A cluster as a description holds it: a control character (a TAB, an
// escape) as the glyph the screen shows for its byte, so that it can send
// nothing to a terminal and comes back from an 8-bit file as it went in.
std::string AsShown(std::string_view cluster) {
  return IsControl(cluster) ? GlyphsToUtf8(cluster) : std::string(cluster);
}

// The editor lines of a text, 40 columns each at most: a line wider than
// that goes on in the next, a wide character that would cross column 40
// starting it.
std::vector<std::string> RowsOf(const std::vector<std::string_view>& lines) {
  std::vector<std::string> rows;
  for (std::string_view line : lines) {
    rows.emplace_back();
    int columns = 0;
    for (std::size_t at = 0, n = 0; at < line.size(); at += n) {
      n = GraphemeLength(line.substr(at));
      const std::string cluster = AsShown(line.substr(at, n));
      const int width = GraphemeColumns(cluster);
      if (columns + width > static_cast<int>(LineColumns)) {
        rows.emplace_back();
        columns = 0;
      }
      rows.back() += cluster;
      columns += width;
    }
  }
  return rows;
}

std::string JoinRows(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += PadToColumns(row, static_cast<int>(LineColumns));
  return std::string(TrimEnd(text));
}

// An 8-bit file holds only the code page's characters: the others, as UTF-8.
std::string MissingIn(DescriptEncoding encoding, std::string_view text) {
  std::string missing;
  if (encoding != EncodingCp437) return missing;
  for (const std::string& c : CharactersLacking(text)) missing += c;
  return missing;
}

}  // namespace

ShellDescription DescriptionFromText(std::string_view utf8, DescriptEncoding encoding) {
  ShellDescription d;
  if (!IsValidUtf8(utf8)) {
    d.Refusal = ReasonTextNotUtf8;
    return d;
  }
  const std::vector<std::string_view> lines = TextLines(utf8);
  const std::vector<std::string> rows = RowsOf(lines);
  if (lines.size() > EditorLines) {
    d.Refusal = ReasonTooManyLines;
  } else if (rows.size() > EditorLines) {
    d.Refusal = ReasonDescriptionTooLong;
  }
  if (d.Refusal) return d;
  // As typed in the editor: what the file would not keep as it is, the
  // blank it keeps.
  d.Text = AsStored(JoinRows(rows), encoding);
  d.Missing = MissingIn(encoding, d.Text);
  if (!d.Missing.empty()) d.Refusal = ReasonNotInCodePage;
  return d;
}

ShellDescription DescriptionOf(const FileEntry& entry, DescriptEncoding encoding) {
  ShellDescription d;
  d.Text = entry.Description.view();
  d.Missing = MissingIn(encoding, d.Text);
  if (!d.Missing.empty()) d.Refusal = ReasonNotInCodePage;
  return d;
}

bool HoldsDescription(const FileEntry& entry, const ShellDescription& description) {
  return entry.Description.view() == description.Text;
}

void GiveDescription(FileEntry& entry, const ShellDescription& description) {
  SetDescription(entry, description.Text);
}

std::string TextOfDescription(const FileEntry& entry) {
  const DescriptionLineTexts lines = SplitLines(entry.Description.view());
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    std::string utf8;
    const std::string_view text = TrimEnd(line);
    for (std::size_t at = 0; at < text.size(); ++at) utf8 += AsShown(text.substr(at, 1));
    rows.push_back(std::move(utf8));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "\n" : "") + rows[i];
  return out;
}

}  // namespace telvo
