// The form dialog, exercised through the rename dialog as the file panel
// builds it: where everything stands, how Tab, Shift+Tab and the hot keys move
// the focus between the field and the button row, which button each ending
// answers, and what the form leaves behind.
#include "ui/dialogs/form_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/video.h"
#include "screen/windows.h"
#include "testing/table_rows.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/hotkeys.h"
#include "ui/ui_fixture.h"

namespace telvo {
namespace {

using testing::UiTest;

class FormDialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Runs after the base set-up, so the dialog toolkit starts afresh for each test.
    InitDialogToolkit();
  }
  // As in the button bar, one press records two delays: face down, then face up.
  int Presses() const { return static_cast<int>(display->delays.size()) / 2; }

  // The rename dialog, built step by step as the file panel builds it.
  uint16_t Rename(std::string& name, int start = 1) {
    // The top row follows the live screen height: 25 / 2 - 4 = 8 and 50 / 2 - 4 = 21. The screen
    // mode must therefore be chosen before this is called.
    const uint8_t rows = ScreenRows();
    FormDialog f(16, static_cast<uint8_t>(rows / 2 - 4), 50, 8, SchemeMagenta, 4, "Rename file");
    // Positions are offsets from the form's top left corner at column 16: the label stands at 16 +
    // 12 = 28 and the field's bracket at 16 + 17 = 33.
    f.AddInputField(12, 3, "~F~ile", KeyAltF, 17, 3, 12, FieldFileName, name, 12);
    // The row has to exist before its buttons are added, since a button added earlier is dropped.
    f.AddButtonRow();
    f.AddFormButton("    ~O~K    ", KeyAltO, 11, 6, ButtonDefault);
    f.AddFormButton("  ~C~ancel  ", KeyAltC, 30, 6, ButtonCancel);
    // Copied before the form runs, in the order the controls were added. Entries past Count are
    // not live codes and are left out.
    registered.assign(HotkeyRegistry.Codes.begin(), HotkeyRegistry.Codes.begin() + HotkeyRegistry.Count);
    // The answer is the button's number, 1 for OK and 2 for Cancel. The form is destroyed on
    // return, so callers see the screen as it is after the form has gone.
    return f.RunForm(start);
  }
  std::vector<KeyCode> registered;
};

// Width 50 and height 8 are distances between opposite borders, so the frame covers 51 columns and
// 9 rows. The two extra columns and the extra row take in the window's shadow.
const char* const RenameText =
    "┌─────────────────[ Rename file ]─────────────────┐  \n"
    "│                                                 │  \n"
    "│                                                 │  \n"
    "│           File [ OLD.TXT      ]                 │  \n"
    "│                                                 │  \n"
    "│                                                 │  \n"
    "│          ►   OK   ◄▄          Cancel  ▄         │  \n"
    "│           ▀▀▀▀▀▀▀▀▀▀         ▀▀▀▀▀▀▀▀▀▀         │  \n"
    "└─────────────────────────────────────────────────┘  \n"
    "                                                     \n";

// Two hex digits a cell, 53 cells a row, each row split over two literals. The shadow is 08, two
// columns right and one row down, so the top row's last two cells and the bottom row's first two
// keep the plain 07. OK is in the default colours 71 and 74, not F0, because the focus is in the
// field.
const char* const RenameAttrs =
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5F5F5F5F5F5F5F5F5F5F5F5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D07"
    "07\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D08"
    "08\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D08"
    "08\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5E5757575D07070F0F0F0F0F0F0F070707070707075D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D08"
    "08\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D08"
    "08\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D08"
    "08\n"
    "5D5D5D5D5D5D5D5D5D5D5D71717171747171717171505D5D5D5D5D5D5D5D70707470707070707070505D5D5D5D5D5D5D5D5D5D08"
    "08\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D505050505050505050505D5D5D5D5D5D5D5D5D505050505050505050505D5D5D5D5D5D5D5D5D5D08"
    "08\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D08"
    "08\n"
    "07070808080808080808080808080808080808080808080808080808080808080808080808080808080808080808080808080808"
    "08\n";

class RenameDialogScreens : public FormDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(RenameDialogScreens, RenameDialogStandsWhereTheFilePanelPutsIt) {
  const int rows = GetParam();
  // The switch comes before Rename, which reads the screen height to place the form.
  if (rows == 50) CondensedScreen();
  // The same formula as in Rename; the two must change together.
  const int top = rows / 2 - 4;
  std::string name = "OLD.TXT";
  Type({KeyEsc});
  EXPECT_EQ(Rename(name), 2);
  // The first frame is the screen as it stood when the form waited for its first key, so it shows
  // the freshly opened dialog.
  const testing::Frame& open = keyboard->frames.at(0);
  EXPECT_EQ(open.Text(16, top, 68, top + 9), RenameText);
  EXPECT_EQ(open.Attrs(16, top, 68, top + 9), RenameAttrs);
  EXPECT_EQ(open.Cursor.Column, 41);  // after the name, column 42
  // The recorded cursor counts from 0 while screen positions count from 1, hence the -1 on the
  // field's row.
  EXPECT_EQ(open.Cursor.Row, top + 3 - 1);
  // The button row registers a 0 of its own, between the field's key and those of its buttons.
  EXPECT_EQ(registered, (std::vector<KeyCode>{KeyAltF, 0, KeyAltO, KeyAltC}));
}
INSTANTIATE_TEST_SUITE_P(, RenameDialogScreens, ::testing::Values(25, 50), testing::ScreenRowsName());

