// The one place that puts every program-wide record of TELVO back at its
// start values, so that each test starts as the program does. A record added
// to TELVO is added here, and every fixture gets it.
#pragma once

namespace telvo::testing {

// AppState (entries, insert mode, clipboard, the last ASCII code and page,
// the description lines), the store's hooks, the video state, the cursor and
// window stacks, the window settings, the hot-key registry, the dialog
// colours, the message-box settings, the last key's mouse event and text,
// the termination state and the error report's record, the code page, the
// drive table read again from TELVO_DRIVES (with the directory listings it
// keeps) and the free-memory probe.
//
// What else lives as long as the process is no record of the program's and
// is left alone: the installed display and keyboard (each fixture installs
// its own), the running file panel and the live button bars (their scopes
// set and clear them), tables worked out from what does not change (the
// code page's glyphs, the screen's interned characters), the random names
// of a save's temporary files and the name of the one being written (a
// save clears it), and the terminal session of the terminal layer.
void ResetProgramRecords();

}  // namespace telvo::testing
