// Dialog colours, the hot-key registry and the button bar: how buttons look
// (faces, marks, default colours, the half-block shadow and the press
// animation), and how the bar's loop answers keys standalone and as a form's
// button row.
#include "ui/dialogs/button_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/text_output.h"
#include "testing/table_rows.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/form_dialog.h"
#include "ui/dialogs/hotkeys.h"
#include "ui/ui_fixture.h"

namespace telvo {
namespace {

using testing::UiTest;

// The set-up fills the screen with attribute 0x50, so cells around the buttons read as 50 in the
// expected attribute rows and a stray write stands out.
class ButtonBarTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SetDialogColors(SchemeMagenta);
    ClearRect(1, 1, 80, 25, 0x50);
  }
  // One press waits twice, once with the face down and once with it back up, so two recorded
  // delays make one press. The count covers all delays since the list was last cleared.
  int Presses() const { return static_cast<int>(display->delays.size()) / 2; }
};

// A scheme sets the background digit of the first five colours: 5, 4 or 1. The unknown scheme 7
// gets the same colours as 2. Fields and buttons keep one set of colours whatever the scheme, so
// the second check has no per-row values.
TEST_F(ButtonBarTest, SchemesGiveTheirBackgroundToFrameTextAndShadow) {
  struct Case {
    uint8_t scheme, frame, title, label, text, shadow;
  };
  // The element type is spelled out because a loop over nested braces alone has no type to deduce.
  for (const Case& c : std::vector<Case>{{0, 0x5D, 0x5F, 0x57, 0x5E, 0x50},
                                         {1, 0x4C, 0x4F, 0x47, 0x4E, 0x40},
                                         {2, 0x19, 0x1F, 0x17, 0x1E, 0x10},
                                         {7, 0x19, 0x1F, 0x17, 0x1E, 0x10}}) {
    SCOPED_TRACE(static_cast<int>(c.scheme));
    SetDialogColors(c.scheme);
    const DialogColorsRecord& d = DialogColors;
    EXPECT_EQ(std::vector<uint8_t>({d.FrameAttr, d.TitleAttr, d.LabelAttr, d.TextAttr, d.ShadowAttr}),
              std::vector<uint8_t>({c.frame, c.title, c.label, c.text, c.shadow}));
    EXPECT_EQ(
        std::vector<uint8_t>({d.FieldAttr, d.FieldEditAttr, d.ButtonAttr, d.ButtonHotAttr, d.SelectedAttr,
                              d.SelectedHotAttr, d.DefaultAttr, d.DefaultHotAttr, d.DisabledAttr}),
        std::vector<uint8_t>({0x07, 0x0F, 0x70, 0x74, 0xF0, 0xF4, 0x71, 0x74, 0x78}));
  }
}

TEST_F(ButtonBarTest, RegistryKeepsOneByteCountAndWraps) {
  RegisterHotkey(KeyAltF);
  RegisterHotkey(0);
  EXPECT_TRUE(IsRegisteredHotkey(KeyAltF));
  EXPECT_EQ(HotkeyRegistry.LastHotkey, KeyAltF);
  EXPECT_TRUE(IsRegisteredHotkey(0));
  EXPECT_EQ(HotkeyRegistry.LastHotkey, 0);
  EXPECT_FALSE(IsRegisteredHotkey(KeyAltO));
  // Two codes are in already and this loop adds 254, so the one-byte count passes 255 and returns
  // to 0.
  for (int i = 2; i < 256; ++i) RegisterHotkey(KeyAltO);
  EXPECT_EQ(HotkeyRegistry.Count, 0);
  EXPECT_FALSE(IsRegisteredHotkey(KeyAltF));  // reads as empty after 256 codes
  // With the count back at 0, the next code goes into slot 0 and replaces the Alt+F stored there
  // first.
  RegisterHotkey(KeyAltC);
  EXPECT_EQ(HotkeyRegistry.Codes[0], KeyAltC);
  EXPECT_TRUE(IsRegisteredHotkey(KeyAltC));
  ClearHotkeys();
  EXPECT_FALSE(IsRegisteredHotkey(KeyAltC));
}

