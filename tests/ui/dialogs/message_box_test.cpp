// The three message boxes: where they stand on 25 and 50 rows, how they look
// while open, what each key answers, and that the caller's screen and cursor
// come back unchanged.
#include "ui/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "testing/table_rows.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/form_dialog.h"
#include "ui/dialogs/hotkeys.h"
#include "ui/ui_fixture.h"

namespace telvo {
namespace {

using testing::UiTest;

// Every box test starts from the base fixture's display and scripted keyboard, then from freshly
// initialised dialog state and message box settings. The settings are global and
// SettingsMoveTheBox changes them without putting them back, so the initialisation here is what
// keeps one test from moving the boxes of the next.
class MessageBoxTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    InitDialogToolkit();
    InitMessageBoxSettings();
  }
  // A button press leaves two recorded delays, so half the count is the number of presses. Closing
  // a box with Esc presses no button and gives 0. The division rounds down, so a single stray
  // delay would not show.
  int Presses() const { return static_cast<int>(display->delays.size()) / 2; }
};

// The information box on the red scheme, columns 15..69 with the shadow.
const char* const InfoBoxText =
    "┌──────────────────[ Information ]──────────────────┐  \n"
    "│                                                   │  \n"
    "│                                                   │  \n"
    "│             Error deleting README.TXT             │  \n"
    "│                                                   │  \n"
    "│                                                   │  \n"
    "│                    ►   OK   ◄▄                    │  \n"
    "│                     ▀▀▀▀▀▀▀▀▀▀                    │  \n"
    "└───────────────────────────────────────────────────┘  \n"
    "                                                       \n";

// Two hex digits per cell, 55 cells per row: 53 of box and 2 of shadow. The shadow (08) is set off
// by one row and two columns, which is why the last two cells of the first row and the first two
// of the last row still hold the screen's own 07.
const char* const InfoBoxAttrs =
    "4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4F4F4F4F4F4F4F4F4F4F4F4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C"
    "4C0707\n"
    "4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C"
    "4C0808\n"
    "4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C"
    "4C0808\n"
    "4C4C4C4C4C4C4C4C4C4C4C4C4C4C4E4E4E4E4E4E4E4E4E4E4E4E4E4E4E4E4E4E4E4E4E4E4E4E4E4C4C4C4C4C4C4C4C4C4C4C4C4C"
    "4C0808\n"
    "4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C"
    "4C0808\n"
    "4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C"
    "4C0808\n"
    "4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4CF0F0F0F0F4F0F0F0F0F0404C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C"
    "4C0808\n"
    "4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C404040404040404040404C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C"
    "4C0808\n"
    "4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C4C"
    "4C0808\n"
    "07070808080808080808080808080808080808080808080808080808080808080808080808080808080808080808080808080808"
    "080808\n";

// The parameter is the number of screen rows.
class InfoBoxScreens : public MessageBoxTest, public ::testing::WithParamInterface<int> {};

TEST_P(InfoBoxScreens, InfoBoxIsCentredVerticallyOn25And50Rows) {
  const int rows = GetParam();
  if (rows == 50) CondensedScreen();
  ASSERT_EQ(ScreenRows(), rows);
  // The box is nine rows high. On 25 rows it fills 8..16, on 50 rows 21..29; top + 9 is the shadow
  // row below it.
  const int top = rows == 25 ? 8 : 21;
  Type({KeyEnter});
  InfoBox("Error deleting README.TXT", true);
  // The keyboard keeps a frame each time a key is asked for, so frame 0 is the open box waiting
  // for its first key. The assertion stops the test before an empty list is indexed.
  ASSERT_FALSE(keyboard->frames.empty());
  const testing::Frame& open = keyboard->frames[0];
  EXPECT_EQ(open.Text(15, top, 69, top + 9), InfoBoxText);
  EXPECT_EQ(open.Attrs(15, top, 69, top + 9), InfoBoxAttrs);
  EXPECT_EQ(Presses(), 1);
}
INSTANTIATE_TEST_SUITE_P(, InfoBoxScreens, ::testing::Values(25, 50), testing::ScreenRowsName());

