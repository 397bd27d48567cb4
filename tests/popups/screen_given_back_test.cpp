// Every pop-up window hides the cursor while it is open and, however it is
// left, gives back the screen it covered and the cursor's shape and position
// exactly as they were, on both screen sizes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "popups/ascii_tables.h"
#include "popups/help_window.h"
#include "popups/popup_fixture.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace telvo {
namespace {

using testing::Frame;
using testing::PopupTest;
using testing::TakeFrame;

class ScreenGivenBackTest : public PopupTest {};

TEST_F(ScreenGivenBackTest, EveryWindowEveryWayOut) {
  uint8_t last = 120, page = 1;
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    std::function<void()> open;
  };
  const std::vector<Case> cases = {
      {"help, Esc", {KeyRight, KeyEsc}, [] { ShowHelp(HelpPageGlobal); }},
      {"help, Enter", {'c', KeyEnter}, [] { ShowHelp(HelpPageEditing); }},
      {"grid, Enter", {KeyDown, KeyEnter}, [&] { PickAsciiChar(last); }},
      {"grid, Esc", {'0', KeyEsc}, [&] { PickAsciiChar(last); }},
      {"list, Esc", {KeyDown, KeyEsc}, [&] { ShowAsciiList(page); }},
      {"list, Enter", {KeyEnd, KeyEnter}, [&] { ShowAsciiList(page); }},
  };
  for (int rows : {25, 50}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(rows) + " rows");
      Start(rows);
      GotoXY(7, 19);
      SetCursorType(CursorHalfBlock);
      const Frame before = TakeFrame(*display);
      for (KeyCode k : c.keys) Type({k});
      c.open();
      const Frame after = TakeFrame(*display);
      testing::ExpectGivenBack(before, after);
      // Hidden while open: a shape that starts below where it ends.
      ASSERT_FALSE(keyboard->frames.empty());
      EXPECT_EQ(Open().Cursor.First, 14);
      EXPECT_EQ(Open().Cursor.Last, 0);
      EXPECT_EQ(keyboard->FallbacksUsed(), 0);
    }
  }
}

}  // namespace
}  // namespace telvo
