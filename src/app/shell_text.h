// Descriptions as TELVO's shell commands take and give them: UTF-8 text,
// one editor line a line. A description is six editor lines of 40 columns;
// a line break in the text starts the next editor line, a line wider than 40
// columns goes on in the next one (its 41st column is the next line's
// first), and what is given back is each editor line without its trailing
// blanks, empty trailing lines left out.
//
// This is the one place where that text meets the way a FileEntry holds its
// description: UTF-8 laid out in six lines of 40 columns
// (description_layout.h).
#pragma once

#include <string>
#include <string_view>

#include "descript/descript_encoding.h"
#include "descript/file_entry.h"
#include "dos/failure_reason.h"

namespace telvo {

// A description ready to be given to an entry, or why it cannot be.
struct ShellDescription {
  int Refusal = ReasonNone;
  std::string Missing;  // ReasonNotInCodePage: the characters the code page lacks, as UTF-8
  std::string Text;     // as FileEntry::Description holds it
};

// The description that a command line's UTF-8 text makes, for a description
// file of the encoding: refused when it has more than six lines, is wider
// than 240 columns, is no UTF-8, or (for an 8-bit file) holds a character
// the code page lacks.
ShellDescription DescriptionFromText(std::string_view utf8, DescriptEncoding encoding);
// The entry's description carried to a file of the encoding (a move or a
// copy): refused where an 8-bit file cannot hold one of its characters.
ShellDescription DescriptionOf(const FileEntry& entry, DescriptEncoding encoding);
// Whether the entry holds that description already.
bool HoldsDescription(const FileEntry& entry, const ShellDescription& description);
void GiveDescription(FileEntry& entry, const ShellDescription& description);
// The entry's description as UTF-8 editor lines joined by '\n' (no '\n' at
// the end); "" for none. The screen's glyph stands for a control byte.
std::string TextOfDescription(const FileEntry& entry);

}  // namespace telvo
