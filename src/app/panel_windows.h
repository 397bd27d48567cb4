// The windows the file panel opens for its commands: about, rename, delete
// and the drive prompt (the editor and the clipboard window are the editor's).
// Each works on AppState.CurrentEntry and returns when its window closes.
#pragma once

#include <cstdint>
#include <string_view>

namespace telvo {

void ShowAbout();
void RenameEntry();
void DeleteEntry();
void ChangeDrive();

}  // namespace telvo