// Esc is enough to close each box, as only the frame taken while it waits matters. Frames add up
// over the test, so the second box is frame 1.
TEST_F(MessageBoxTest, ButtonRowsOfTheTwoAndThreeButtonBoxes) {
  Type({KeyEsc});
  ConfirmBox("Are you sure you want to delete README.TXT?", true);
  ASSERT_EQ(keyboard->frames.size(), 1u);
  // Columns 16..66 are the 51 cells between the frame's sides; rows 14 and 15 hold the buttons and
  // the shadow under them.
  EXPECT_EQ(keyboard->frames[0].Text(16, 14, 66, 15),
            "           ►   OK   ◄▄         Cancel  ▄           \n"
            "            ▀▀▀▀▀▀▀▀▀▀        ▀▀▀▀▀▀▀▀▀▀           \n");
  EXPECT_EQ(keyboard->frames[0].Attrs(16, 14, 66, 14),
            "4C4C4C4C4C4C4C4C4C4C4CF0F0F0F0F4F0F0F0F0F0404C4C4C4C4C4C4C70707470707070707070404C4C4C4C4C4C4C4C"
            "4C4C4C\n");
  // The 43 characters of the question, centred in 51 cells, leave four blanks on each side.
  EXPECT_EQ(keyboard->frames[0].Text(15, 11, 67, 11),
            "│    Are you sure you want to delete README.TXT?    │\n");

  Type({KeyEsc});
  YesNoCancelBox("Save DESCRIPT.ION?", true);
  ASSERT_EQ(keyboard->frames.size(), 2u);
  EXPECT_EQ(keyboard->frames[1].Text(16, 14, 66, 15),
            "     ►   Yes   ◄▄        No    ▄      Cancel  ▄    \n"
            "      ▀▀▀▀▀▀▀▀▀▀▀     ▀▀▀▀▀▀▀▀▀▀     ▀▀▀▀▀▀▀▀▀▀    \n");
  EXPECT_EQ(keyboard->frames[1].Attrs(16, 14, 66, 14),
            "4C4C4C4C4CF0F0F0F0F4F0F0F0F0F0F0404C4C4C4C70707070747070707070404C4C4C4C70707470707070707070404C"
            "4C4C4C\n");
}

// An error's reason stands on the line under the text; a line longer than
// the box holds is cut with the mark of more text and never reaches the frame.
TEST_F(MessageBoxTest, AReasonOnItsOwnLineAndLongLinesCut) {
  Type({KeyEnter});
  InfoBox("Error deleting README.TXT\nPermission denied", true);
  Type({KeyEnter});
  // Both sides of the limit: a line has 49 cells, with one blank kept at each side of the 51.
  // Sixty letters become 48 and the mark, while exactly 49 letters stay whole.
  InfoBox(std::string(60, 'a') + "\n" + std::string(49, 'b'), true);
  ASSERT_EQ(keyboard->frames.size(), 2u);
  EXPECT_EQ(keyboard->frames[0].Text(15, 10, 67, 13),
            "│                                                   │\n"
            "│             Error deleting README.TXT             │\n"
            "│                 Permission denied                 │\n"
            "│                                                   │\n");
  EXPECT_EQ(keyboard->frames[0].Attrs(33, 12, 34, 12), "4E4E\n") << "in the text's colour";
  EXPECT_EQ(keyboard->frames[1].Text(15, 11, 67, 12),
            "│ " + std::string(48, 'a') + "► │\n│ " + std::string(49, 'b') + " │\n");
}

TEST_F(MessageBoxTest, MagentaWhenNotRed) {
  Type({KeyEsc});
  InfoBox("Hello", false);
  const testing::Frame& open = keyboard->frames.at(0);
  EXPECT_EQ(open.Attrs(15, 8, 16, 8), "5D5D\n");
  // "Hello" is centred in the 51 inner cells, so 23 blanks come first and column 39 holds its "H".
  EXPECT_EQ(open.Attrs(39, 11, 39, 11), "5E\n");
  EXPECT_EQ(open.Attrs(46, 14, 46, 14), "50\n");  // the shadow takes the scheme's background
}

// The answer is 1 for OK and 0 for Cancel in the confirm box; in the other box Yes, No and Cancel
// are 1, 2 and 3. Esc gives the same answer as Cancel but with no press, which is what the presses
// column tells apart.
struct BoxKeyCase {
  const char* name;
  int box;  // 1 confirm, 3 yes/no/cancel
  std::vector<KeyCode> keys;
  int answer;
  int presses;
};
// A button's letter answers at once, without Enter. Where Tab is followed by Enter, the answer 1
// shows that the focus stayed on OK.
const std::vector<BoxKeyCase> BoxKeyCases = {
    {"confirm: Enter at once is OK", 1, {KeyEnter}, 1, 1},
    {"confirm: Right, Enter is Cancel", 1, {KeyRight, KeyEnter}, 0, 1},
    {"confirm: Esc is Cancel", 1, {KeyEsc}, 0, 0},
    {"confirm: c is Cancel", 1, {'c'}, 0, 1},
    {"confirm: o is OK", 1, {'o'}, 1, 1},
    {"confirm: Tab does nothing", 1, {KeyTab, KeyEnter}, 1, 1},
    {"yes/no/cancel: lower-case y", 3, {'y'}, 1, 1},
    {"yes/no/cancel: upper-case Y", 3, {'Y'}, 1, 1},
    {"yes/no/cancel: Alt+Y", 3, {KeyAltY}, 1, 1},
    {"yes/no/cancel: n", 3, {'n'}, 2, 1},
    {"yes/no/cancel: c", 3, {'c'}, 3, 1},
    {"yes/no/cancel: Esc", 3, {KeyEsc}, 3, 0},
    {"yes/no/cancel: Tab does nothing", 3, {KeyTab, KeyShiftTab, KeyEsc}, 3, 0},
    {"yes/no/cancel: Left wraps to Cancel", 3, {KeyLeft, KeyEnter}, 3, 1},
};
class MessageBoxKeys : public MessageBoxTest, public ::testing::WithParamInterface<BoxKeyCase> {};

