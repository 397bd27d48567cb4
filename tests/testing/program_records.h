// The one place that puts every program-wide record of TELVO back at its
// start values, so that each test starts as the program does. A record added
// to TELVO is added here, and every fixture gets it.
#pragma once

namespace telvo::testing {

// AppState (entries, insert mode, clipboard, the last ASCII code and page,
// the description lines), the store's hooks, the video state, the cursor and
// window stacks, the window settings, the hot-key registry, the dialog
// colours, the message-box settings, the termination state and the last typed text.
void ResetProgramRecords();

}  // namespace telvo::testing
