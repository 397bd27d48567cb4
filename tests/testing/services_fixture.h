// A fresh in-memory VGA display and scripted keyboard for each test, installed
// as TELVO's services, with the screen library's program-wide records back at
// their start values and the video state recorded from the new display, as
// at program start.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "screen/services.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "testing/scripted_keyboard.h"

namespace telvo::testing {

// Puts the video state, the cursor stack, the window stack and the window
// settings back to their start values.
inline void ResetScreenRecords() {
  VideoState = VideoStateRecord{};
  CursorStack = CursorStackRecord{};
  WindowStack = WindowStackRecord{};
  WindowSettings = WindowSettingsRecord{};
}

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { Install(AdapterVga); }
  void TearDown() override {
    InstallServices(nullptr, nullptr);
    ResetScreenRecords();
  }

  void Install(AdapterKind adapter, uint8_t mode = 3) {
    display = std::make_unique<DisplayServices>(adapter, mode);
    keyboard = std::make_unique<ScriptedKeyboard>();
    InstallServices(display.get(), keyboard.get());
    ResetScreenRecords();
    ScreenInit();
  }

  std::unique_ptr<DisplayServices> display;
  std::unique_ptr<ScriptedKeyboard> keyboard;
};

}  // namespace telvo::testing
