// DESCRIPT.ION: a directory's descriptions, one line per described entry.
//
// The file's lines, as TELVO writes them: the header comment, then for each
// entry with a description (list order) its name, a blank and the
// description, with a blank in the first column of any of its six 40-column
// lines written as 0xFF, and CR, LF and 0x1A written as blanks so that no
// description can cut the file. Then every line that no listed entry took
// (comments, lines of files not listed, other programs' lines), unchanged and
// in their old order. An entry whose description is unchanged since it was
// read gets its old line back byte for byte.
//
// The file always belongs to the directory its entry list was scanned from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_entry.h"

namespace telvo {

inline constexpr char DescriptFileName[] = "DESCRIPT.ION";
inline constexpr char DescriptHeader[] = "; Created with Tinkerman's TELVO Version 3.1";

enum DescriptLineKind : uint8_t {
  LineEmpty = 0,     // blanks only
  LineComment = 1,   // first character ";"
  LineNameOnly = 2,  // a name without a description: attaches nothing
  LineNamed = 3,     // a name and a description
};

struct DescriptLine {
  DescriptLineKind Kind = LineEmpty;
  std::string Name;  // upper case, at most 12 characters
  std::string Text;  // the description, at most 240 characters
};

// One line as the reader sees it (only its first 255 characters count).
DescriptLine ParseDescriptLine(std::string_view raw);
// A description as it is written after the name and the blank.
std::string EncodeDescription(std::string_view description);
// Attaches the file's lines to the list's entries (last line of a name wins)
// and keeps the lines that no entry took.
void AttachDescriptions(EntryList& list, const std::vector<std::string>& lines);
// The lines a save writes, header first; entryLines counts the entries' lines.
std::vector<std::string> ComposeDescriptLines(const EntryList& list, int& entryLines);

// Reads the DESCRIPT.ION of AppState.EntryList's directory into its entries.
void ReadDescriptions();
// Writes (or, with nothing to keep, deletes) that file. False when the save
// failed; then the old file is as it was and AppState.Modified still set.
bool WriteDescriptions();
// WriteDescriptions, and on a failure the "Error writing DESCRIPT.ION" box.
bool SaveDescriptions();
// Before leaving unsaved descriptions: true when the caller may go on.
bool AskToSave();

}  // namespace telvo
