// A keyboard for tests: keys typed from a script, then a fallback key, then
// a failure, so that no modal loop under test can hang.
#pragma once

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "screen/keyboard_services.h"

namespace telvo::testing {

// Thrown when a test's key script and its fallback keys are used up, so that a
// modal loop that never ends fails the test instead of hanging it.
class KeyScriptExhausted : public std::runtime_error {
 public:
  KeyScriptExhausted() : std::runtime_error("key script exhausted") {}
};

// A keyboard for tests. The script is a list of groups of keys; a group is
// "typed" when TELVO is idle with an empty type-ahead buffer, so keys of one
// group are type-ahead that a flush discards, and later groups are not. When
// the script is used up, the fallback key is typed, at most FallbackLimit
// times; after that the keyboard throws KeyScriptExhausted.
class ScriptedKeyboard : public KeyboardServices {
 public:
  static constexpr int FallbackLimit = 64;

  explicit ScriptedKeyboard(KeyEvent fallback = KeyEvent{0x1B, 0x01});

  // Each key its own group (typed one at a time, as the program asks).
  void Type(std::initializer_list<KeyEvent> keys);
  void Type(const std::vector<KeyEvent>& keys);
  // All keys in one group: type-ahead.
  void TypeAhead(std::initializer_list<KeyEvent> keys);

  KeyEvent WaitKey() override;
  bool KeyWaiting() override { return !buffer_.empty(); }
  uint8_t ShiftFlags() const override { return flags_; }
  void FlushTypeAhead() override { buffer_.clear(); }
  void Idle() override;

  bool ScriptDone() const { return script_.empty() && buffer_.empty(); }
  int FallbacksUsed() const { return fallbacks_; }

 private:
  std::deque<std::vector<KeyEvent>> script_;
  std::deque<KeyEvent> buffer_;
  KeyEvent fallback_;
  int fallbacks_ = 0;
  uint8_t flags_ = 0;
};

}  // namespace telvo::testing
