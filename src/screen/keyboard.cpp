#include "screen/keyboard.h"

#include <string_view>

#include "screen/services.h"

namespace telvo {

KeyDetailsRecord KeyDetails;

const MouseEvent& LastMouse() { return KeyDetails.Mouse; }

const std::string& LastText() { return KeyDetails.Text; }

bool LeftPressed() {
  return KeyDetails.FromMouse && KeyDetails.Mouse.Action == MousePress && KeyDetails.Mouse.Button == 0;
}

bool ClickedIn(int x1, int y1, int x2, int y2) {
  const MouseEvent& m = KeyDetails.Mouse;
  return LeftPressed() && m.Column >= x1 && m.Column <= x2 && m.Row >= y1 && m.Row <= y2;
}

KeyCode BiosReadKey() {
  KeyboardServices& k = Keyboard();
  // Whatever was drawn must be on the screen before TELVO waits for the user.
  if (!k.KeyWaiting()) Display().Present();
  KeyEvent e = k.WaitKey();
  KeyDetails = KeyDetailsRecord{};
  if (e.Char == 0 && e.Scan == MouseScan) KeyDetails = {.FromMouse = true, .Mouse = e.Mouse, .Text = {}};
  if (e.Char == 0 && e.Scan == TextScan) KeyDetails.Text = std::move(e.Text);
  return e.Char != 0 ? KeyCode{e.Char} : static_cast<KeyCode>(e.Scan << 8);
}

bool KeyPressed() { return Keyboard().KeyWaiting(); }

bool CtrlDown() { return (Keyboard().ShiftFlags() & ShiftFlagCtrl) != 0; }

bool AltDown() { return (Keyboard().ShiftFlags() & ShiftFlagAlt) != 0; }

void ReleaseTimeSlice() { Keyboard().Idle(); }

KeyCode ReadKey() {
  // Keys that are already waiting are handled before anything is shown: a
  // burst of keys draws one frame at its end, not one per key.
  if (KeyPressed()) {
    Display().PresentIfDue();
  } else {
    Display().Present();
    do {
      ReleaseTimeSlice();
    } while (!KeyPressed());
  }
  KeyCode k = BiosReadKey();
  // Each test sees the value the tests before it left, and the Ctrl and Alt
  // state as it is now.
  if (k == 0x0009 && !CtrlDown()) k = KeyTab;
  if (k == 0x0008 && !CtrlDown()) k = KeyBackspace;
  if (k == 0x007F && CtrlDown()) k = KeyCtrlBackspace;
  if (k == 0x000D && CtrlDown()) k = KeyCtrlM;
  if (k == 0x0020 && AltDown()) k = KeyAltSpace;
  return k;
}

void FlushKeyboard() { Keyboard().FlushTypeAhead(); }

void WaitAnyKey() {
  FlushKeyboard();
  ReadKey();
  FlushKeyboard();
}

uint8_t AltLetter(KeyCode key) {
  // Scan codes of the letter rows of the PC keyboard, from their first key.
  struct Row {
    uint8_t FirstScan;
    std::string_view Letters;
  };
  static constexpr Row LetterRows[] = {
      {0x10, "QWERTYUIOP"}, {0x1E, "ASDFGHJKL"}, {0x2C, "ZXCVBNM"}, {0x78, "1234567890"}};
  if ((key & 0xFF) != 0) return 0;
  uint8_t scan = static_cast<uint8_t>(key >> 8);
  for (const Row& r : LetterRows) {
    int i = scan - r.FirstScan;
    if (i >= 0 && i < static_cast<int>(r.Letters.size())) return static_cast<uint8_t>(r.Letters[i]);
  }
  return 0;
}

}  // namespace telvo
