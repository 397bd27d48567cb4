// The input field: its editing keys, the file-name filter and case rule,
// overwrite mode with its block cursor, Ctrl+Z and Esc, leaving by another
// control's hot key, and what the field shows while and after it is edited.
#include "ui/dialogs/input_field.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/video.h"
#include "testing/table_rows.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/hotkeys.h"
#include "ui/ui_fixture.h"

namespace telvo {
namespace {

using testing::UiTest;

class InputFieldTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    InitDialogToolkit();
  }
};

TEST_F(InputFieldTest, FileNameFieldShowsUpperCaseWithTheCursorAfterTheText) {
  std::string name = "readme.txt";
  InputField field(33, 11, 12, FieldFileName, name, 12);
  EXPECT_EQ(field.Column, 35);
  Type({'x', KeyEnter});
  field.EditField();
  const testing::Frame& first = keyboard->frames.at(0);
  EXPECT_EQ(first.Text(33, 11, 48, 11), "[ README.TXT   ]\n");
  EXPECT_EQ(first.Attrs(33, 11, 48, 11), "07070F0F0F0F0F0F0F0F0F0F07070707\n");
  EXPECT_EQ(first.Cursor.Column, 44);  // column 45, after the last character
  EXPECT_EQ(first.Cursor.Row, 10);
  EXPECT_EQ(first.Cursor.First, 6);  // insert mode: the normal cursor
  EXPECT_EQ(keyboard->frames.at(1).Text(33, 11, 48, 11), "[ README.TXTX  ]\n");
  EXPECT_EQ(name, "README.TXTX");
  EXPECT_EQ(field.LastKey, KeyEnter);
  // Left without focus: the text in light grey.
  EXPECT_EQ(Attrs(35, 11, 35, 11), "07\n");
}

struct EditCase {
  const char* name;
  uint8_t type;
  std::string initial;
  std::vector<KeyCode> keys;
  std::string result;
  KeyCode lastKey;
};

const std::vector<EditCase> EditCases = {
    {"full field ignores a typed character",
     FieldFileName,
     "ABCDEFGH.TXT",
     {'z', KeyEnter},
     "ABCDEFGH.TXT",
     KeyEnter},
    {"overwrite at the end of a full field ignores it",
     FieldFileName,
     "ABCDEFGH.TXT",
     {KeyInsert, 'z', KeyEnter},
     "ABCDEFGH.TXT",
     KeyEnter},
    {"overwrite inside replaces",
     FieldFileName,
     "ABCDEFGH.TXT",
     {KeyLeft, KeyInsert, 'z', KeyEnter},
     "ABCDEFGH.TXZ",
     KeyEnter},
    {"overwrite at the end appends", FieldFileName, "AB", {KeyInsert, 'c', KeyEnter}, "ABC", KeyEnter},
    {"insert in the middle", FieldPlain, "ac", {KeyLeft, 'b', KeyEnter}, "abc", KeyEnter},
    {"refused file-name characters",
     FieldFileName,
     "A",
     {' ', '*', '+', ',', '/', ';', '<', '=', '>', '?', '[', ']', '|', KeyEnter},
     "A",
     KeyEnter},
    {"accepted file-name characters",
     FieldFileName,
     "",
     {'c', ':', '\\', '.', '"', 0x82, KeyEnter},
     "C:\\.\"\xC3\x89",
     KeyEnter},
    {"a plain field takes blanks", FieldPlain, "a", {' ', '*', KeyEnter}, "a *", KeyEnter},
    {"Ctrl+Backspace empties", FieldFileName, "NAME.TXT", {KeyCtrlBackspace, KeyEnter}, "", KeyEnter},
    {"Ctrl+Z brings the value back",
     FieldFileName,
     "NAME.TXT",
     {KeyCtrlBackspace, 'x', KeyCtrlZ, 'y', KeyEnter},
     "NAME.TXTY",
     KeyEnter},
    {"Esc drops the edit", FieldFileName, "NAME.TXT", {KeyBackspace, 'q', KeyEsc}, "NAME.TXT", KeyEsc},
    {"Backspace at the start does nothing",
     FieldPlain,
     "abc",
     {KeyHome, KeyBackspace, KeyEnter},
     "abc",
     KeyEnter},
    {"Backspace deletes left of the cursor",
     FieldPlain,
     "abc",
     {KeyLeft, KeyBackspace, KeyEnter},
     "ac",
     KeyEnter},
    {"Del at the end does nothing", FieldPlain, "abc", {KeyDelete, KeyEnter}, "abc", KeyEnter},
    {"Del deletes right of the cursor", FieldPlain, "abc", {KeyHome, KeyDelete, KeyEnter}, "bc", KeyEnter},
    {"Home and End", FieldPlain, "bc", {KeyHome, 'a', KeyEnd, 'd', KeyEnter}, "abcd", KeyEnter},
    {"Right stops at the end",
     FieldPlain,
     "ab",
     {KeyHome, KeyRight, KeyRight, KeyRight, 'c', KeyEnter},
     "abc",
     KeyEnter},
    {"Left stops at the start", FieldPlain, "ab", {KeyHome, KeyLeft, 'c', KeyEnter}, "cab", KeyEnter},
    {"Tab is ignored unless the form lets it leave",
     FieldPlain,
     "a",
     {KeyTab, KeyShiftTab, 'b', KeyEnter},
     "ab",
     KeyEnter},
    {"other keys do not edit", FieldPlain, "a", {KeyF1, KeyUp, KeyCtrlC, KeyEnter}, "a", KeyEnter},
    {"lower-case rule on every letter",
     FieldLower,
     "AbC\xC3\x87\xC5\x81",
     {'D', KeyEnter},
     "abc\xC3\xA7\xC5\x82"
     "d",
     KeyEnter},
    {"a code-page byte types the character the screen shows for it",
     FieldUpper,
     "ab",
     {0xA1, KeyEnter},
     "AB\xC3\x8D",
     KeyEnter},
    {"capitalized", FieldCapitalized, "", {'h', 'e', ' ', 'w', 'o', KeyEnter}, "He Wo", KeyEnter},
    {"file-name blanks go at creation", FieldFileName, "my file.txt", {KeyEnter}, "MYFILE.TXT", KeyEnter},
};
class FieldEdits : public InputFieldTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(FieldEdits, EditingKeys) {
  const EditCase& c = GetParam();
  std::string variable = c.initial;
  InputField field(33, 11, 12, c.type, variable, 12);
  for (KeyCode k : c.keys) keyboard->Type({testing::Key(k)});
  field.EditField();
  EXPECT_EQ(variable, c.result);
  EXPECT_EQ(field.LastKey, c.lastKey);
  EXPECT_TRUE(keyboard->ScriptDone());
  EXPECT_EQ(keyboard->FallbacksUsed(), 0);
}
INSTANTIATE_TEST_SUITE_P(, FieldEdits, ::testing::ValuesIn(EditCases), testing::RowName());

