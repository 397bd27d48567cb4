// Test support for the list and dialog controls: key codes typed as the
// keyboard would deliver them, and a keyboard that keeps a picture of the
// screen each time a control waits for a key, so a test can look at a modal
// window while it is open.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/keyboard.h"
#include "screen/keyboard_services.h"
#include "screen/services.h"
#include "screen/text/text_helpers.h"
#include "testing/screen_snapshot.h"

namespace telvo::testing {

// The key event that ReadKey turns into code.
inline KeyEvent Key(KeyCode code) {
  switch (code) {
    case KeyTab: return KeyEvent{0x09, 0x0F};
    case KeyBackspace: return KeyEvent{0x08, 0x0E};
    case KeyCtrlBackspace: return KeyEvent{0x7F, 0x0E, true};
    default: break;
  }
  if ((code & 0xFF) != 0) return KeyEvent{static_cast<uint8_t>(code & 0xFF), 0};
  const uint8_t scan = static_cast<uint8_t>(code >> 8);
  const bool alt = (scan >= 0x10 && scan <= 0x32) || (scan >= 0x78 && scan <= 0x81) || scan == 0x70;
  return KeyEvent{0, scan, false, alt};
}

inline std::vector<KeyEvent> Keys(std::initializer_list<KeyCode> codes) {
  std::vector<KeyEvent> out;
  for (KeyCode c : codes) out.push_back(Key(c));
  return out;
}

inline std::vector<KeyEvent> Typed(const std::string& text) {
  std::vector<KeyEvent> out;
  for (unsigned char c : text) out.push_back(Key(c));
  return out;
}

// One picture of the screen: every cell and the cursor.
struct Frame {
  std::vector<Cell> Cells;
  CursorState Cursor;
  int Columns = 80;

  Cell At(int column, int row) const { return Cells[static_cast<std::size_t>((row - 1) * Columns + column - 1)]; }
  std::string Text(int x1, int y1, int x2, int y2) const {
    std::string out;
    for (int row = y1; row <= y2; ++row, out += '\n')
      for (int col = x1; col <= x2; ++col) AppendUtf8(out, Cp437ToUnicode[At(col, row).Char]);
    return out;
  }
  std::string Attrs(int x1, int y1, int x2, int y2) const {
    std::string out;
    for (int row = y1; row <= y2; ++row, out += '\n')
      for (int col = x1; col <= x2; ++col) out += HexStr(At(col, row).Attr);
    return out;
  }
};

inline Frame TakeFrame(const DisplayServices& d) {
  return Frame{std::vector<Cell>(d.Cells().begin(), d.Cells().end()), d.GetCursor(0), d.Columns()};
}

// A scripted keyboard that records a frame whenever TELVO waits for a key
// with nothing typed ahead.
class RecordingKeyboard : public ScriptedKeyboard {
 public:
  void Idle() override {
    if (!KeyWaiting()) {
      frames.push_back(TakeFrame(Display()));
    }
    ScriptedKeyboard::Idle();
  }
  std::vector<Frame> frames;
};

// A display that records a frame at every timed wait (the button press
// animation waits through it).
class RecordingDisplay : public DisplayServices {
 public:
  using DisplayServices::DisplayServices;
  std::vector<Frame> delays;

 protected:
  void Sleep(uint32_t /*microseconds*/) override {
    delays.push_back(TakeFrame(*this));
  }
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display = std::make_unique<RecordingDisplay>(AdapterVga, 3);
    keyboard = std::make_unique<RecordingKeyboard>();
    InstallServices(display.get(), keyboard.get());
  }
  void TearDown() override { InstallServices(nullptr, nullptr); }

  void Type(std::initializer_list<KeyCode> codes) { keyboard->Type(Keys(codes)); }
  void Type(const std::string& text) { keyboard->Type(Typed(text)); }

  std::string Text(int x1, int y1, int x2, int y2) const { return ScreenText(*display, x1, y1, x2, y2); }
  std::string Attrs(int x1, int y1, int x2, int y2) const { return ScreenAttrs(*display, x1, y1, x2, y2); }

  std::unique_ptr<RecordingDisplay> display;
  std::unique_ptr<RecordingKeyboard> keyboard;
};

}  // namespace telvo::testing
