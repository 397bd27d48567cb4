// Listing a directory into AppState.EntryList and moving between directories.
//
// The list holds sub-directories first, then files, each in the order the
// file system returns them; it is never sorted. "." is never listed, ".."
// is, DESCRIPT.ION never is. A list that cannot hold every entry (more than
// 16,380, or memory short when the scan begins) lists what it can and tells
// the user once; the description lines of the entries left out survive the
// next save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace telvo {

inline constexpr int64_t LowMemoryThreshold = 32767;

// Builds a new AppState.EntryList from path (the old one is destroyed),
// attaches the descriptions of path's DESCRIPT.ION and clears Modified.
void ScanDirectory(std::string_view path);
// Scans path again and puts the file panel on ReselectName's entry (or item 1).
void ReloadDirectory(std::string_view path);
// Into the directory under the cursor ("..": the parent); nothing happens
// when its path would be longer than CurrentPath can hold.
void EnterSelected();
// Up to the parent, with the cursor on the directory just left.
void GoToParent();
// The DOS path of name in the directory listed: renames and deletes of
// entries go there even when the process could not enter that directory.
std::string ListedPath(std::string_view name);

}  // namespace telvo