TEST_P(MessageBoxKeys, AnswersToKeys) {
  const BoxKeyCase& c = GetParam();
  // The whole script is queued first, because the call that opens the box returns only once it is
  // answered.
  for (KeyCode k : c.keys) keyboard->Type({testing::Key(k)});
  const int answer = c.box == 1 ? ConfirmBox("Sure?", true) : YesNoCancelBox("Save DESCRIPT.ION?", true);
  EXPECT_EQ(answer, c.answer);
  EXPECT_EQ(Presses(), c.presses);
  // When the script runs out the keyboard supplies Esc, which also means Cancel. Without these two
  // checks a box that ignored "c" could still give the expected answer, and one that closed too
  // early would leave keys unread unnoticed.
  EXPECT_TRUE(keyboard->ScriptDone());
  EXPECT_EQ(keyboard->FallbacksUsed(), 0);
}
INSTANTIATE_TEST_SUITE_P(, MessageBoxKeys, ::testing::ValuesIn(BoxKeyCases), testing::RowName());

TEST_F(MessageBoxTest, InfoBoxEndsOnEscLikeOk) {
  // Tab must be passed over: had it closed the box, Esc would be left in the script.
  Type({KeyTab, KeyEsc});
  InfoBox("Error renaming A to B", true);
  EXPECT_TRUE(keyboard->ScriptDone());
  EXPECT_EQ(Presses(), 0);
}

TEST_F(MessageBoxTest, ScreenAndCursorAreGivenBack) {
  // Each row gets its own letter and attribute, from "b" on row 1 to "z" on row 25, so a row
  // restored in the wrong place or colour shows up.
  for (int row = 1; row <= 25; ++row)
    WriteStr(1, static_cast<uint8_t>(row), static_cast<uint8_t>(row),
             std::string(80, static_cast<char>('a' + row)));
  GotoXY(7, 19);
  SetCursorType(CursorHalfBlock);
  // Taken after the cursor is placed and shaped, so that the snapshot holds the state the box has
  // to give back.
  const testing::Frame before = testing::TakeFrame(*display);
  Type({'n'});
  YesNoCancelBox("Save DESCRIPT.ION?", true);
  const testing::Frame after = testing::TakeFrame(*display);
  EXPECT_EQ(after.Text(1, 1, 80, 25), before.Text(1, 1, 80, 25));
  EXPECT_EQ(after.Attrs(1, 1, 80, 25), before.Attrs(1, 1, 80, 25));
  // GotoXY counts from 1 and a frame's cursor from 0, so column 7, row 19 reads as 6 and 18.
  EXPECT_EQ(after.Cursor.Row, 18);
  EXPECT_EQ(after.Cursor.Column, 6);
  EXPECT_EQ(after.Cursor.First, before.Cursor.First);
  EXPECT_EQ(after.Cursor.Last, before.Cursor.Last);
  // Both stacks must be empty again: whatever the box saved on them it has also taken off.
  EXPECT_EQ(CursorStack.Depth, 0);
  EXPECT_TRUE(WindowStack.Entries.empty());
  // While it was open the cursor was hidden.
  EXPECT_EQ(keyboard->frames.at(0).Cursor.First, 14);
  EXPECT_EQ(keyboard->frames.at(0).Cursor.Last, 0);
}

TEST_F(MessageBoxTest, AHotKeyOfAnEarlierFormDoesNothingInALaterBox) {
  std::string name = "A.TXT";
  {
    // The inner block destroys the form before the confirm box opens, so its Alt+F and Alt+O
    // should be gone by then.
    FormDialog form(16, 8, 50, 8, SchemeMagenta, 4, "Rename file");
    form.AddInputField(12, 3, "~F~ile", KeyAltF, 17, 3, 12, FieldFileName, name, 12);
    form.AddButtonRow();
    form.AddFormButton("    ~O~K    ", KeyAltO, 11, 6, ButtonDefault);
    Type({KeyEnter});
    form.RunForm(1);
  }
  // Alt+F must leave the box waiting. If it closed the box, Esc would stay unread and ScriptDone
  // would fail.
  Type({KeyAltF, KeyEsc});
  EXPECT_FALSE(ConfirmBox("Sure?", true));
  EXPECT_TRUE(keyboard->ScriptDone());
}

TEST_F(MessageBoxTest, SettingsMoveTheBox) {
  MessageBoxSettings.CenterVertically = false;
  MessageBoxSettings.CenterHorizontally = true;
  MessageBoxSettings.KeepColors = true;
  SetDialogColors(SchemeBlue);
  Type({KeyEsc});
  // Red is asked for, yet KeepColors lets the blue scheme set above stand: the corner is 19
  // instead of 4C.
  InfoBox("x", true);
  const testing::Frame& open = keyboard->frames.at(0);
  // Left 80/2 - 52/2 = 14, top row 8, still blue.
  EXPECT_EQ(open.Text(14, 8, 14, 8), "┌\n");
  EXPECT_EQ(open.Attrs(14, 8, 14, 8), "19\n");
}

}  // namespace
}  // namespace telvo
