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
// user deleted or renamed; then whatever followed a 0x1A, untouched. How a
// line names its entry, and how its description is changed without losing
// its name's form or other programs' data, is in descript_line.h; a file
// keeps its encoding (descript_encoding.h), its byte-order mark and its line
// ends.
//
// Linux file managers read only the lower-case descript.ion. A directory may
// hold several spellings (DESCRIPT.ION beside descript.ion): none of them is
// listed, the lines of all are read (the lower-case file's win), and a save
// writes one descript.ion and only then removes the others. An upper-case
// DESCRIPT.ION alone keeps its name.
//
// The file always belongs to the directory its entry list was scanned from.
#pragma once

#include <string>
#include <vector>

#include "store/descript_encoding.h"
#include "store/descript_line.h"
#include "store/file_entry.h"
#include "store/text_file.h"

namespace telvo {

inline constexpr char DescriptFileName[] = "DESCRIPT.ION";
inline constexpr char DescriptHeader[] = "; Created with Tinkerman's TELVO Version 3.1";

// Attaches the lines of a file in the given encoding (its byte-order mark
// removed) to the list's entries (last line of an entry wins).
void AttachDescriptions(EntryList& list, const std::vector<std::string>& lines,
                        DescriptEncoding encoding = EncodingCp437);

// One spelling of the description file as it is on disk.
struct DescriptFileContents {
  std::string Host;                // its host name
  std::vector<std::string> Lines;  // the byte-order mark removed
  DetectedEncoding Detected;
  std::string LineEnd;      // how its first line ended ("" for none)
  std::string PastEndMark;  // from a 0x1A that ends the text on, unread
  unsigned Mode = 0;        // its permission bits
  FileStamp Stamp;          // the file as it was read
  bool ReadError = false;   // reading failed part way: Lines are not all of it
};
// The given spellings (host names) of the description file in the host
// directory hostDir, the lower-case one last; one that is not there gives
// nothing. False when one is there that cannot be read, or whose reading
// failed part way (the others are read all the same).
bool ReadDescriptFiles(const std::string& hostDir, std::vector<std::string> spellings,
                       std::vector<DescriptFileContents>& out);
// How the lines of those files are written back into one: UTF-8 when one
// of them is, code page 437 when one has bytes above 0x7F, else as a new
// file; with a byte-order mark when one had it; with the lower-case file's
// line ends.
DescriptFormat FormatOf(const std::vector<DescriptFileContents>& files);

// What a save writes, from the list and the files as they are on disk when
// saving.
struct DescriptMerge {
  std::vector<std::string> Lines;  // the header first
  int EntryLines = 0;              // lines that describe a listed entry
  // For each entry, in list order: the description the file gives it after
  // the save, its host name, and the characters of that description that
  // code page 437 lacks, and whether the line's description goes on past it.
  std::vector<std::string> Descriptions;
  std::vector<std::string> Hosts;
  std::vector<int> Substitutes;
  std::vector<bool> Cut;
};
DescriptMerge MergeDescriptLines(const EntryList& list, const std::vector<DescriptFileContents>& onDisk,
                                 DescriptEncoding encoding);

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
