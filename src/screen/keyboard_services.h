// The keyboard services: where TELVO's keys come from. Keys arrive as the
// PC keyboard BIOS gives them (a character, 0 for keys without one, and a
// scan code) with the Ctrl and Alt state; ReadKey turns them into
// key codes. The scripted keyboard here feeds tests; the terminal platform
// decodes a real terminal's bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace telvo {

struct KeyEvent {
  uint8_t Char = 0;
  uint8_t Scan = 0;
  bool Ctrl = false;
  bool Alt = false;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Bits of the BIOS keyboard flag byte (0040:0017).
inline constexpr uint8_t ShiftFlagCtrl = 0x04;
inline constexpr uint8_t ShiftFlagAlt = 0x08;

class KeyboardServices {
 public:
  virtual ~KeyboardServices() = default;
  // Takes the next key, waiting for one (keyboard BIOS AH=00h).
  virtual KeyEvent WaitKey() = 0;
  // Whether a key waits, without taking it (AH=01h).
  virtual bool KeyWaiting() = 0;
  // The flag byte: Ctrl and Alt as they are now, i.e. as the last key taken had them.
  virtual uint8_t ShiftFlags() const = 0;
  // Empties the type-ahead buffer.
  virtual void FlushTypeAhead() = 0;
  // Gives idle time away while TELVO waits for a key (DOS interrupt 28h).
  virtual void Idle() {}
};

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

}  // namespace telvo
