/*
 * Keeps hot keys in one global table in registration order; a lookup scans the first Count
 * entries, and a miss leaves LastHotkey as it was.
 */
#include "ui/dialogs/hotkeys.h"

namespace telvo {

HotkeyRegistryRecord HotkeyRegistry;

void RegisterHotkey(KeyCode key) {
  HotkeyRegistry.Codes[HotkeyRegistry.Count] = key;
  ++HotkeyRegistry.Count;  // wraps to 0 after the 256th code
}

bool IsRegisteredHotkey(KeyCode key) {
  for (int i = 0; i < HotkeyRegistry.Count; ++i) {
    if (HotkeyRegistry.Codes[static_cast<std::size_t>(i)] == key) {
      HotkeyRegistry.LastHotkey = key;
      return true;
    }
  }
  return false;
}

void ClearHotkeys() {
  HotkeyRegistry.Codes.fill(0);
  HotkeyRegistry.Count = 0;
}

}  // namespace telvo
