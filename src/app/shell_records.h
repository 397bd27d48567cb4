// The records of TELVO's shell commands: one line FILE<TAB>TEXT a file, as
// `telvo list` and `telvo get FILE...` write them and `telvo set --from`
// reads them. In TEXT a line break of the description is written "\n" and a
// backslash "\\"; any other backslash stands for itself. A name that holds a
// TAB or a line break cannot stand in a record.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telvo {

struct ShellRecord {
  std::string File;
  std::string Text;  // with its line breaks
};

std::string EscapeRecordText(std::string_view text);
std::string UnescapeRecordText(std::string_view text);
// file and text as one record line, '\n' ended.
std::string FormatRecord(std::string_view file, std::string_view text);
// One line of a record list (without its line end; a CR before it is
// dropped): none when it has no TAB.
std::optional<ShellRecord> ParseRecord(std::string_view line);
bool FitsInRecord(std::string_view name);

}  // namespace telvo
