// The keyboard services: where TELVO's keys come from. Keys arrive as the
// PC keyboard BIOS gives them (a character, 0 for keys without one, and a
// scan code) with the Ctrl and Alt state; ReadKey turns them into
// key codes. The terminal platform decodes a real terminal's bytes; tests
// type from a script.
#pragma once

#include <cstdint>
#include <string>

namespace telvo {

// What the mouse did, where the terminal reports it. A mouse event travels
// as a key whose scan code is MouseScan (and character 0), so that it queues
// with the keys in their order; ReadKey gives it as KeyMouse and keeps the
// event for LastMouse (screen/keyboard.h).
enum MouseAction : uint8_t {
  MousePress = 0,
  MouseRelease = 1,
  MouseDrag = 2,  // moved with a button held
  MouseWheelUp = 3,
  MouseWheelDown = 4,
};

struct MouseEvent {
  MouseAction Action = MousePress;
  uint8_t Button = 0;  // 0 left, 1 middle, 2 right (presses, releases and drags)
  int16_t Column = 0;  // 1-based cell: TELVO's screen once the keyboard delivers it
  int16_t Row = 0;
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  bool Double = false;  // a second press of the left button on the same cell, soon after the first
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

inline constexpr uint8_t MouseScan = 0xFF;
// A typed character that is not printable ASCII travels as a key whose scan
// code is TextScan (and character 0), with the character's UTF-8 (one
// grapheme cluster); ReadKey gives it as KeyText (screen/keyboard.h).
inline constexpr uint8_t TextScan = 0xFE;

struct KeyEvent {
  uint8_t Char = 0;
  uint8_t Scan = 0;
  bool Ctrl = false;
  bool Alt = false;
  MouseEvent Mouse{};  // when Scan is MouseScan
  std::string Text{};  // when Scan is TextScan
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The key that carries a mouse event.
inline KeyEvent MouseKey(const MouseEvent& m) { return KeyEvent{0, MouseScan, m.Ctrl, m.Alt, m, {}}; }
// The key that carries a typed character's UTF-8.
inline KeyEvent TextKey(std::string utf8, bool ctrl = false, bool alt = false) {
  return KeyEvent{0, TextScan, ctrl, alt, {}, std::move(utf8)};
}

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

}  // namespace telvo