struct FormKeyCase {
  const char* name;
  std::vector<KeyCode> keys;
  uint16_t answer;
  // The caller's string afterwards. The field turns typed letters to upper case, so x ends up as
  // X.
  std::string result;
  int presses;
};
// Whether an edit is stored depends on how the field is left, not on the answer. Enter, Tab and a
// button's Alt key store it; Esc in the field drops it. Alt+C therefore answers Cancel with
// "OLD.TX" already stored, and an Esc in the row after Tab keeps "OLD.TXTQ". A caller has to look
// at the answer before using the name.
const std::vector<FormKeyCase> FormKeyCases = {
    {"Enter in the field stores and presses OK", {'x', KeyEnter}, 1, "OLD.TXTX", 1},
    {"Esc in the field is Cancel and keeps the name", {'x', KeyEsc}, 2, "OLD.TXT", 0},
    {"Tab to the row, Enter on OK", {KeyTab, KeyEnter}, 1, "OLD.TXT", 1},
    {"Tab, Tab selects Cancel", {KeyTab, KeyTab, KeyEnter}, 2, "OLD.TXT", 1},
    {"Tab on Cancel returns to the field", {KeyTab, KeyTab, KeyTab, 'y', KeyEnter}, 1, "OLD.TXTY", 1},
    {"Shift+Tab in the field goes to the row", {KeyShiftTab, KeyEnter}, 1, "OLD.TXT", 1},
    {"Shift+Tab on OK returns to the field", {KeyShiftTab, KeyShiftTab, KeyEsc}, 2, "OLD.TXT", 0},
    {"Alt+O in the field stores and presses OK", {KeyBackspace, KeyAltO}, 1, "OLD.TX", 1},
    {"Alt+C in the field stores and presses Cancel", {KeyBackspace, KeyAltC}, 2, "OLD.TX", 1},
    {"Alt+F in the row gives the field back", {KeyTab, KeyAltF, 'z', KeyEnter}, 1, "OLD.TXTZ", 1},
    {"c in the field is text", {'c', KeyEnter}, 1, "OLD.TXTC", 1},
    {"c in the row chooses Cancel", {KeyTab, 'c'}, 2, "OLD.TXT", 1},
    {"Esc in the row is Cancel", {KeyTab, KeyEsc}, 2, "OLD.TXT", 0},
    {"the edit typed before Tab is kept by a later Esc in the row", {'q', KeyTab, KeyEsc}, 2, "OLD.TXTQ", 0},
};
class FormKeys : public FormDialogTest, public ::testing::WithParamInterface<FormKeyCase> {};

// The answer, the stored name and the number of presses are checked together, since Esc in the row
// and a pressed Cancel give the same answer and differ in the press alone.
TEST_P(FormKeys, EndingsAndFocusMoves) {
  const FormKeyCase& c = GetParam();
  std::string name = "OLD.TXT";
  for (KeyCode k : c.keys) keyboard->Type({testing::Key(k)});
  EXPECT_EQ(Rename(name), c.answer);
  EXPECT_EQ(name, c.result);
  EXPECT_EQ(Presses(), c.presses);
  EXPECT_TRUE(keyboard->ScriptDone());
  EXPECT_EQ(keyboard->FallbacksUsed(), 0);
}
INSTANTIATE_TEST_SUITE_P(, FormKeys, ::testing::ValuesIn(FormKeyCases), testing::RowName());

TEST_F(FormDialogTest, RowShowsOkAsTheDefaultAgainAfterTabbingBackToTheField) {
  std::string name = "OLD.TXT";
  Type({KeyTab, KeyTab, KeyTab, KeyEsc});
  Rename(name);
  // Frames: field, row on OK, row on Cancel, field again.
  ASSERT_EQ(keyboard->frames.size(), 4u);
  // While Cancel is selected OK loses its arrows, so the marked button is the one that Enter would
  // press.
  EXPECT_EQ(keyboard->frames[2].Text(27, 14, 55, 14), "    OK    ▄        ► Cancel ◄\n");
  EXPECT_EQ(keyboard->frames[2].Attrs(46, 14, 47, 14), "F0F0\n");  // Cancel selected
  EXPECT_EQ(keyboard->frames[3].Text(27, 14, 27, 14), "►\n");      // OK marked as default
  EXPECT_EQ(keyboard->frames[3].Attrs(27, 14, 27, 14), "71\n");
  EXPECT_EQ(keyboard->frames[3].Text(46, 14, 46, 14), " \n");
  // Back to the plain 70 with no arrow: leaving the row has undone the selection of Cancel.
  EXPECT_EQ(keyboard->frames[3].Attrs(46, 14, 46, 14), "70\n");
  // In the row the cursor is hidden, back in the field it shows again.
  EXPECT_EQ(keyboard->frames[1].Cursor.First, 14);
  EXPECT_EQ(keyboard->frames[3].Cursor.First, 6);
}