// OK (default) at column 20 and Cancel at column 35 on row 10.
void AddOkCancel(ButtonBar& bar) {
  // The order of adding gives the button numbers used throughout: OK is 1, Cancel is 2. The tildes
  // enclose the hot letter and take no column, so this 12-character label makes a face of 10
  // columns, 20 to 29.
  bar.AddButton("    ~O~K    ", KeyAltO, 20, 10, ButtonDefault);
  bar.AddButton("  ~C~ancel  ", KeyAltC, 35, 10, ButtonCancel);
}

// Columns 19 to 46 of rows 10 and 11. The shadow lies one column right and one row down: a lower
// half block at column 30 beside the first face, and ten upper half blocks under columns 21 to 30.
// The press test expects the same picture once the face is back up.
const char* const SelectedLook =
    " ►   OK   ◄▄      Cancel  ▄ \n"
    "  ▀▀▀▀▀▀▀▀▀▀     ▀▀▀▀▀▀▀▀▀▀ \n";

// The arrows take the first and last cell of the face, so labels need blanks at both ends to keep
// their text whole.
TEST_F(ButtonBarTest, ButtonsShowFaceMarksAndShadow) {
  ButtonBar bar;
  AddOkCancel(bar);
  EXPECT_EQ(bar.Selected, 1);
  EXPECT_EQ(bar.DefaultIndex, 1);
  EXPECT_EQ(HotkeyRegistry.Count, 2);  // each button registered its key
  bar.DrawButtons(true);
  EXPECT_EQ(Text(19, 10, 46, 11), SelectedLook);
  // Two hex digits a cell, from column 19. The selected face is F0 at columns 20 to 29 with F4 on
  // the hot O at 24; Cancel is 70 from column 35 with 74 on its C at 37.
  EXPECT_EQ(Attrs(19, 10, 46, 10), "50F0F0F0F0F4F0F0F0F0F05050505050707074707070707070705050\n");

  bar.DrawButtons(false);  // the default keeps its marks in blue on grey
  EXPECT_EQ(Text(19, 10, 46, 10), " ►   OK   ◄▄      Cancel  ▄ \n");
  EXPECT_EQ(Attrs(19, 10, 46, 10), "50717171717471717171715050505050707074707070707070705050\n");
  // Drawing without a selection changes the look alone; the bar still remembers which button was
  // chosen.
  EXPECT_EQ(bar.Selected, 1);
}

TEST_F(ButtonBarTest, PressMovesTheFaceOverItsShadowAndBack) {
  ButtonBar bar;
  AddOkCancel(bar);
  Type({KeyEnter});
  bar.Run();
  // The lines below index the recorded delays, so a missing one has to stop the test here.
  ASSERT_EQ(display->delays.size(), 2u);
  EXPECT_EQ(display->WaitedMicroseconds(), 200000u);
  // A delay keeps the screen as it stood during that wait: the first has the face down, the second
  // has it up again.
  const testing::Frame& down = display->delays[0];
  // The face has moved one column right, to columns 21 to 30, where its side shadow was, and the
  // row below is blank because a pressed button casts no shadow.
  EXPECT_EQ(down.Text(19, 10, 31, 11),
            "  ►   OK   ◄ \n"
            "             \n");
  // The hot letter's F4 moves along with the face, from column 24 to 25.
  EXPECT_EQ(down.Attrs(19, 10, 31, 10), "5050F0F0F0F0F4F0F0F0F0F050\n");
  EXPECT_EQ(display->delays[1].Text(19, 10, 46, 11), SelectedLook);
  EXPECT_EQ(bar.Selected, 1);
  EXPECT_EQ(bar.LastKey, KeyEnter);
  // Afterwards the bar is drawn without selection: nothing is bright white.
  EXPECT_EQ(Attrs(20, 10, 21, 10), "7171\n");
}