// A field takes any character a user types and works on characters as the
// user sees them: a wide one takes two of its columns and goes in only
// whole, a letter with its marks is one, and the cursor never stands inside
// either.
const std::string Tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC";  // 東京, four columns
const std::string EAcute = "e\xCC\x81";                // e and a combining acute

std::vector<KeyEvent> Then(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct TypedCase {
  const char* name;
  std::string initial;
  std::vector<KeyEvent> typed;  // then Enter
  std::string result;
  std::string shown;  // the field on the screen after the last key
  int cursorColumn;   // 0-based, after the last key
};

const std::vector<TypedCase> TypedCases = {
    {"CJK to the width", "", testing::Utf8Keys(Tokyo + ".txt"), Tokyo + ".t", "[ " + Tokyo + ".t ]", 11},
    {"a wide character that does not fit", "abcde", testing::Utf8Keys(Tokyo), "abcde", "[ abcde  ]", 10},
    {"Backspace takes a whole character", "a" + EAcute, testing::Keys({KeyBackspace}), "a", "[ a      ]", 6},
    {"a mark typed after a letter joins it", "", testing::Utf8Keys("e\xCC\x81x"), EAcute + "x",
     "[ \xC3\xA9x     ]", 7},
    {"the cursor steps over a wide character", "a" + Tokyo,
     Then(testing::Keys({KeyHome, KeyRight, KeyRight}), testing::Utf8Keys("x")), "a\xE6\x9D\xB1x\xE4\xBA\xAC",
     "[ a\xE6\x9D\xB1x\xE4\xBA\xAC ]", 9},
    {"overwrite puts a letter in a wide character's place", Tokyo,
     Then(testing::Keys({KeyHome, KeyInsert}), testing::Utf8Keys("a")), "a\xE4\xBA\xAC",
     "[ a\xE4\xBA\xAC    ]", 6},
    {"an emoji and a Polish letter", "", testing::Utf8Keys("\xF0\x9F\x99\x82\xC5\x82"),
     "\xF0\x9F\x99\x82\xC5\x82", "[ \xF0\x9F\x99\x82\xC5\x82    ]", 8},
};
class TypedText : public InputFieldTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedText, GoesInWholeAndCountsItsColumns) {
  const TypedCase& c = GetParam();
  std::string variable = c.initial;
  InputField field(4, 5, 6, FieldPlain, variable, 40);
  for (const KeyEvent& k : c.typed) keyboard->Type({k});
  keyboard->Type({testing::Key(KeyEnter)});
  field.EditField();
  EXPECT_EQ(variable, c.result);
  const testing::Frame& last = keyboard->frames.at(c.typed.size());
  EXPECT_EQ(last.Text(4, 5, 13, 5), c.shown + "\n");
  EXPECT_EQ(last.Cursor.Column, c.cursorColumn);
}
INSTANTIATE_TEST_SUITE_P(, TypedText, ::testing::ValuesIn(TypedCases), testing::RowName());

