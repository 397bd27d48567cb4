// The entries of the directory shown and the list that owns them.
//
// Invariants: AppState.TotalSize is the sum of Size over every FileEntry
// that exists (CreateEntry adds, the destructor subtracts). An EntryList
// keeps the directory it was scanned from, so that its description file is
// always the one of that directory, and the lines of that file that no entry
// took (they are written back unchanged after the entries' lines).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/object_list.h"
#include "screen/text/bounded_text.h"
#include "store/descript_encoding.h"

namespace telvo {

inline constexpr char PlaceholderName[] = "No files";

class FileEntry : public Object {
 public:
  ~FileEntry() override;

  BoundedText<12> Name;
  // The name as the file system spells it ("" for the placeholder and for
  // entries made without a scan); Name is its DOS form, or its alias.
  std::string HostName;
  BoundedText<240> Description;
  int64_t Size = 0;
  uint8_t Attr = 0;
  uint32_t Time = 0;
  bool IsDir = false;

  // The line of DESCRIPT.ION this entry's description was read from, with
  // the name and description it gave: while both are unchanged, the line is
  // written back byte for byte (it may be longer than a description, carry
  // another program's data, or characters that code page 437 lacks). A
  // changed description keeps the line's name as it was written and its
  // other programs' data.
  struct Origin {
    bool Known = false;
    std::string Name;
    std::string Description;
    std::string Line;
    DescriptEncoding Encoding = EncodingCp437;  // of the file the line came from
    std::size_t NameStart = 0, NameEnd = 0;     // the name as written, quotes included
    std::string Tail;                           // other programs' bytes
    int Substitutes = 0;                        // characters of Description shown as the substitute glyph
  } ReadFrom;
};

// A line of DESCRIPT.ION that no entry took, with the name it gives as
// written (empty for a comment) and the encoding of its file.
struct KeptLine {
  std::string Name;
  std::string Line;
  DescriptEncoding Encoding = EncodingCp437;
};

class EntryList : public ObjectList<FileEntry> {
 public:
  EntryList() : ObjectList<FileEntry>(1, 1) {}

  std::string Directory;            // DOS path with its trailing backslash
  std::vector<KeptLine> KeptLines;  // in the file's order
  bool Incomplete = false;          // the scan could not list every entry
  bool DescriptUnreadable = false;  // DESCRIPT.ION exists but could not be read
  DescriptFormat Format;            // how the description file is written back
  // The host spellings of DESCRIPT.ION that were read (case twins, lower case
  // last); a save writes one file and then removes the others.
  std::vector<std::string> DescriptFiles;
};

std::unique_ptr<FileEntry> CreateEntry(std::string_view name, int64_t size, uint8_t attr, uint32_t time);
const BoundedText<240>& GetDescription(const FileEntry& entry);
void SetDescription(FileEntry& entry, std::string_view text);
// The 12-column form of a name: 8 columns of name, a blank, 3 of extension.
std::string DisplayName(std::string_view name);

}  // namespace telvo