// The expected end of one run of the bar with Yes as 1, No as 2 and Cancel as 3.
struct BarKeyCase {
  const char* name;
  std::vector<KeyCode> keys;
  uint8_t selected;
  // A hot key or letter is reported as KeyEnter, so a caller sees a chosen button in one way; Esc
  // keeps its own code.
  KeyCode lastKey;
  int presses;
};
// Movement wraps at both ends: two Lefts from button 1 go to 3, then 2. A hot letter both selects
// and presses, which is why those rows have no Enter after it.
const std::vector<BarKeyCase> BarKeyCases = {
    {"Enter presses the default", {KeyEnter}, 1, KeyEnter, 1},
    {"Esc chooses Cancel without a press", {KeyEsc}, 3, KeyEsc, 0},
    {"Up on the first wraps to the last", {KeyUp, KeyEnter}, 3, KeyEnter, 1},
    {"Left is Up", {KeyLeft, KeyLeft, KeyEnter}, 2, KeyEnter, 1},
    {"Down on the last wraps to the first", {KeyEnd, KeyDown, KeyEnter}, 1, KeyEnter, 1},
    {"Right is Down", {KeyRight, KeyEnter}, 2, KeyEnter, 1},
    {"Home and PgUp", {KeyEnd, KeyHome, KeyEnter}, 1, KeyEnter, 1},
    {"PgUp", {KeyEnd, KeyPgUp, KeyEnter}, 1, KeyEnter, 1},
    {"End", {KeyEnd, KeyEnter}, 3, KeyEnter, 1},
    {"PgDn", {KeyPgDn, KeyEnter}, 3, KeyEnter, 1},
    {"lower-case hot letter", {'n'}, 2, KeyEnter, 1},
    {"upper-case hot letter", {'N'}, 2, KeyEnter, 1},
    {"Alt hot key", {KeyAltN}, 2, KeyEnter, 1},
    {"hot letter of Cancel", {'c'}, 3, KeyEnter, 1},
    {"Tab and Shift+Tab do nothing standalone", {KeyTab, KeyShiftTab, KeyEnter}, 1, KeyEnter, 1},
    {"other keys do nothing", {'x', KeyF1, KeyCtrlBackspace, KeyEnter}, 1, KeyEnter, 1},
};

class BarKeys : public ButtonBarTest, public ::testing::WithParamInterface<BarKeyCase> {};

TEST_P(BarKeys, ThreeButtonBarAnswersKeys) {
  const BarKeyCase& c = GetParam();
  ButtonBar bar;
  bar.AddButton("    ~Y~es    ", KeyAltY, 20, 10, ButtonDefault);
  bar.AddButton("    ~N~o    ", KeyAltN, 36, 10, ButtonNormal);
  bar.AddButton("  ~C~ancel  ", KeyAltC, 51, 10, ButtonCancel);
  // The whole script is queued before Run, because Run does not return until a key ends the loop.
  for (KeyCode k : c.keys) keyboard->Type({testing::Key(k)});
  bar.Run();
  EXPECT_EQ(bar.Selected, c.selected);
  EXPECT_EQ(bar.LastKey, c.lastKey);
  EXPECT_EQ(Presses(), c.presses);
  // No key may be left over: a loop that ended too early could still show the right button.
  EXPECT_TRUE(keyboard->ScriptDone());
  EXPECT_EQ(keyboard->FallbacksUsed(), 0);
}
// The first macro argument is left empty on purpose, which gives the generated tests no prefix.
INSTANTIATE_TEST_SUITE_P(, BarKeys, ::testing::ValuesIn(BarKeyCases), testing::RowName());

// With one button, Selected is 1 whichever key ends the loop, so the number of presses is what
// tells Esc from a real choice.
TEST_F(ButtonBarTest, OkOnlyBarEndsOnEscWithoutAPress) {
  ButtonBar bar;
  bar.AddButton("    ~O~K    ", KeyAltO, 36, 14, ButtonDefault);
  for (KeyCode k : {KeyEsc, KeyEnter, KeyCode{'o'}, KeyCode{'O'}, KeyAltO}) {
    SCOPED_TRACE(k);
    // The same bar runs five times and Presses counts the whole list, so earlier delays would add
    // to this key's count.
    display->delays.clear();
    Type({k});
    bar.Run();
    EXPECT_EQ(bar.Selected, 1);
    EXPECT_EQ(Presses(), k == KeyEsc ? 0 : 1);
  }
}

