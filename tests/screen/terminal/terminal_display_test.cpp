// The terminal display answers the adapter tests from the terminal's rows:
// the condensed screen has 50 rows where 50 fit, 43 where 43 fit, and with
// neither the display is one without an EGA/VGA BIOS, whose blink switch
// still works, so bright backgrounds stay bright, and whose output is
// snow-checked as on such an adapter, though a terminal shows no snow.
#include "screen/terminal/terminal_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "screen/services.h"
#include "screen/video.h"
#include "testing/scripted_keyboard.h"

namespace telvo {
namespace {

TEST(TerminalDisplay, CondensedRowsFollowTheTerminal) {
  struct Case {
    int TerminalRows;
    bool EgaVga;
    int CondensedRows;
  };
  int sink = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(sink, 0);
  for (const Case& c : {Case{25, false, 25}, Case{42, false, 25}, Case{43, true, 43}, Case{49, true, 43},
                        Case{50, true, 50}, Case{60, true, 50}}) {
    SCOPED_TRACE(c.TerminalRows);
    TerminalDisplay display(sink, FrameOptions{}, TerminalSize{80, c.TerminalRows});
    testing::ScriptedKeyboard keyboard;
    InstallServices(&display, &keyboard);
    ScreenInit();
    EXPECT_EQ(EgaVgaPresent(), c.EgaVga);
    EXPECT_EQ(VideoState.SnowCheck, c.EgaVga ? 0 : 1);
    EXPECT_FALSE(display.ShowsSnow());
    if (EgaVgaPresent()) CondensedScreen();
    EXPECT_EQ(display.Rows(), c.CondensedRows);
    SetBlink(0);
    EXPECT_FALSE(display.BlinkOn());
    SetBlink(1);
    EXPECT_TRUE(display.BlinkOn());
    InstallServices(nullptr, nullptr);
  }
  ::close(sink);
}

// A terminal made smaller than the condensed screen must not keep the user in
// it: the switch back to 25 rows still works, and only then is the display
// one that cannot condense.
TEST(TerminalDisplay, CondensedScreenCanBeLeftAfterTheTerminalShrinks) {
  int sink = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(sink, 0);
  TerminalDisplay display(sink, FrameOptions{}, TerminalSize{80, 50});
  testing::ScriptedKeyboard keyboard;
  InstallServices(&display, &keyboard);
  ScreenInit();
  CondensedScreen();
  ASSERT_EQ(display.Rows(), 50);
  display.Resize(TerminalSize{80, 30});
  EXPECT_TRUE(EgaVgaPresent());
  NormalScreen();
  EXPECT_EQ(display.Rows(), 25);
  EXPECT_FALSE(EgaVgaPresent());
  InstallServices(nullptr, nullptr);
  ::close(sink);
}

}  // namespace
}  // namespace telvo