// A field that scrolls holds its maximum of bytes and shows its width in
// columns; the character under the cursor always shows whole.
TEST_F(InputFieldTest, AScrollingFieldKeepsWholeCharactersInView) {
  std::string name = "ab\xE6\x9D\xB1\xE4\xBA\xAC\xE6\x97\xA5";  // ab東京日
  InputField field(4, 5, 4, FieldPlain, name, 255);
  field.Scrolls = true;
  keyboard->Type({testing::Key(KeyHome)});
  keyboard->Type({testing::Key(KeyEnter)});
  field.EditField();
  EXPECT_EQ(keyboard->frames.at(0).Text(4, 5, 11, 5), "[ \xE4\xBA\xAC\xE6\x97\xA5 ]\n") << "the end";
  EXPECT_EQ(keyboard->frames.at(0).Cursor.Column, 9);
  EXPECT_EQ(keyboard->frames.at(1).Text(4, 5, 11, 5), "[ ab\xE6\x9D\xB1 ]\n") << "Home";
  EXPECT_EQ(name, "ab\xE6\x9D\xB1\xE4\xBA\xAC\xE6\x97\xA5");
}

TEST_F(InputFieldTest, EscShowsTheVariableAgain) {
  std::string name = "OLD.TXT";
  InputField field(33, 11, 12, FieldFileName, name, 12);
  Type({KeyCtrlBackspace, 'n', 'e', 'w', KeyEsc});
  field.EditField();
  EXPECT_EQ(keyboard->frames.at(4).Text(33, 11, 48, 11), "[ NEW          ]\n");
  EXPECT_EQ(Text(33, 11, 48, 11), "[ OLD.TXT      ]\n");
  EXPECT_EQ(name, "OLD.TXT");
}

TEST_F(InputFieldTest, InsSwitchesToABlockCursorAndEachEditStartsInInsertMode) {
  std::string text = "abc";
  InputField field(10, 5, 8, FieldPlain, text, 20);
  Type({KeyInsert, KeyHome, KeyEnter});
  field.EditField();
  EXPECT_EQ(keyboard->frames.at(1).Cursor.First, 0);  // full block: lines 0..7
  EXPECT_EQ(keyboard->frames.at(1).Cursor.Last, 7);
  Type({'x', KeyEnter});
  field.EditField();
  EXPECT_EQ(keyboard->frames.at(3).Cursor.First, 6);  // normal again
  EXPECT_EQ(text, "abcx");                            // and inserting at the end
}

TEST_F(InputFieldTest, AnotherControlsHotKeyLeavesAsEnterAndStoresTheText) {
  RegisterHotkey(KeyAltO);
  std::string name = "A";
  InputField field(33, 11, 12, FieldFileName, name, 12);
  Type({'b', KeyAltO});
  field.EditField();
  EXPECT_EQ(name, "AB");
  EXPECT_EQ(field.LastKey, KeyEnter);
  EXPECT_TRUE(HotkeyRegistry.ForeignHotkey);
  EXPECT_EQ(HotkeyRegistry.LastHotkey, KeyAltO);
  // An unregistered Alt key is just another key.
  Type({KeyAltC, KeyEnter});
  field.EditField();
  EXPECT_FALSE(HotkeyRegistry.ForeignHotkey);
  EXPECT_TRUE(keyboard->ScriptDone());
}

TEST_F(InputFieldTest, TheStoredValueIsCutToTheVariablesMaximum) {
  std::string short_ = "ab";
  InputField field(33, 11, 10, FieldPlain, short_, 4);
  Type({'c', 'd', 'e', 'f', KeyEnter});
  field.EditField();
  EXPECT_EQ(short_, "abcd");
}

TEST_F(InputFieldTest, PasswordShowsAsterisksAndAWideValueIsCutToTheWidth) {
  std::string secret = "abc";
  InputField field(10, 5, 6, FieldPassword, secret, 20);
  field.DrawField(0x07);
  EXPECT_EQ(Text(10, 5, 19, 5), "[ ***    ]\n");

  std::string wide = "ABCDEFGHIJ";
  InputField narrow(10, 6, 4, FieldPlain, wide, 20);
  narrow.DrawField(0x07);
  EXPECT_EQ(Text(10, 6, 17, 6), "[ ABCD ]\n");
  Type({KeyEnter});
  narrow.EditField();
  EXPECT_EQ(wide, "ABCD");
}

}  // namespace
}  // namespace telvo
