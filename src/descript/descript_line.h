// One line of a description file: which entry it names, its description,
// and the bytes of other programs it carries.
//
// A line is a name, blanks, and a description. The name is written bare (up
// to the first blank) or, as the Linux file managers write names that hold
// blanks, between double quotes. From a 0x04 byte after the name on, the
// bytes belong to other programs (4DOS keeps its data there): they are no
// part of the description and go back to the end of the line when the
// description changes.
//
// Only the first 255 characters of a line count, but a name longer than 12
// characters takes no room from its description: the line is read as far as
// it would be if its name had 12. The description loses its blanks at both
// ends and what does not fit in its six lines of 40 columns. In an 8-bit
// file, 0xFF at the start of one of the six lines is a blank. In a UTF-8
// file every U+00A0 ends its line, as the Linux file managers break a
// comment's lines: the text after it starts the next of the six.
//
// A line names an entry by the entry's host name, exactly as the file system
// spells it; only a line that names no entry's host name falls back to the
// DOS name, with the case of a to z ignored, and a name longer than 12
// characters never matches by its first 12.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "descript/descript_encoding.h"
#include "descript/file_entry.h"

namespace telvo {

enum DescriptLineKind : uint8_t {
  LineEmpty = 0,     // blanks only
  LineComment = 1,   // first character ";"
  LineNameOnly = 2,  // a name without a description: attaches nothing
  LineNamed = 3,     // a name and a description
};

struct DescriptLine {
  DescriptLineKind Kind = LineEmpty;
  std::string Name;  // as written, without its quotes: the file's bytes
  bool Quoted = false;
  std::string Text;                        // the description as TELVO holds it (description_layout.h)
  bool Cut = false;                        // the line's description goes on past Text
  std::string Tail;                        // other programs' bytes, from the 0x04 on ("" for none)
  std::size_t NameStart = 0, NameEnd = 0;  // the name in the line, quotes included
};

inline constexpr char OtherProgramsMark = 0x04;

// The start of a line, as far as it says which entry the line names: a
// comment, blanks only, or a name (where ParseDescriptLine finds it), the
// description not yet looked at. Kind is LineEmpty, LineComment or, for a
// line with a name, LineNamed (which the whole line may still prove only
// LineNameOnly).
struct DescriptLineHead {
  DescriptLineKind Kind = LineEmpty;
  std::string_view Name;  // a view into the line, without quotes
};
DescriptLineHead ReadLineHead(std::string_view raw);

// One line of a file in the given encoding (the byte-order mark removed).
DescriptLine ParseDescriptLine(std::string_view raw, DescriptEncoding encoding = EncodingCp437);
// The same into out, whose strings keep their storage: a loop over many
// lines allocates nothing for most of them.
void ParseDescriptLine(std::string_view raw, DescriptEncoding encoding, DescriptLine& out);
// A description's characters as a file of the encoding keeps them. CR, LF,
// 0x1A, which would cut the file, and 0x04, which would hide the rest from
// TELVO, are blanks, and in an 8-bit file so are the characters whose bytes
// they are; in a UTF-8 file U+00A0 is a blank, since it breaks lines there.
// The editor shows a typed character so at once.
std::string AsStored(std::string_view text, DescriptEncoding encoding);
// The description with each character the active code page lacks replaced
// by the substitute glyph, each on the line it stood on: what an 8-bit file
// gives back.
std::string SubstituteLacking(std::string_view description);
// A description as it is written after the name and the blank, its
// characters AsStored. In an 8-bit file each line but the last is 40 bytes,
// and a blank at the start of one of them is 0xFF. In a UTF-8 file the lines
// are written as the Linux file managers write a comment's lines: each that
// another follows ends in U+00A0 in place of its trailing blanks, and the
// blanks that start the first line go.
std::string EncodeDescription(std::string_view description, DescriptEncoding encoding = EncodingCp437);
// A line that names no entry moved into a file of the other encoding: its
// characters the same there, a 0xFF in an 8-bit line's description the
// blank TELVO shows for it.
std::string MovedLine(std::string_view raw, DescriptEncoding from, DescriptEncoding to);

// A host name as a file of the encoding writes it. Host names are UTF-8
// where they are valid UTF-8; in an 8-bit file each of their characters is
// its byte of the active code page, and a name with a character the code
// page lacks has no form (none). A host name that is no UTF-8 is its bytes
// in an 8-bit file and has no form in a UTF-8 one.
std::optional<std::string> HostNameInFile(std::string_view hostName, DescriptEncoding encoding);
// The name a new line gives an entry: its host name when that differs from
// its DOS name (long, lower case, not 8.3), in the file's encoding, between
// double quotes when it holds a blank or begins with ";"; its DOS name where
// the host name cannot be written so that it reads back (no form in the
// file's encoding, a quote with a blank, a line break, a 0x04).
std::string LineNameFor(std::string_view dosName, std::string_view hostName, DescriptEncoding encoding);

// What a save writes for an entry with a description.
struct EntryLineParts {
  std::string_view DosName, HostName;  // the entry's names now
  std::string_view Description;
  bool DescriptionChanged = true;  // since the file gave it the description
  bool Renamed = false;            // the previous line names the entry's old name
  // The entry's line in the file (before a rename, the line of its old
  // name), in the encoding of its own file; none for none.
  std::optional<std::string_view> Previous;
  DescriptEncoding PreviousEncoding = EncodingCp437;
};
// An unchanged line comes back byte for byte (moved into a file of the other
// encoding, its bytes above 0x7F as the same characters there), behind the
// entry's new name after a rename. A changed description keeps the form its
// line's name had, its very bytes, and the other programs' data. A new line
// gets the name of LineNameFor.
std::string ComposeEntryLine(const EntryLineParts& parts, DescriptEncoding encoding);
// True while the entry's description is the start of a longer one from its
// line (another program wrote more than 240 columns): a change to it keeps
// only what TELVO shows.
bool HoldsCutDescription(const FileEntry& entry);

// Names to ids, the first id given a name keeping it: a table with open
// addressing that looks at the names where they are and copies none, so the
// names must outlive it (the entries' own strings do).
class NameTable {
 public:
  // Room for n names without growing.
  void Reserve(std::size_t n);
  // False when the name already has an id.
  bool Add(std::string_view name, int id);
  // The id of name, or -1.
  int Find(std::string_view name) const;
  // The same with the name's Hash, for a caller that asks several tables.
  int Find(std::string_view name, std::size_t hash) const;
  static std::size_t Hash(std::string_view name);

