// Keyboard input: every key TELVO reacts to arrives as a KeyCode from ReadKey.
//
// A KeyCode is 16 bits: a key with a character has it in the low byte (0 in
// the high byte); a key without one (function, cursor and Alt keys) has its
// scan code in the high byte (0 in the low byte); a character that is not
// printable ASCII is KeyText with its UTF-8 beside it. Five keys whose BIOS codes
// equal other keys' get values of TELVO's own, 0xEA60..0xEA64: Tab, Alt+Space,
// Backspace, Ctrl+Backspace and Ctrl+M.
#pragma once

#include <cstdint>
#include <string>

#include "screen/keyboard_services.h"

namespace telvo {

using KeyCode = uint16_t;

// Waits for a key (giving idle time away meanwhile) and translates the five
// colliding keys; Ctrl and Alt are looked at after the key is taken.
KeyCode ReadKey();
// The next key as the BIOS gives it, without translation; waits if none.
KeyCode BiosReadKey();
// Whether a key waits; it stays in the type-ahead buffer.
bool KeyPressed();
bool CtrlDown();
bool AltDown();
void ReleaseTimeSlice();
// Empties the type-ahead buffer.
void FlushKeyboard();
// Waits for one key and discards it, leaving nothing typed ahead.
void WaitAnyKey();
// 'A'..'Z' or '0'..'9' for Alt+letter and Alt+digit, 0 for any other key.
uint8_t AltLetter(KeyCode key);

// Character keys.
inline constexpr KeyCode KeyCtrlA = 0x0001;
inline constexpr KeyCode KeyCtrlB = 0x0002;
inline constexpr KeyCode KeyCtrlC = 0x0003;
inline constexpr KeyCode KeyCtrlD = 0x0004;
inline constexpr KeyCode KeyCtrlE = 0x0005;
inline constexpr KeyCode KeyCtrlF = 0x0006;
inline constexpr KeyCode KeyCtrlG = 0x0007;
inline constexpr KeyCode KeyCtrlH = 0x0008;
inline constexpr KeyCode KeyCtrlI = 0x0009;
inline constexpr KeyCode KeyCtrlJ = 0x000A;
inline constexpr KeyCode KeyCtrlK = 0x000B;
inline constexpr KeyCode KeyCtrlL = 0x000C;
inline constexpr KeyCode KeyEnter = 0x000D;
inline constexpr KeyCode KeyCtrlN = 0x000E;
inline constexpr KeyCode KeyCtrlO = 0x000F;
inline constexpr KeyCode KeyCtrlP = 0x0010;
inline constexpr KeyCode KeyCtrlQ = 0x0011;
inline constexpr KeyCode KeyCtrlR = 0x0012;
inline constexpr KeyCode KeyCtrlS = 0x0013;
inline constexpr KeyCode KeyCtrlT = 0x0014;
inline constexpr KeyCode KeyCtrlU = 0x0015;
inline constexpr KeyCode KeyCtrlV = 0x0016;
inline constexpr KeyCode KeyCtrlW = 0x0017;
inline constexpr KeyCode KeyCtrlX = 0x0018;
inline constexpr KeyCode KeyCtrlY = 0x0019;
inline constexpr KeyCode KeyCtrlZ = 0x001A;
inline constexpr KeyCode KeyEsc = 0x001B;
inline constexpr KeyCode KeySpace = 0x0020;

// Keys without a character: scan code in the high byte.
inline constexpr KeyCode KeyShiftTab = 0x0F00;
inline constexpr KeyCode KeyAltQ = 0x1000;
inline constexpr KeyCode KeyAltW = 0x1100;
inline constexpr KeyCode KeyAltE = 0x1200;
inline constexpr KeyCode KeyAltR = 0x1300;
inline constexpr KeyCode KeyAltT = 0x1400;
inline constexpr KeyCode KeyAltY = 0x1500;
inline constexpr KeyCode KeyAltU = 0x1600;
inline constexpr KeyCode KeyAltI = 0x1700;
inline constexpr KeyCode KeyAltO = 0x1800;
inline constexpr KeyCode KeyAltP = 0x1900;
inline constexpr KeyCode KeyAltA = 0x1E00;
inline constexpr KeyCode KeyAltS = 0x1F00;
inline constexpr KeyCode KeyAltD = 0x2000;
inline constexpr KeyCode KeyAltF = 0x2100;
inline constexpr KeyCode KeyAltG = 0x2200;
inline constexpr KeyCode KeyAltH = 0x2300;
inline constexpr KeyCode KeyAltJ = 0x2400;
inline constexpr KeyCode KeyAltK = 0x2500;
inline constexpr KeyCode KeyAltL = 0x2600;
inline constexpr KeyCode KeyAltZ = 0x2C00;
inline constexpr KeyCode KeyAltX = 0x2D00;
inline constexpr KeyCode KeyAltC = 0x2E00;
inline constexpr KeyCode KeyAltV = 0x2F00;
inline constexpr KeyCode KeyAltB = 0x3000;
inline constexpr KeyCode KeyAltN = 0x3100;
inline constexpr KeyCode KeyAltM = 0x3200;
inline constexpr KeyCode KeyF1 = 0x3B00;
inline constexpr KeyCode KeyF2 = 0x3C00;
inline constexpr KeyCode KeyF3 = 0x3D00;
inline constexpr KeyCode KeyF4 = 0x3E00;
inline constexpr KeyCode KeyF5 = 0x3F00;
inline constexpr KeyCode KeyF6 = 0x4000;
inline constexpr KeyCode KeyF7 = 0x4100;
inline constexpr KeyCode KeyF8 = 0x4200;
inline constexpr KeyCode KeyF9 = 0x4300;
inline constexpr KeyCode KeyF10 = 0x4400;
inline constexpr KeyCode KeyHome = 0x4700;
inline constexpr KeyCode KeyUp = 0x4800;
inline constexpr KeyCode KeyPgUp = 0x4900;
inline constexpr KeyCode KeyLeft = 0x4B00;
inline constexpr KeyCode KeyRight = 0x4D00;
inline constexpr KeyCode KeyEnd = 0x4F00;
inline constexpr KeyCode KeyDown = 0x5000;
inline constexpr KeyCode KeyPgDn = 0x5100;
inline constexpr KeyCode KeyInsert = 0x5200;
inline constexpr KeyCode KeyDelete = 0x5300;
inline constexpr KeyCode KeyAltF9 = 0x7000;
inline constexpr KeyCode KeyCtrlPgDn = 0x7600;
inline constexpr KeyCode KeyAlt1 = 0x7800;
inline constexpr KeyCode KeyAlt2 = 0x7900;
inline constexpr KeyCode KeyAlt3 = 0x7A00;
inline constexpr KeyCode KeyAlt4 = 0x7B00;
inline constexpr KeyCode KeyAlt5 = 0x7C00;
inline constexpr KeyCode KeyAlt6 = 0x7D00;
inline constexpr KeyCode KeyAlt7 = 0x7E00;
inline constexpr KeyCode KeyAlt8 = 0x7F00;
inline constexpr KeyCode KeyAlt9 = 0x8000;
inline constexpr KeyCode KeyAlt0 = 0x8100;
inline constexpr KeyCode KeyCtrlPgUp = 0x8400;

// TELVO's own codes for the keys whose BIOS codes collide.
inline constexpr KeyCode KeyTab = 0xEA60;  // Ctrl+I stays 0x0009
inline constexpr KeyCode KeyAltSpace = 0xEA61;
inline constexpr KeyCode KeyBackspace = 0xEA62;  // Ctrl+H stays 0x0008
inline constexpr KeyCode KeyCtrlBackspace = 0xEA63;
inline constexpr KeyCode KeyCtrlM = 0xEA64;  // plain Enter stays 0x000D

// A typed character that is not printable ASCII (no PC key has scan code
// 0xFE): LastText gives its UTF-8, one character as the user sees it (a
// letter with its marks, an emoji sequence), or now and then a mark alone,
// which joins the character before it. Every place that takes a printable
// character takes this key too.
inline constexpr KeyCode KeyText = 0xFE00;
// The UTF-8 of the last key when it was KeyText, else "". Always valid
// UTF-8: bytes a terminal sends that are not become no key.
const std::string& LastText();
// A mouse event (no PC key has scan code 0xFF): LastMouse tells what it was.
inline constexpr KeyCode KeyMouse = 0xFF00;
// The mouse event of the last key when it was KeyMouse, else none.
const MouseEvent& LastMouse();
// Whether the last key was a left-button press.
bool LeftPressed();
// Whether the last key was a left-button press at a cell of the rectangle
// from (x1, y1) to (x2, y2), 1-based and inclusive.
bool ClickedIn(int x1, int y1, int x2, int y2);

// What came with the last key that ReadKey or BiosReadKey gave, beyond its
// code: the mouse event of a KeyMouse, the UTF-8 of a KeyText. Each key
// read replaces the whole record, so a key never carries an earlier one's.
struct KeyDetailsRecord {
  bool FromMouse = false;  // the key was KeyMouse
  MouseEvent Mouse{};
  std::string Text;  // the key was KeyText
};
extern KeyDetailsRecord KeyDetails;

}  // namespace telvo
