// Test support for the list and dialog controls: a keyboard that keeps a
// picture of the screen each time a control waits for a key, so a test can
// look at a modal window while it is open, and a display that keeps one at
// every timed wait, so a test can see the frames of an animation.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "screen/services.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "testing/key_events.h"
#include "testing/screen_snapshot.h"
#include "testing/scripted_keyboard.h"
#include "testing/services_fixture.h"
#include "text/text_helpers.h"

namespace telvo::testing {

// One picture of the screen: every cell and the cursor.
struct Frame {
  std::vector<Cell> Cells;
  CursorState Cursor;
  int Columns = 80;

  Cell At(int column, int row) const {
    return Cells[static_cast<std::size_t>((row - 1) * Columns + column - 1)];
  }
  std::string Text(int x1, int y1, int x2, int y2) const {
    return ScreenText(Cells, Columns, x1, y1, x2, y2);
  }
  std::string Attrs(int x1, int y1, int x2, int y2) const {
    return ScreenAttrs(Cells, Columns, x1, y1, x2, y2);
  }
};

inline Frame TakeFrame(const DisplayServices& d) {
  return Frame{std::vector<Cell>(d.Cells().begin(), d.Cells().end()), d.GetCursor(0), d.Columns()};
}

// That a window gave back what it covered: every cell and the cursor's
// place and shape as before it opened, and nothing of its own left on the
// cursor and window stacks.
inline void ExpectGivenBack(const Frame& before, const Frame& after) {
  EXPECT_TRUE(after.Cells == before.Cells);
  EXPECT_EQ(after.Cursor.Row, before.Cursor.Row);
  EXPECT_EQ(after.Cursor.Column, before.Cursor.Column);
  EXPECT_EQ(after.Cursor.First, before.Cursor.First);
  EXPECT_EQ(after.Cursor.Last, before.Cursor.Last);
  EXPECT_EQ(CursorStack.Depth, 0);
  EXPECT_TRUE(WindowStack.Entries.empty());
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
  void Sleep(uint32_t /*microseconds*/) override { delays.push_back(TakeFrame(*this)); }
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display = std::make_unique<RecordingDisplay>(AdapterVga, 3);
    keyboard = std::make_unique<RecordingKeyboard>();
    InstallServices(display.get(), keyboard.get());
    ResetProgramRecords();
    ScreenInit();
  }
  void TearDown() override {
    InstallServices(nullptr, nullptr);
    ResetProgramRecords();
  }

  void Type(std::initializer_list<KeyCode> codes) { keyboard->Type(Keys(codes)); }
  void Type(const std::string& text) { keyboard->Type(TextKeys(text)); }

  std::string Text(int x1, int y1, int x2, int y2) const { return ScreenText(*display, x1, y1, x2, y2); }
  std::string Attrs(int x1, int y1, int x2, int y2) const { return ScreenAttrs(*display, x1, y1, x2, y2); }

  std::unique_ptr<RecordingDisplay> display;
  std::unique_ptr<RecordingKeyboard> keyboard;
};

}  // namespace telvo::testing
