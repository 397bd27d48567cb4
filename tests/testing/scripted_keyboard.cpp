/*
 * Moves scripted groups of keys into a buffer, one group whenever Idle finds it empty, and WaitKey
 * takes single keys from that buffer, keeping the shift flags of the last key taken.
 */
#include "testing/scripted_keyboard.h"

namespace telvo::testing {

ScriptedKeyboard::ScriptedKeyboard(KeyEvent fallback) : fallback_(fallback) {}

void ScriptedKeyboard::Type(std::initializer_list<KeyEvent> keys) {
  for (const KeyEvent& k : keys) script_.push_back({k});
}

void ScriptedKeyboard::Type(const std::vector<KeyEvent>& keys) {
  for (const KeyEvent& k : keys) script_.push_back({k});
}

void ScriptedKeyboard::TypeAhead(std::initializer_list<KeyEvent> keys) { script_.emplace_back(keys); }

void ScriptedKeyboard::Idle() {
  if (!buffer_.empty()) return;
  if (!script_.empty()) {
    for (const KeyEvent& k : script_.front()) buffer_.push_back(k);
    script_.pop_front();
    return;
  }
  // The count goes up before the comparison, so 64 fallback keys are typed and the 65th request
  // throws.
  if (++fallbacks_ > FallbackLimit) throw KeyScriptExhausted();
  buffer_.push_back(fallback_);
}

KeyEvent ScriptedKeyboard::WaitKey() {
  while (buffer_.empty()) Idle();
  KeyEvent k = buffer_.front();
  buffer_.pop_front();
  flags_ = static_cast<uint8_t>((k.Ctrl ? ShiftFlagCtrl : 0) | (k.Alt ? ShiftFlagAlt : 0));
  return k;
}

}  // namespace telvo::testing
