// The directory TELVO shows: scanning it into AppState.EntryList, moving
// between directories, and saving its descriptions. The file layers below
// take the list and its directory; these keep AppState's fields in step
// (CurrentPath, CurrentEntry, ReselectName, Modified) and tell the user
// through StoreHooks.
#pragma once

#include <string>
#include <string_view>

#include "descript/descript_file.h"

namespace telvo {

// Builds a new AppState.EntryList from path (the old one is destroyed
// first), attaches the descriptions of path's DESCRIPT.ION, clears Modified,
// then tells what the scan found.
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

// Writes (or, with nothing to keep, deletes) the description file of
// AppState.EntryList. Saved: Modified is cleared; not saved: the old file is
// as it was and Modified still set.
SaveResult WriteDescriptionFile();
bool WriteDescriptions();  // WriteDescriptionFile().Saved
// WriteDescriptionFile, and on a failure its message box.
bool SaveDescriptions();

}  // namespace telvo
