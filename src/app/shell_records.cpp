/*
 * Turns a file name and its description into one TAB-separated line and back. Only the text is
 * escaped, so a name has to pass FitsInRecord to survive the round trip.
 */
#include "app/shell_records.h"

namespace telvo {

std::string EscapeRecordText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::string UnescapeRecordText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // Both characters of a pair are consumed together, so \\n gives a backslash and an n, not a
    // line break. A backslash at the very end is kept.
    if (text[i] == '\\' && (next == 'n' || next == '\\')) {
      out += next == 'n' ? '\n' : '\\';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string FormatRecord(std::string_view file, std::string_view text) {
  std::string line(file);
  line += '\t';
  line += EscapeRecordText(text);
  line += '\n';
  return line;
}

std::optional<ShellRecord> ParseRecord(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The first TAB ends the name; later ones belong to the text.
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  return ShellRecord{std::string(line.substr(0, tab)), UnescapeRecordText(line.substr(tab + 1))};
}

bool FitsInRecord(std::string_view name) { return name.find_first_of("\t\n\r") == std::string_view::npos; }

}  // namespace telvo
