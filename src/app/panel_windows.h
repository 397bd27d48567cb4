// The windows the file panel opens for its commands: the description editor,
// the clipboard window, about, rename, delete and the drive prompt.
// Each works on AppState.CurrentEntry and returns when its window closes.
#pragma once

#include <cstdint>
#include <string_view>

namespace telvo {

class FileEntry;

void EditDescription(FileEntry& entry);
void ShowClipboard(std::string_view text);
void ShowAbout();
void RenameEntry();
void DeleteEntry();
void ChangeDrive();

}  // namespace telvo
