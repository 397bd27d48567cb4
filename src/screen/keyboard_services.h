// The keyboard services: where TELVO's keys come from. Keys arrive as the
// PC keyboard BIOS gives them (a character, 0 for keys without one, and a
// scan code) with the Ctrl and Alt state; ReadKey turns them into
// key codes. The terminal platform decodes a real terminal's bytes; tests
// type from a script.
#pragma once

#include <cstdint>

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

}  // namespace telvo
