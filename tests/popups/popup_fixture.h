// What the pop-up window tests share: a fresh in-memory VGA display with a
// screen full of something to cover, and a scripted keyboard that keeps a
// picture of the screen each time a window waits for a key, whether it reads
// keys through ReadKey or straight from the BIOS.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "screen/services.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "testing/key_events.h"
#include "testing/scripted_keyboard.h"
#include "testing/services_fixture.h"
#include "ui/ui_fixture.h"

namespace telvo::testing {

class FrameKeyboard : public ScriptedKeyboard {
 public:
  KeyEvent WaitKey() override {
    frames.push_back(TakeFrame(Display()));
    return ScriptedKeyboard::WaitKey();
  }
  std::vector<Frame> frames;
};

class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(25); }
  void TearDown() override {
    InstallServices(nullptr, nullptr);
    ResetProgramRecords();
  }

  // A new display of `rows` rows (25 or 50) covered with a pattern of every
  // character and attribute, and a fresh keyboard.
  void Start(int rows) {
    display = std::make_unique<DisplayServices>(AdapterVga, 3);
    keyboard = std::make_unique<FrameKeyboard>();
    InstallServices(display.get(), keyboard.get());
    ResetProgramRecords();
    ScreenInit();
    if (rows == 50) CondensedScreen();
    SetBlink(0);
    for (int r = 1; r <= ScreenRows(); ++r)
      for (int c = 1; c <= 80; ++c)
        WriteStr(static_cast<uint8_t>(c), static_cast<uint8_t>(r), static_cast<uint8_t>(r * 7 + c),
                 std::string(1, static_cast<char>('a' + (r + c) % 26)));
  }

  void Type(std::initializer_list<KeyCode> codes) { keyboard->Type(Keys(codes)); }
  const Frame& Open(std::size_t k = 0) const { return keyboard->frames.at(k); }

  std::unique_ptr<DisplayServices> display;
  std::unique_ptr<FrameKeyboard> keyboard;
};

}  // namespace telvo::testing
