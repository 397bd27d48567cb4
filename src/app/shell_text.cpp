#include "app/shell_text.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "screen/text/code_page.h"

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

// The editor lines of a text in the code page's characters, 40 columns each
// at most, and the characters the code page lacks: where each stands in the
// joined description, and its UTF-8.
struct EditorRows {
  std::vector<std::string> Rows;
  std::vector<std::pair<std::size_t, std::string>> Lacking;
};

EditorRows RowsOf(const std::vector<std::string_view>& lines) {
  EditorRows out;
  for (std::string_view line : lines) {
    std::vector<bool> substituted;
    std::vector<std::string> bytes;
    const std::string chars = DecodeText(line, EncodingUtf8, &substituted, &bytes);
    const std::size_t first = out.Rows.size() * LineColumns;
    if (chars.empty()) out.Rows.emplace_back();
    for (std::size_t i = 0; i < chars.size(); i += LineColumns)
      out.Rows.push_back(chars.substr(i, LineColumns));
    for (std::size_t i = 0, k = 0; i < chars.size(); ++i)
      if (substituted[i]) out.Lacking.emplace_back(first + i, bytes[k++]);
  }
  return out;
}

std::string JoinRows(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    text += row;
    text.append(LineColumns - row.size(), ' ');
  }
  return std::string(TrimEnd(text));
}

// An 8-bit file holds only the code page's characters: the others, as UTF-8.
std::string MissingIn(DescriptEncoding encoding, const LackingChars& lacking) {
  std::string missing;
  if (encoding != EncodingCp437) return missing;
  for (const auto& [at, bytes] : lacking.Chars) missing += bytes;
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
  const EditorRows rows = RowsOf(lines);
  if (lines.size() > EditorLines) {
    d.Refusal = ReasonTooManyLines;
  } else if (rows.Rows.size() > EditorLines) {
    d.Refusal = ReasonDescriptionTooLong;
  }
  if (d.Refusal) return d;
  d.Text = JoinRows(rows.Rows);
  d.Lacking.For = d.Text;
  for (const auto& [at, bytes] : rows.Lacking) d.Lacking.Chars.emplace_back(static_cast<uint8_t>(at), bytes);
  d.Missing = MissingIn(encoding, d.Lacking);
  if (!d.Missing.empty()) d.Refusal = ReasonNotInCodePage;
  return d;
}

ShellDescription DescriptionOf(const FileEntry& entry, DescriptEncoding encoding) {
  ShellDescription d;
  d.Text = entry.Description.str();
  if (entry.Lacking.Fit(d.Text)) d.Lacking = entry.Lacking;
  d.Missing = MissingIn(encoding, d.Lacking);
  if (!d.Missing.empty()) d.Refusal = ReasonNotInCodePage;
  return d;
}

bool HoldsDescription(const FileEntry& entry, const ShellDescription& description) {
  if (entry.Description.str() != description.Text) return false;
  const bool lacks = entry.Lacking.Fit(description.Text);
  return lacks ? entry.Lacking->Chars == description.Lacking.Chars : description.Lacking.Chars.empty();
}

void GiveDescription(FileEntry& entry, const ShellDescription& description) {
  SetDescription(entry, description.Text);
  entry.Lacking = description.Lacking.Chars.empty() ? LackingChars{} : description.Lacking;
}

std::string TextOfDescription(const FileEntry& entry) {
  const std::string& text = entry.Description.str();
  std::vector<std::string> lacking(text.size());
  if (entry.Lacking.Fit(text))
    for (const auto& [at, bytes] : entry.Lacking->Chars)
      if (at < lacking.size()) lacking[at] = bytes;
  std::vector<std::string> rows;
  for (std::size_t start = 0; start < text.size(); start += LineColumns) {
    const std::string_view row = TrimEnd(std::string_view(text).substr(start, LineColumns));
    std::string utf8;
    for (std::size_t i = 0; i < row.size(); ++i)
      utf8 += lacking[start + i].empty() ? GlyphsToUtf8(row.substr(i, 1)) : lacking[start + i];
    rows.push_back(std::move(utf8));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "\n" : "") + rows[i];
  return out;
}

}  // namespace telvo
