// The program-wide registry of dialog hot keys. Every button and every form
// control registers its key when it is created; nothing is ever removed one
// by one. Only creating a form dialog empties the registry, so a form sees
// exactly the keys of its own controls. Count is one byte: the 256th
// registration since the last emptying wraps it to 0, and the registry then
// reads as empty until it fills again.
#pragma once

#include <array>
#include <cstdint>

#include "screen/keyboard.h"

namespace telvo {

struct HotkeyRegistryRecord {
  std::array<KeyCode, 256> Codes{};
  uint8_t Count = 0;
  KeyCode LastHotkey = 0;
  // Set while a form runs when the key just read belongs to another control
  // of that form; false otherwise.
  bool ForeignHotkey = false;
};

extern HotkeyRegistryRecord HotkeyRegistry;

void RegisterHotkey(KeyCode key);
// True when key is registered; LastHotkey then holds it.
bool IsRegisteredHotkey(KeyCode key);
void ClearHotkeys();

}  // namespace telvo