 private:
  static constexpr int FreeSlot = -1;
  struct Slot {  // 16 bytes: a table for a full directory is half a megabyte
    const char* Data = nullptr;
    uint32_t Size : 24 = 0;  // names are at most 255 bytes
    uint32_t Tag : 8 = 0;    // 8 bits of the name's hash: most names that differ are told apart here
    int32_t Id = FreeSlot;
    std::string_view Name() const { return {Data, Size}; }
  };
  static uint32_t TagOf(std::size_t hash) { return static_cast<uint32_t>(hash >> 56); }
  std::size_t Home(std::size_t hash) const { return hash & (slots_.size() - 1); }
  void Grow(std::size_t size);
  void Place(const Slot& slot);

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

// Finds which entry a line names, as the reader matches them: a host name
// exactly, any entry's, before a DOS name with the case ignored. Like a
// NameTable it keeps no copies of the names it is given.
class EntryNameIndex {
 public:
  EntryNameIndex() = default;
  // Every entry of the list by its HostName and Name, with its index as id;
  // the list must not change while the index is used.
  explicit EntryNameIndex(const EntryList& list);
  // Whether no two entries given (by the list, or AddHost) had the same
  // host name.
  bool UniqueHosts() const { return uniqueHosts_; }
  // The list's DOS names, with room for n host names given one by one
  // (AddHost), for a list whose host names are about to change.
  EntryNameIndex(const EntryList& list, std::size_t n);
  // Entry id's host name now; the name must outlive the index. False when
  // another id has that host name already.
  bool AddHost(std::string_view hostName, int id) {
    const bool added = hostName.empty() || byHost_.Add(hostName, id);
    uniqueHosts_ = uniqueHosts_ && added;
    return added;
  }
  // Room for n entries without growing.
  void Reserve(std::size_t n);
  // The first id given a name keeps it.
  void Add(std::string_view dosName, std::string_view hostName, int id);
  // The id of the entry name names, or -1.
  int Find(std::string_view name) const { return Match(name).Id; }
  // The same for a name as a file of the encoding holds it: an 8-bit file's
  // name in its code page, and where that names no entry, its bytes.
  int Find(std::string_view name, DescriptEncoding encoding) const { return Match(name, encoding).Id; }
  // The same, and whether the name is the host name given with that id
  // (else it matched only by the DOS rule).
  struct NameMatch {
    int Id = -1;
    bool ByHost = false;
  };
  NameMatch Match(std::string_view name) const;
  NameMatch Match(std::string_view name, DescriptEncoding encoding) const;

 private:
  NameTable byHost_;
  const EntryList* list_ = nullptr;
  std::vector<std::pair<std::string_view, int>> dosNames_;  // after the list's
  mutable NameTable byDos_;                                 // made at its first use
  mutable bool dosBuilt_ = false;
  bool uniqueHosts_ = true;
};

}  // namespace telvo
