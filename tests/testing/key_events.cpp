/*
 * Turns key codes and text into the events a scripted keyboard plays. Key does the mapping, first
 * by a switch for keys whose event cannot be worked out from the code, then by the code's low and
 * high byte. The other functions build their lists on it, and Utf8Keys passes what is not
 * printable ASCII to TextKey.
 */
#include "testing/key_events.h"

#include "text/unicode.h"

namespace telvo::testing {
namespace {

// Scan codes of the keys that carry a character, where the test keyboard
// knows them; 0 elsewhere (ReadKey looks only at the character then).
uint8_t ScanOf(uint8_t ch) {
  switch (ch) {
    case 0x0D:
      return 0x1C;
    case 0x1B:
      return 0x01;
    case 0x20:
      return 0x39;
    case 0x08:
      return 0x0E;
    case 0x09:
      return 0x0F;
    default:
      return 0;
  }
}

}  // namespace

KeyEvent Key(KeyCode key) {
  switch (key) {
    case KeyTab:
      return KeyEvent{0x09, 0x0F};
    case KeyCtrlI:
      return KeyEvent{0x09, 0x17, true};
    case KeyAltSpace:
      return KeyEvent{0x20, 0x39, false, true};
    case KeyBackspace:
      return KeyEvent{0x08, 0x0E};
    case KeyCtrlH:
      return KeyEvent{0x08, 0x23, true};
    case KeyCtrlBackspace:
      return KeyEvent{0x7F, 0x0E, true};
    case KeyCtrlM:
      return KeyEvent{0x0D, 0x32, true};
    case KeyEnter:
      return KeyEvent{0x0D, 0x1C};
    case KeyEsc:
      return KeyEvent{0x1B, 0x01};
    case KeyCtrlPgDn:
    case KeyCtrlPgUp:
      return KeyEvent{0, static_cast<uint8_t>(key >> 8), true};
    default:
      break;
  }
  uint8_t low = key & 0xFF, high = key >> 8;
  if (high == 0) {
    // Tab, Backspace and Enter also lie in this range, but the switch has already returned them
    // without Ctrl.
    bool ctrl = low >= 0x01 && low <= 0x1A;
    return KeyEvent{low, ScanOf(low), ctrl};
  }
  return KeyEvent{0, high, false, AltLetter(key) != 0 || key == KeyAltF9};
}

std::vector<KeyEvent> Keys(std::initializer_list<KeyCode> keys) {
  std::vector<KeyEvent> out;
  for (KeyCode k : keys) out.push_back(Key(k));
  return out;
}

std::vector<KeyEvent> TextKeys(std::string_view text) {
  std::vector<KeyEvent> out;
  for (char c : text) out.push_back(Key(static_cast<uint8_t>(c)));
  return out;
}

std::vector<KeyEvent> Utf8Keys(std::string_view utf8) {
  std::vector<KeyEvent> out;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t n = GraphemeLength(utf8.substr(at));
    const auto c = static_cast<unsigned char>(utf8[at]);
    // An ASCII letter followed by a combining accent has n above 1, so the whole cluster goes out
    // as one text event; control bytes and 0x7F go that way too.
    out.push_back(n == 1 && c >= 0x20 && c < 0x7F ? Key(c) : TextKey(std::string(utf8.substr(at, n))));
    at += n;
  }
  return out;
}

}  // namespace telvo::testing
