// The three ready-made message boxes: a line of text and OK, OK/Cancel or
// Yes/No/Cancel, all titled "Information". A text is UTF-8 (a name in it
// shows as it is); one with a line break shows what follows it (an error's
// reason) on a second line under the first. Each box is modal and complete: it
// saves the screen and the cursor, runs, and gives both back before it
// returns, so the caller's screen is unchanged.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/answers.h"

namespace telvo {

struct MessageBoxSettingsRecord {
  uint8_t Column = 15;  // left frame column when not centred horizontally
  uint8_t Row = 8;      // top frame row when not centred vertically
  uint8_t Width = 52;   // the frame spans left .. left + Width
  uint8_t Height = 8;   // the frame spans top .. top + Height
  uint8_t FrameStyle = 4;
  bool CenterHorizontally = false;
  bool CenterVertically = true;
  bool KeepColors = false;  // false: each box sets the dialog colours from its red argument
};

extern MessageBoxSettingsRecord MessageBoxSettings;

// Start-up step after InitDialogToolkit.
void InitMessageBoxSettings();

// The widest line, in columns, that a message box shows whole.
int MessageLineRoom();

// red draws the box on the red scheme, otherwise on the magenta one.
void InfoBox(std::string_view text, bool red);
// True only when OK was chosen.
bool ConfirmBox(std::string_view text, bool red);
// 1 Yes, 2 No, 3 Cancel.
uint8_t YesNoCancelBox(std::string_view text, bool red);

}  // namespace telvo
