// DESCRIPT.ION: a directory's descriptions, one line per described entry.
//
// This folder (src/descript) is the description file: reading and writing it
// (here), its lines (descript_line.h), its encodings (descript_encoding.h),
// a description's layout (description_layout.h), the directory scan
// (directory_scan.h) and the file entries (file_entry.h). It stands on the
// DOS layer and knows nothing of the program's state or of the screen: each
// function takes the entry list it works on, and the list knows its
// directory.
//
// A save starts from the file as it is on disk at that moment, so that what
// another program wrote meanwhile is not lost. It writes the header comment;
// then for each entry with a description (list order) either, when the user
// changed the entry in this session, one line: its name, a blank and the
// description, with a blank in the first column of any of its six 40-column
// lines written as 0xFF and CR, LF and 0x1A written as blanks so that no
// description can cut the file (the entry's other lines go, so that none
// comes back on the next read); or else every line the file has for it, byte
// for byte with its own line end. Then every line that names no listed entry
// (comments, lines of files not listed, other programs' lines), unchanged and
// in its order, except lines of entries the user deleted or renamed; then
// whatever followed a 0x1A, untouched. An empty or blank-only line comes
// back byte for byte after the line that stood before it (after the new line
// of an entry the user changed, where it followed one of that entry's), or
// after the header where none did; a file left with nothing but blank lines
// goes. A line made anew ends as the file's first line does. How a line names its entry, and how its
// description is changed without losing its name's form or other programs' data, is in descript_line.h; a
// file keeps its encoding (descript_encoding.h) and its byte-order mark.
//
// A file is read whole into one buffer that its lines point into, and a save
// writes those views straight to the new file. A file longer than
// DescriptSizeLimit (or of more lines than DescriptLineLimit), or one in
// UTF-16, is not read; nor is a symbolic link (never followed: another user
// of a shared directory could point it at a file of the user's that they
// may not read) or anything but a regular file (never opened: a FIFO would
// wait, some devices act when opened). Its entries are listed without
// descriptions, and a save in its directory is refused with the same words,
// so that nothing in it is lost and nothing is written through it.
//
// Linux file managers read only the lower-case descript.ion. A directory may
// hold several spellings (DESCRIPT.ION beside descript.ion): none of them is
// listed, the lines of all are read (the lower-case file's win), and a save
// writes one descript.ion and only then removes the others. An upper-case
// DESCRIPT.ION alone keeps its name. A save looks only at the spellings the
// scan found and at the two plain ones; one that appears after the scan in
// another spelling is left for the next scan. It checks first that it may
// replace or remove each of them (in a sticky directory another user's is
// not the saver's to remove, nor to merge with a twin, even for root: the
// save stops, and nothing changes). The file
// written keeps its owner only when every file merged into it had that
// owner; else it is the saving user's, no more open to others than the
// strictest of them.
//
// The file always belongs to the directory its entry list was scanned from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "descript/descript_encoding.h"
#include "descript/descript_line.h"
#include "descript/file_entry.h"
#include "dos/text_file.h"

namespace telvo {

inline constexpr char DescriptFileName[] = "DESCRIPT.ION";
inline constexpr char DescriptHeader[] = "; Created with Tinkerman's TELVO Version 3.1";
// A description file longer than this is not read (a million ordinary lines
// are 43 MB): the bytes are counted as they are read. Nor is one of more
// lines than DescriptLineLimit (64 MiB of bare line ends would be 33
// million lines, each of which a save holds for a moment).
inline constexpr std::size_t DescriptSizeLimit = std::size_t{64} << 20;
inline constexpr std::size_t DescriptLineLimit = std::size_t{1} << 21;

// One spelling of the description file as it is on disk.
struct DescriptFileContents {
  std::string Host;  // its host name
  enum State : uint8_t {
    Absent = 0,      // no name there
    NotRegular = 1,  // a directory, a FIFO, a socket or a device: never opened
    Read = 2,        // Image and Lines hold it
    Unreadable = 3,  // a file that cannot be opened
    ReadError = 4,   // its reading failed part way
    TooLarge = 5,    // more than DescriptSizeLimit bytes, or DescriptLineLimit lines
    Utf16 = 6,       // UTF-16, by its mark or its NUL bytes: no text TELVO reads
    Link = 7,        // a symbolic link: never followed
  } Kind = Absent;
  int Errno = 0;  // why it is Unreadable or ReadError
  TextImage Image;
  // Its lines up to the 0x1A that ends the text, as spans of Image.Bytes
  // (the first after the byte-order mark).
  std::vector<TextLineSpan> Lines;
  DetectedEncoding Detected;
  // How the listing found each line, when the file is one the listing read
  // and kept for the save (see DescriptSnapshot): a save parses only the
  // lines whose names it finds among its claims and whose whole line the
  // listing did not parse.
  enum HeadKind : uint8_t {
    HeadBlank = 0,     // blanks only
    HeadComment = 1,   // a comment, not TELVO's header
    HeadHeader = 2,    // TELVO's header
    HeadNamed = 3,     // parsed: a name and a description
    HeadNameOnly = 4,  // parsed: a name only
    HeadUnparsed = 5,  // a name that named no listed entry: the rest not looked at
  };
  std::vector<HeadKind> Heads;  // one a line, or none
  uint16_t ListedAs = 0;        // its place among the files the listing read, from 1 (0: none)

