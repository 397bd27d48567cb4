// The drive prompt on its own: where it stands on 25 and 50 rows, the
// current drive's letter in its brackets with the cursor on it, and the
// screen and cursor it gives back when no drive is chosen.
#include <gtest/gtest.h>

#include "app/panel_windows.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "state/app_state.h"
#include "testing/table_rows.h"
#include "ui/ui_fixture.h"

namespace telvo {
namespace {

class DrivePromptTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    AppState = AppStateRecord{};
    AppState.CurrentPath = "D:\\SUB";
  }
  void TearDown() override {
    AppState = AppStateRecord{};
    UiTest::TearDown();
  }
};

// Columns 20..64 from the frame's top row, shadow included.
const char* const PromptText =
    "╒═════════════════════════════════════════╕  \n"
    "│                                         │  \n"
    "│        Enter new drive letter: [D]      │  \n"
    "│                                         │  \n"
    "╘═════════════════════════════════════════╛  \n"
    "                                             \n";

const char* const PromptAttrs =
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D0707\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D0808\n"
    "5D5D5D5D5D5D5D5D5D5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5F5E5D5D5D5D5D5D5D0808\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D0808\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D0808\n"
    "070708080808080808080808080808080808080808080808080808080808080808080808080808080808080808\n";

class DrivePromptScreens : public DrivePromptTest, public ::testing::WithParamInterface<int> {};

TEST_P(DrivePromptScreens, LayoutOnBothScreens) {
  const int rows = GetParam();
  if (rows == 50) CondensedScreen();
  const int top = rows / 2 - 9 + 6;
  GotoXY(3, 4);
  SetCursorType(CursorHidden);
  const testing::Frame before = testing::TakeFrame(*display);
  Type({'d'});  // the current drive: nothing changes
  ChangeDrive();
  const testing::Frame& open = keyboard->frames.at(0);
  EXPECT_EQ(open.Text(20, top, 64, top + 5), PromptText);
  EXPECT_EQ(open.Attrs(20, top, 64, top + 5), PromptAttrs);
  EXPECT_EQ(open.Cursor.Column, 53);  // column 54, inside the brackets
  EXPECT_EQ(open.Cursor.Row, top + 2 - 1);
  EXPECT_EQ(open.Cursor.First, 6);  // the underline
  EXPECT_EQ(open.Cursor.Last, 7);
  const testing::Frame after = testing::TakeFrame(*display);
  testing::ExpectGivenBack(before, after);
  EXPECT_EQ(AppState.CurrentPath.str(), "D:\\SUB");
}
INSTANTIATE_TEST_SUITE_P(, DrivePromptScreens, ::testing::Values(25, 50), testing::ScreenRowsName());

}  // namespace
}  // namespace telvo
