// Windows that TELVO does not have yet: each command key already reaches its
// operation, which shows nothing until its window exists. Remove an operation
// from this file when its real window is added.
#include "app/panel_windows.h"

namespace telvo {

void ShowAbout() {}
void RenameEntry() {}
void DeleteEntry() {}
void ChangeDrive() {}

}  // namespace telvo
