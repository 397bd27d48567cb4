// The closing screen as text for the user's normal screen: after the terminal
// is restored, the normal screen is cleared and the image the program leaves
// on its display is written from the top-left corner as rows of coloured
// text, and the cursor is put where the program left it, so that the shell's
// prompt follows the image.
#pragma once

#include <string>

#include "screen/display_services.h"
#include "screen/terminal/colours.h"

namespace telvo {

// The clear, every row of the display's screen, then the cursor moved back up
// to the display's cursor. Every cell up to a row's last mark shows in the
// image's own colours, blanks included, so the picture is the same on a light
// or a dark terminal; what follows a row's last mark (blanks on a black
// background), and the rows below the image, keep the terminal's default
// colours, which the shell's prompt then uses. Rows are cut to the
// terminal's width so that none wraps.
std::string ClosingScreenText(const DisplayServices& display, ColourMode mode, int terminalColumns = 80);

// Clears the user's normal screen in its default colours and homes the
// cursor: the closing image and the error report each stand alone on it.
inline constexpr const char* ClearNormalScreen = "\x1b[0m\x1b[H\x1b[2J";

}  // namespace telvo
