// A fresh in-memory VGA display and scripted keyboard for each test, installed
// as TELVO's services, with every program-wide record back at its start value
// and the video state recorded from the new display, as at program start.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "screen/services.h"
#include "screen/video.h"
#include "testing/program_records.h"
#include "testing/scripted_keyboard.h"

namespace telvo::testing {

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { Install(AdapterVga); }
  void TearDown() override {
    InstallServices(nullptr, nullptr);
    ResetProgramRecords();
  }

  void Install(AdapterKind adapter, uint8_t mode = 3) {
    display = std::make_unique<DisplayServices>(adapter, mode);
    keyboard = std::make_unique<ScriptedKeyboard>();
    InstallServices(display.get(), keyboard.get());
    ResetProgramRecords();
    ScreenInit();
  }

  std::unique_ptr<DisplayServices> display;
  std::unique_ptr<ScriptedKeyboard> keyboard;
};

}  // namespace telvo::testing
