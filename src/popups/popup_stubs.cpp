// Windows that TELVO does not have yet: each key that opens one already
// reaches its operation, which shows nothing until the window exists. Remove
// an operation from this file when its real window is added.
#include "popups/ascii_tables.h"
#include "popups/help_window.h"

namespace telvo {

void ShowHelp(uint8_t /*page*/) {}
int16_t PickAsciiChar(uint8_t& /*last*/) { return -1; }
void ShowAsciiList(uint8_t& /*page*/) {}

}  // namespace telvo
