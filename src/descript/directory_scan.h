// Listing a directory into an entry list, with the descriptions of its
// DESCRIPT.ION.
//
// The list holds sub-directories first, then files, each in the order the
// file system returns them; it is never sorted. "." is never listed, ".."
// is, DESCRIPT.ION never is. A list that cannot hold every entry (more than
// 16,380, or memory short when the scan begins) lists what it can and says
// so once; the description lines of the entries left out survive the next
// save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "descript/file_entry.h"

namespace telvo {

inline constexpr int64_t LowMemoryThreshold = 32767;

// Lists path into list, a new one (path is its directory from now on), and
// attaches the descriptions of its DESCRIPT.ION; a directory without
// entries gets the placeholder. Answers what to tell the user, in the order
// to tell it, each for a red message box: a directory that cannot be read
// or a list that is incomplete, then a description file that is not read.
std::vector<std::string> ScanEntries(EntryList& list, std::string_view path);

}  // namespace telvo