// The form has two controls, so a start of 9 lies past the end and falls to the last one, the
// button row. Enter then presses OK without passing through the field.
TEST_F(FormDialogTest, StartBeyondTheControlsStartsOnTheRow) {
  std::string name = "OLD.TXT";
  Type({KeyEnter});
  EXPECT_EQ(Rename(name, 9), 1);
  // F0 is the selected colour; a row without the focus would show its default button in 71.
  EXPECT_EQ(keyboard->frames.at(0).Attrs(27, 14, 27, 14), "F0\n");  // OK selected in the running row
  EXPECT_EQ(Presses(), 1);
}

TEST_F(FormDialogTest, DoneGivesBackScreenAndCursor) {
  // An unusual position and cursor shape make a restored cursor distinguishable from one merely
  // reset to the defaults.
  GotoXY(3, 4);
  SetCursorType(CursorHalfBlock);
  const testing::Frame before = testing::TakeFrame(*display);
  std::string name = "OLD.TXT";
  Type({KeyEnter});
  Rename(name);
  // Taken after Rename has returned and its form is destroyed, so this compares the state with the
  // window closed.
  const testing::Frame after = testing::TakeFrame(*display);
  EXPECT_EQ(after.Text(1, 1, 80, 25), before.Text(1, 1, 80, 25));
  EXPECT_EQ(after.Attrs(1, 1, 80, 25), before.Attrs(1, 1, 80, 25));
  // GotoXY counts from 1 and the recorded cursor from 0, so position 3, 4 reads back as 2, 3.
  EXPECT_EQ(after.Cursor.Column, 2);
  EXPECT_EQ(after.Cursor.Row, 3);
  EXPECT_EQ(after.Cursor.First, before.Cursor.First);
  // Both stacks must be empty as well: an entry left behind would not show on the screen but would
  // upset the next window to close.
  EXPECT_EQ(CursorStack.Depth, 0);
  EXPECT_TRUE(WindowStack.Entries.empty());
}

// A form opens its window when it runs, not when it is built. One that never ran must therefore
// close nothing, or it would take the window below, which belongs to someone else.
TEST_F(FormDialogTest, AFormThatNeverRanLeavesOtherWindowsOpen) {
  OpenWindow(2, 2, 10, 5, 0x17, 4);
  {
    std::string name = "A";
    FormDialog f(16, 8, 50, 8, SchemeMagenta, 4, "Rename file");
    f.AddInputField(12, 3, "~F~ile", KeyAltF, 17, 3, 12, FieldFileName, name, 12);
  }
  // The one entry is the window opened at the top of the test.
  EXPECT_EQ(WindowStack.Entries.size(), 1u);
  EXPECT_EQ(CursorStack.Depth, 0);
}

TEST_F(FormDialogTest, ButtonsBeforeTheRowAreIgnored) {
  std::string name = "A";
  FormDialog f(16, 8, 50, 8, SchemeMagenta, 4, "Rename file");
  // Dropping the button also means that its key is not registered: the count further down is 3,
  // not 4.
  f.AddFormButton("    ~O~K    ", KeyAltO, 11, 6, ButtonDefault);  // no row yet
  f.AddInputField(12, 3, "~F~ile", KeyAltF, 17, 3, 12, FieldFileName, name, 12);
  f.AddButtonRow();
  f.AddFormButton("    ~O~K    ", KeyAltO, 11, 6, ButtonDefault);
  EXPECT_EQ(f.Controls.Count(), 2);
  // Controls are indexed from 0, unlike buttons, so 1 is the row added after the field.
  EXPECT_EQ(f.Controls.At(1).Bar->Count(), 1);
  EXPECT_EQ(HotkeyRegistry.Count, 3);  // Alt+F, the row's 0, Alt+O
  Type({KeyEnter});
  EXPECT_EQ(f.RunForm(1), 1);
}

// The form stays alive between the runs and so does its window. The second run must draw in it
// rather than open another, or a single close at the end would leave one behind.
TEST_F(FormDialogTest, ASecondRunRedrawsInsideTheOpenWindow) {
  std::string name = "OLD.TXT";
  FormDialog f(16, 8, 50, 8, SchemeMagenta, 4, "Rename file");
  f.AddInputField(12, 3, "~F~ile", KeyAltF, 17, 3, 12, FieldFileName, name, 12);
  f.AddButtonRow();
  f.AddFormButton("    ~O~K    ", KeyAltO, 11, 6, ButtonDefault);
  f.AddFormButton("  ~C~ancel  ", KeyAltC, 30, 6, ButtonCancel);
  Type({'a', KeyEnter});
  EXPECT_EQ(f.RunForm(1), 1);
  Type({KeyEsc});
  // Starts on the second control, the row, where Esc answers Cancel without touching the name
  // stored by the first run.
  EXPECT_EQ(f.RunForm(2), 2);
  EXPECT_EQ(WindowStack.Entries.size(), 1u);
  EXPECT_EQ(name, "OLD.TXTA");
}

}  // namespace
}  // namespace telvo
