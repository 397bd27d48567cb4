// DESCRIPT.ION: a directory's descriptions, one line per described entry.
//
// A save starts from the file as it is on disk at that moment, so that what
// another program wrote meanwhile is not lost. It writes the header comment;
// then for each entry with a description (list order) either, when the user
// changed the entry in this session, its name, a blank and the description,
// with a blank in the first column of any of its six 40-column lines written
// as 0xFF and CR, LF and 0x1A written as blanks so that no description can cut
// the file; or else the file's own line for it, byte for byte. Then every line
// that names no listed entry (comments, lines of files not listed, other
// programs' lines), unchanged and in its order, except lines of entries the
// user deleted or renamed; then whatever followed a 0x1A, untouched.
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
// The name of the listed entry a line speaks for, upper case; empty for a
// line that describes none (a comment, an empty line, a name alone). This
// one function decides which entry a line names, for reading and for the
// merge of a save alike.
std::string DescribedName(const EntryList& list, const DescriptLine& line);
// Attaches the file's lines to the list's entries (last line of a name wins).
void AttachDescriptions(EntryList& list, const std::vector<std::string>& lines);

// What a save writes, from the list and the file's lines as they are on disk
// when saving.
struct DescriptMerge {
  std::vector<std::string> Lines;  // the header first
  int EntryLines = 0;              // lines that describe a listed entry
  // For each entry, in list order: the description the file gives it after
  // the save.
  std::vector<std::string> Descriptions;
};
DescriptMerge MergeDescriptLines(const EntryList& list, const std::vector<std::string>& onDisk);

struct DescriptFileContents {
  std::vector<std::string> Lines;
  std::string PastEndMark;  // from a 0x1A that ends the text on, unread
};
// The file's lines; a missing file has none. False when a file is there that
// cannot be read.
bool ReadDescriptFile(std::string_view name, DescriptFileContents& out);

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