// FindButtonByKey returns a number from 1, or 0 for no match. The typed character is matched in
// either case, but Ctrl+O does not stand for O. Code 0 must find nothing.
TEST_F(ButtonBarTest, ButtonsAnswerToTheirAltKeyAndItsLetterOrDigit) {
  ButtonBar bar;
  bar.AddButton("    ~O~K    ", KeyAltO, 10, 10, ButtonDefault);
  bar.AddButton("  ~1~ first  ", KeyAlt1, 25, 10, ButtonNormal);
  bar.AddButton("  ~F~2  ", KeyF2, 40, 10, ButtonNormal);  // a key without a letter
  struct Case {
    KeyCode key;
    int button;
  };
  for (const Case& c : std::vector<Case>{{KeyAltO, 1},
                                         {'o', 1},
                                         {'O', 1},
                                         {'1', 2},
                                         {KeyAlt1, 2},
                                         {KeyF2, 3},
                                         {0x0F /* Ctrl+O */, 0},
                                         {KeyAltS, 0},
                                         {'s', 0},
                                         {0, 0}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(bar.FindButtonByKey(c.key), c.button);
  }
}

// In the first bar the last button is a Cancel too, so the answer 2 shows that the earlier Cancel
// wins over both the later one and the last position.
TEST_F(ButtonBarTest, EscChoosesTheFirstCancelButtonOrElseTheLastButton) {
  ButtonBar twoCancels;
  twoCancels.AddButton("    ~O~K    ", KeyAltO, 10, 10, ButtonDefault);
  twoCancels.AddButton("  ~C~ancel  ", KeyAltC, 25, 10, ButtonCancel);
  twoCancels.AddButton("  ~Q~uit  ", KeyAltQ, 40, 10, ButtonCancel);
  Type({KeyEsc});
  twoCancels.Run();
  EXPECT_EQ(twoCancels.Selected, 2);

  ButtonBar noCancel;
  noCancel.AddButton("    ~Y~es    ", KeyAltY, 10, 12, ButtonDefault);
  noCancel.AddButton("    ~N~o    ", KeyAltN, 25, 12, ButtonNormal);
  Type({KeyEsc});
  noCancel.Run();
  EXPECT_EQ(noCancel.Selected, 2);
  EXPECT_EQ(noCancel.LastKey, KeyEsc);
}

TEST_F(ButtonBarTest, StandaloneBarIgnoresCodesOtherDialogsRegistered) {
  // Declared outside the block so that it outlives the form whose field is bound to it.
  std::string name = "OLD.TXT";
  {
    FormDialog form(16, 8, 50, 8, SchemeMagenta, 4, "Rename file");
    form.AddInputField(12, 3, "~F~ile", KeyAltF, 17, 3, 12, FieldFileName, name, 12);
  }
  // The form is gone, but its code stays registered; without that the rest of the test would prove
  // nothing.
  ASSERT_TRUE(IsRegisteredHotkey(KeyAltF));
  ButtonBar bar;
  AddOkCancel(bar);
  // Had the bar taken Alt+F for another control's key, it would have ended there with KeyEnter and
  // left Esc unread.
  Type({KeyAltF, KeyEsc});
  bar.Run();
  EXPECT_EQ(bar.LastKey, KeyEsc);
  EXPECT_EQ(bar.Selected, 2);
  EXPECT_FALSE(HotkeyRegistry.ForeignHotkey);
  EXPECT_TRUE(keyboard->ScriptDone());
}

struct FormRowCase {
  const char* name;
  std::vector<KeyCode> keys;
  uint8_t selected;
  KeyCode lastKey;
  // The expected ForeignHotkey flag. It is needed because a foreign key also ends the loop as
  // KeyEnter, and without the flag the form would take that for a pressed button.
  bool foreign;
  int presses;
};
// Leaving the row puts the selection back on the default. In the first row Tab goes from 1 to 2,
// and the second Tab leaves with Selected at 1 again, so the next visit starts on OK.
const std::vector<FormRowCase> FormRowCases = {
    {"Tab on OK moves to Cancel, Tab on Cancel leaves", {KeyTab, KeyTab}, 1, KeyTab, false, 0},
    {"Shift+Tab on OK leaves", {KeyShiftTab}, 1, KeyShiftTab, false, 0},
    {"Tab then Shift+Tab moves back", {KeyTab, KeyShiftTab, KeyEnter}, 1, KeyEnter, false, 1},
    {"Tab then Enter presses Cancel", {KeyTab, KeyEnter}, 2, KeyEnter, false, 1},
    {"another control's key leaves as Enter", {KeyTab, KeyAltF}, 1, KeyEnter, true, 0},
    {"a button's own key presses it", {KeyAltC}, 2, KeyEnter, false, 1},
};

class FormRowKeys : public ButtonBarTest, public ::testing::WithParamInterface<FormRowCase> {};

TEST_P(FormRowKeys, FormRowHandsTheFocusBack) {
  const FormRowCase& c = GetParam();
  // Alt+F stands for an input field elsewhere in the form; the bar has no button for it but finds
  // it in the shared registry.
  RegisterHotkey(KeyAltF);
  ButtonBar bar(true);
  // This lets Tab on the last button and Shift+Tab on the first end the loop; a standalone bar
  // ignores both keys.
  bar.TabLeaves = true;
  // Read before any button exists: a form's row starts at 1 even while it is empty.
  EXPECT_EQ(bar.Selected, 1);
  AddOkCancel(bar);
  for (KeyCode k : c.keys) keyboard->Type({testing::Key(k)});
  bar.Run();
  EXPECT_EQ(bar.Selected, c.selected);
  EXPECT_EQ(bar.LastKey, c.lastKey);
  EXPECT_EQ(HotkeyRegistry.ForeignHotkey, c.foreign);
  EXPECT_EQ(Presses(), c.presses);
  EXPECT_TRUE(keyboard->ScriptDone());
}
INSTANTIATE_TEST_SUITE_P(, FormRowKeys, ::testing::ValuesIn(FormRowCases), testing::RowName());

TEST_F(ButtonBarTest, PressAtOnceReadsNoKeyAndIsClearedAfterwards) {
  ButtonBar bar(true);
  AddOkCancel(bar);
  bar.Selected = 2;
  // The flag makes Run press the button already in Selected, so the selection has to be set before
  // the call.
  bar.PressAtOnce = true;
  bar.Run();
  EXPECT_EQ(bar.Selected, 2);
  EXPECT_EQ(bar.LastKey, KeyEnter);
  EXPECT_EQ(Presses(), 1);
  // The flag serves a single run; left set, it would make the next Run press again without waiting
  // for a key.
  EXPECT_FALSE(bar.PressAtOnce);
  EXPECT_TRUE(keyboard->frames.empty());  // no key was waited for
}

TEST_F(ButtonBarTest, DisabledButtonsAreSkippedAndNeverPressed) {
  ButtonBar bar;
  bar.AddButton("    ~Y~es    ", KeyAltY, 20, 10, ButtonDefault);
  bar.AddButton("    ~N~o    ", KeyAltN, 36, 10, ButtonNormal);
  bar.AddButton("  ~C~ancel  ", KeyAltC, 51, 10, ButtonCancel);
  // Buttons are numbered from 1 here, so this disables No.
  bar.ButtonAt(2).Enabled = false;
  EXPECT_EQ(bar.FindButtonByKey('n'), 0);
  // The disabled button must not turn up as a match for code 0 either.
  EXPECT_EQ(bar.FindButtonByKey(0), 0);
  bar.DrawButtons(true);
  EXPECT_EQ(Attrs(36, 10, 38, 10), "787878\n");
  // Down from button 1 passes over the disabled 2 and lands on 3, which Enter then presses.
  Type({KeyDown, KeyEnter});
  bar.Run();
  EXPECT_EQ(bar.Selected, 3);

  // With every button disabled the loop still reads keys and ends on Esc.
  for (int i = 1; i <= 3; ++i) bar.ButtonAt(i).Enabled = false;
  // With nothing enabled, the search for the next button has to give up after one round or Down
  // would never return. Enter must not press either, so Esc is the key that ends the loop.
  Type({KeyDown, KeyEnter, KeyUp, KeyEsc});
  bar.Run();
  EXPECT_EQ(bar.LastKey, KeyEsc);
  EXPECT_TRUE(keyboard->ScriptDone());
}

}  // namespace
}  // namespace telvo
