// The about box: where everything stands on 25 and 50 rows, which keys close
// it, and that it gives back the screen and the cursor.
#include <gtest/gtest.h>

#include <vector>

#include "app/panel_windows.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "testing/table_rows.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/hotkeys.h"
#include "ui/ui_fixture.h"

namespace telvo {
namespace {

// Runs the modal about box against an in-memory display and a scripted keyboard, then judges the
// pictures they kept. ShowAbout returns only after a closing key, so each test queues its keys
// before the call. One group of tests compares the text and attributes of the open box with the
// two tables below, once per screen height. The other fills the screen with a known pattern,
// closes the box with different keys, and checks the keys read, the button presses and the
// restored screen.
class AboutBoxTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Needs the display that UiTest::SetUp prepares, so it follows that call.
    SetBlink(0);
  }
  // A button press shows up as two recorded delays, so four delays count as 2 presses and an empty
  // record as 0.
  int Presses() const { return static_cast<int>(display->delays.size()) / 2; }
};

// Columns 11..71 from the window's top row, with the OK button selected.
const char* const AboutText =
    "╔═════════════════════════[ About ]═════════════════════════╗\n"
    "║                     ═╦═ ╔═ ║  ╥ ╥ ╔╗                      ║\n"
    "║                      ║  ╠═ ║  ║ ║ ║║                      ║\n"
    "║                      ║  ║  ║  ╙╥╜ ║║                      ║\n"
    "║                      ╨  ╚═ ╚═  ╨  ╚╝                      ║\n"
    "║                        Version 3.1                        ║\n"
    "║        A description editor for DESCRIPT.ION files        ║\n"
    "║                                                           ║\n"
    "║      If you have bug-reports, suggestion or comments      ║\n"
    "║      please write to me. I`ll be happy to answer you      ║\n"
    "║                                                           ║\n"
    "║                     Contact me here:                      ║\n"
    "║                                                           ║\n"
    "║   Email: none - please open an issue in the repository    ║\n"
    "║     Email: none - README.md says what a report needs      ║\n"
    "║       URL: README.md, in TELVO's source repository        ║\n"
    "║                                                           ║\n"
    "║                                                           ║\n"
    "║                        ►   OK   ◄▄                        ║\n"
    "║                         ▀▀▀▀▀▀▀▀▀▀                        ║\n"
    "╚═══════════════════════════════════════════════════════════╝\n";

// Attributes of the same cells as AboutText, two hex digits per cell, so 61 columns give 122
// digits a row. Each screen row is split over two literals and only the second ends in a newline;
// a change to the box's text or layout must be matched here cell by cell.
const char* const AboutAttrs =
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5E5E5E5E5E5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5E5E5E5E5E5E5E5E5E5E5E5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D575757575757575757575757575757575757575757575757575757575757575757575757575757575757575757"
    "57575D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D575757575757575757575757575757575757575757575757575757575757575757575757575757575757575757"
    "57575D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5757575757575757575757575757575757575D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B"
    "5B5B5B5B5B5D5D5D5D\n"
    "5D5D5D5D5D5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B"
    "5B5B5B5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B5B"
    "5B5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5DF0F0F0F0F4F0F0F0F0F0505D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D505050505050505050505D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n";

// The parameter is the number of screen rows.
class AboutBoxScreens : public AboutBoxTest, public ::testing::WithParamInterface<int> {};

TEST_P(AboutBoxScreens, LayoutOnBothScreens) {
  const int rows = GetParam();
  if (rows == 50) CondensedScreen();
  // Set again after the possible switch to 50 rows, so that both heights compare attributes under
  // the same blink setting.
  SetBlink(0);
  // The box is 21 rows high and its place follows from integer division: 25 rows give 12 - 9 = 3,
  // so rows 3 to 23; 50 rows give 25 - 9 = 16, so rows 16 to 36.
  const int top = rows / 2 - 9;
  Type({KeyEsc});
  ShowAbout();
  // The first frame dates from the wait for Esc, when the box is still open; after ShowAbout
  // returns, the display no longer shows it.
  const testing::Frame& open = keyboard->frames.at(0);
  EXPECT_EQ(open.Text(11, top, 71, top + 20), AboutText);
  EXPECT_EQ(open.Attrs(11, top, 71, top + 20), AboutAttrs);
}
INSTANTIATE_TEST_SUITE_P(, AboutBoxScreens, ::testing::Values(25, 50), testing::ScreenRowsName());

// The last of the keys must be the one that closes the box and those before it must leave it open,
// since the test expects one frame per key. The presses are those of the OK button.
struct AboutKeyCase {
  const char* name;
  std::vector<KeyCode> keys;
  int presses;
};
// Esc closes without pressing the button, while Enter and the letter O, plain or with Alt, press
// it once. The last row proves that x, Tab and F1 are read and ignored.
const std::vector<AboutKeyCase> AboutKeyCases = {
    {"Esc, without the press", {KeyEsc}, 0},
    {"Enter", {KeyEnter}, 1},
    {"lower-case o", {'o'}, 1},
    {"upper-case O", {'O'}, 1},
    {"Alt+O", {KeyAltO}, 1},
    {"other keys first do nothing", {'x', KeyTab, KeyF1, KeyEsc}, 0},
};
class AboutBoxKeys : public AboutBoxTest, public ::testing::WithParamInterface<AboutKeyCase> {};

TEST_P(AboutBoxKeys, KeysThatClose) {
  const AboutKeyCase& c = GetParam();
  // Gives every row its own letter and attribute, from 'b' with 1 on row 1 to 'z' with 25 on row
  // 25, so that a row restored in the wrong place or colour differs from the picture taken before.
  for (int r = 1; r <= 25; ++r)
    WriteStr(1, static_cast<uint8_t>(r), static_cast<uint8_t>(r), std::string(80, 'a' + r));
  // The cursor gets a distinct place and shape before the first picture, so that the comparison
  // covers a cursor that the box has to put back.
  GotoXY(5, 9);
  SetCursorType(CursorHalfBlock);
  const testing::Frame before = testing::TakeFrame(*display);
  for (KeyCode k : c.keys) Type({k});
  ShowAbout();
  const testing::Frame after = testing::TakeFrame(*display);
  // One frame per key shows that the box closed at the last key and no sooner: the row with x,
  // Tab, F1 and Esc needs 4 frames, and would leave 1 if x closed it.
  EXPECT_EQ(keyboard->frames.size(), c.keys.size());
  EXPECT_EQ(Presses(), c.presses);
  testing::ExpectGivenBack(before, after);
}
INSTANTIATE_TEST_SUITE_P(, AboutBoxKeys, ::testing::ValuesIn(AboutKeyCases), testing::RowName());

}  // namespace
}  // namespace telvo
