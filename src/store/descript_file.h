// DESCRIPT.ION: a directory's descriptions, one line per described entry.
//
// The file's lines, as TELVO writes them: the header comment, then for each
// entry with a description (list order) its name, a blank and the
// description, with a blank in the first column of any of its six 40-column
// lines written as 0xFF, and CR, LF and 0x1A written as blanks so that no
// description can cut the file. Then every line that no listed entry took
// (comments, lines of files not listed, other programs' lines), unchanged and
// in their old order. An entry whose description is unchanged since it was
// read gets its old line back byte for byte. The line format, the names and
// the encodings are those of descript_line.h and descript_encoding.h; a file
// keeps its encoding, its byte-order mark and its line ends.
//
// Linux file managers read only the lower-case descript.ion. A directory may
// hold several spellings (DESCRIPT.ION beside descript.ion): none of them is
// listed, the lines of all are read (the lower-case file's win), and a save
// writes one descript.ion and then removes the others. An upper-case
// DESCRIPT.ION alone keeps its name.
//
// The file always belongs to the directory its entry list was scanned from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/descript_line.h"
#include "store/file_entry.h"

namespace telvo {

inline constexpr char DescriptFileName[] = "DESCRIPT.ION";
inline constexpr char DescriptHeader[] = "; Created with Tinkerman's TELVO Version 3.1";

// Attaches the lines of a file in the given encoding (its byte-order mark
// removed) to the list's entries (last line of an entry wins) and keeps the
// lines that no entry took.
void AttachDescriptions(EntryList& list, const std::vector<std::string>& lines,
                        DescriptEncoding encoding = EncodingCp437);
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
