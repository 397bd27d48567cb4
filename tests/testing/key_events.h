// Key events for scripted keyboards: the character, scan code and Ctrl/Alt
// state a PC keyboard gives for each key TELVO uses, so that a test types
// "Tab" or "Alt+X" by its key code and ReadKey hands that code back.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "screen/keyboard.h"
#include "screen/keyboard_services.h"

namespace telvo::testing {

// The event whose ReadKey result is key: for the five keys of TELVO's own
// codes the BIOS key with the Ctrl or Alt state that produces them, for Ctrl
// letters the control character with Ctrl held, for Alt letters and digits
// the scan code with Alt held, for other keys without a character the scan
// code alone, and for characters the character.
KeyEvent Key(KeyCode key);
// One event per key.
std::vector<KeyEvent> Keys(std::initializer_list<KeyCode> keys);
// One event per character of text (code-page-437 bytes).
std::vector<KeyEvent> TextKeys(std::string_view text);
// One event per character of UTF-8 text, as a terminal types it: printable
// ASCII as its key, any other character (a grapheme cluster) as KeyText's.
std::vector<KeyEvent> Utf8Keys(std::string_view utf8);

}  // namespace telvo::testing
