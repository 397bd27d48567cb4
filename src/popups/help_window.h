// The three-page key summary that F1 opens from the file panel and the editor.
#pragma once

#include <cstdint>

namespace telvo {

enum HelpPage : uint8_t { HelpPageGlobal = 1, HelpPageEditing = 2, HelpPageClipboard = 3 };

// Shows the help window on `page` and returns when the user closes it; the
// screen under it and the cursor are as before.
void ShowHelp(uint8_t page);

}  // namespace telvo
