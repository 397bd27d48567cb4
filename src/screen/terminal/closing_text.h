// The closing screen as text for the user's normal screen: after the terminal
// is restored, the image the program leaves on its display is written as rows
// of coloured text, and the cursor is put where the program left it, so that
// the shell's prompt follows the image.
#pragma once

#include <string>

#include "screen/display_services.h"
#include "screen/terminal/colours.h"

namespace telvo {

// Every row of the display's screen, then the cursor moved back up to the
// display's cursor. Attribute 0x07 is written in the terminal's own default
// colours, so the image's blank rows blend with the user's terminal; blanks
// at the end of a row are left out. Rows are cut to the terminal's width so
// that none wraps.
std::string ClosingScreenText(const DisplayServices& display, ColourMode mode, int terminalColumns = 80);

}  // namespace telvo