  std::string_view Line(std::size_t i) const;
  std::string_view LineEnd(std::size_t i) const;
  // How its first line ended ("" for none).
  std::string_view FirstLineEnd() const;
  // Whether the name was there: a save checks that it still is, or is not.
  bool Present() const { return Kind != Absent; }
};
// The given spellings (host names) of the description file in the host
// directory hostDir, each read as far as it is a text TELVO reads, in the
// given order but the lower-case one last.
std::vector<DescriptFileContents> ReadDescriptFiles(const std::string& hostDir,
                                                    std::vector<std::string> spellings);
// Attaches the lines of the files read (ReadDescriptFiles) to the list's
// entries: a line that names an entry's host name exactly wins over one that
// names it by the DOS rule only, and among those the last wins. A line whose
// name names no listed entry is not parsed further; each file's Heads note
// what was found, and each entry's ReadFrom the line that gave it its
// description.
void AttachDescriptions(EntryList& list, std::vector<DescriptFileContents>& files);

// The files the listing read, kept in the entry list for its next save,
// which takes each one that is still as it was read (its stamp) instead of
// reading and parsing it again. The first save uses them up: a save writes
// the file anew.
struct DescriptSnapshot {
  std::vector<DescriptFileContents> Files;
};

// How the lines of those files are written back into one: UTF-8 when one
// of them is, code page 437 when one has bytes above 0x7F, else as a new
// file; with a byte-order mark when one had it; new lines with the
// lower-case file's first line end.
DescriptFormat FormatOf(const std::vector<DescriptFileContents>& files);

// What a save writes, from the list and the files as they are on disk when
// saving: the header, then each entry's lines in list order, then the lines
// that describe no listed entry. A line of an entry the user did not change
// comes back as it is, duplicates and all, with its own line end where its
// file's lines end as the new file's do (else with the new file's); an entry
// the user changed gets one line, and its other lines go.
struct DescriptMerge {
  // A piece of the new file: Count lines that follow each other in one of
  // the files the save read (its place among them), from its line First,
  // each with its own end where OwnEnds (its file's lines end as the new
  // file's do; a line without one takes the format's), else with the
  // format's; or, where File is Made, the line made anew Composed[First],
  // whose last EndSize bytes are its own end (none takes the format's).
  struct Piece {
    static constexpr uint32_t Made = 0xFFFFFFFF;
    uint32_t File = Made, First = 0, Count = 1;
    uint16_t EndSize = 0;
    bool OwnEnds = false;
  };
  std::vector<Piece> Pieces;         // the header first
  std::deque<std::string> Composed;  // the lines made anew, each with its end
  std::size_t LineCount = 0;         // the lines of the pieces
  std::size_t Bytes = 0;             // their bytes, ends included
  int EntryLines = 0;                // lines that describe a listed entry
  int BlankLines = 0;                // empty or blank-only lines, kept where they stood
  // What the save changes in an entry, for the entries it changes, in list
  // order: as the file gives it after the save.
  struct EntryAfter {
    int Entry = 0;
    std::optional<std::string> Host;         // its host name, where that changes
    std::optional<std::string> Description;  // where that changes
    bool Cut = false;                        // the line's description goes on past it
  };
  std::vector<EntryAfter> Changes;
};
DescriptMerge MergeDescriptLines(const EntryList& list, const std::vector<DescriptFileContents>& onDisk,
                                 const DescriptFormat& format);
// Each line of the merge of those files in turn: its bytes, and its own end
// ("" where it takes the format's).
void ForEachMergedLine(const DescriptMerge& merge, const std::vector<DescriptFileContents>& onDisk,
                       const std::function<void(std::string_view line, std::string_view end)>& visit);

// How a save ended.
struct SaveResult {
  bool Saved = false;
  // Why not: the words of the message box (WriteErrorText, or the words of
  // a file TELVO does not read), and the failing system call's errno (0 when
  // no call failed).
  std::string_view Message;
  int Errno = 0;
};

// Reads the DESCRIPT.ION of the list's directory (the one it was scanned
// from) into its entries. Answers the words to show when a spelling of it is
// not read ("" for none): its entries stay without descriptions.
std::string_view ReadDescriptions(EntryList& list);
// Whether the list holds nothing but the placeholder of a directory without
// entries: it has no descriptions to save.
bool HoldsOnlyThePlaceholder(const EntryList& list);
// Writes (or, with nothing to keep, deletes) the description file of the
// list's directory from the list. Not saved: the old file is as it was.
SaveResult WriteDescriptionFile(EntryList& list);

}  // namespace telvo
