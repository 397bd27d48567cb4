// The editor as the user meets it: the description opened in place in the
// full-description area, the status fields on the bottom row (column/row,
// the code under the cursor or the end-of-line marker, the mode), the
// cursor's place and shape, and what Esc leaves in the entry, in
// AppState.Modified and in the clipboard. Screens are kept each time the
// editor waits for a key.
#include "editor/edit_description.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "descript/descript_line.h"
#include "descript/file_entry.h"
#include "editor/clipboard.h"
#include "editor/description_lines.h"
#include "screen/keyboard.h"
#include "screen/services.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "state/app_state.h"
#include "testing/key_events.h"
#include "testing/program_records.h"
#include "testing/screen_snapshot.h"
#include "testing/scripted_keyboard.h"

namespace telvo {
namespace {

using testing::Key;
using testing::ScreenAttrs;
using testing::ScreenText;

// What the screen showed when the editor asked for a key.
struct Moment {
  std::string Lines;   // columns 39..78 of rows R-6..R-1
  std::string Status;  // columns 40..69 of row R
  std::string StatusAttrs;
  CursorState Cursor;
  std::string Window;  // the clipboard window's rows, when asked for
  std::string WindowAttrs;
  std::string Stored;  // the entry's description meanwhile
};

// n rows of 40 blanks, as ScreenText shows them.
std::string Blanks(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(40, ' ') + "\n";
  return s;
}

class MomentKeyboard : public testing::ScriptedKeyboard {
 public:
  KeyEvent WaitKey() override {
    const DisplayServices& d = Display();
    const int r = d.Rows();
    Moment m;
    m.Lines = ScreenText(d, 39, r - 6, 78, r - 1);
    m.Status = ScreenText(d, 40, r, 69, r);
    m.StatusAttrs = ScreenAttrs(d, 40, r, 69, r);
    m.Cursor = d.GetCursor(0);
    m.Window = ScreenText(d, 19, r / 2 - 5, 62, r / 2 + 2);
    m.WindowAttrs = ScreenAttrs(d, 19, r / 2 - 5, 62, r / 2 + 2);
    if (AppState.CurrentEntry) m.Stored = AppState.CurrentEntry->Description.view();
    Moments.push_back(m);
    return testing::ScriptedKeyboard::WaitKey();
  }
  std::vector<Moment> Moments;
};

class EditDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display = std::make_unique<DisplayServices>(AdapterVga, 3);
    keyboard = std::make_unique<MomentKeyboard>();
    InstallServices(display.get(), keyboard.get());
    testing::ResetProgramRecords();
    ScreenInit();
    entry = CreateEntry("NOTES.TXT", 10, 0x20, 0);
    AppState.CurrentEntry = entry.get();
    SetCursorType(CursorHidden);
  }
  void TearDown() override {
    entry.reset();
    testing::ResetProgramRecords();
    InstallServices(nullptr, nullptr);
  }
  // Opens the editor on `description`, types `keys` and Esc.
  void Edit(const std::string& description, const std::vector<KeyCode>& keys) {
    SetDescription(*entry, description);
    for (KeyCode k : keys) keyboard->Type({Key(k)});
    keyboard->Type({Key(KeyEsc)});
    EditDescription();
  }
  const Moment& Last() const { return keyboard->Moments.back(); }
  std::string Stored() const { return std::string(GetDescription(*entry).view()); }

  std::unique_ptr<DisplayServices> display;
  std::unique_ptr<MomentKeyboard> keyboard;
  std::unique_ptr<FileEntry> entry;
};

TEST_F(EditDescriptionTest, StatusFieldsShowPlaceCodeAndMode) {
  // 40 characters: the glyphs of codes 7 and 255 among them.
  const std::string text = "A \xE2\x80\xA2" + std::string(36, '.') + "\xC2\xA0";
  Edit(text + "end", {KeyRight, KeyRight, KeyEnd, KeyDown, KeyEnd, KeyInsert, KeyPgDn, KeyPgDn, KeyPgDn,
                      KeyEnd, KeyRight, KeyDown});
  const std::vector<Moment>& m = keyboard->Moments;
  ASSERT_EQ(m.size(), 13u);
  struct Want {
    std::size_t moment;
    const char* status;
  };
  const Want wants[] = {
      {0, " 01/01 ═ $41,065 ═ Insert ════"},   // on "A"
      {1, " 02/01 ═ $20,032 ═ Insert ════"},   // a blank
      {2, " 03/01 ═ $07,007 ═ Insert ════"},   // code 7
      {3, " 40/01 ═ $FF,255 ═ Insert ════"},   // End of a full line: on its last character
      {4, " 40/02 ══ <EOL> ══ Insert ════"},   // behind "end"
      {5, " 04/02 ══ <EOL> ══ Insert ════"},   // just behind the text
      {6, " 04/02 ══ <EOL> ══ Overstrike "},   // Ins
      {9, " 04/06 ══ <EOL> ══ Overstrike "},   // an empty line
      {12, " 02/06 ══ <EOL> ══ Overstrike "},  // Down on row 6 stays
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.moment);
    EXPECT_EQ(m[w.moment].Status, std::string(w.status) + "\n");
  }
  EXPECT_EQ(m[0].StatusAttrs, "131313131313131913131313131313131319131313131313131319191919\n");
  EXPECT_EQ(m[6].StatusAttrs, "131313131313131919131313131313131919131313131313131313131313\n");
  EXPECT_EQ(m[0].Lines, "A •" + std::string(36, '.') + "\u00a0\n" +
                            "end                                     \n" + Blanks(4));
}

// A character beyond the code page shows its number in the same 11 cells;
// the cursor stands on the first cell of a wide one and Right steps over it.
TEST_F(EditDescriptionTest, TheCharacterFieldNamesCharactersBeyondTheCodePage) {
  Edit("\xE6\x97\xA5\xF0\x9F\x98\x80\xC5\x82\xC3\xA9", {KeyRight, KeyRight, KeyRight, KeyLeft, KeyLeft});
  const std::vector<Moment>& m = keyboard->Moments;
  ASSERT_EQ(m.size(), 6u);
  struct Want {
    std::size_t moment;
    const char* status;
    int column;  // 0-based screen column of the cursor
  } wants[] = {
      {0, " 01/01 \u2550 U+65E5 \u2550\u2550 Insert \u2550\u2550\u2550\u2550", 38},  // 日
      {1, " 03/01 \u2550 U+1F600 \u2550 Insert \u2550\u2550\u2550\u2550", 40},       // 😀
      {2, " 05/01 \u2550 U+0142 \u2550\u2550 Insert \u2550\u2550\u2550\u2550", 42},  // ł
      {3, " 06/01 \u2550 $82,130 \u2550 Insert \u2550\u2550\u2550\u2550", 43},       // é has a code
      {5, " 03/01 \u2550 U+1F600 \u2550 Insert \u2550\u2550\u2550\u2550", 40},       // Left onto a wide one
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.moment);
    EXPECT_EQ(m[w.moment].Status, std::string(w.status) + "\n");
    EXPECT_EQ(m[w.moment].Cursor.Column, w.column);
  }
  // The field's ═ cells in the frame's colour, the number in the field's.
  EXPECT_EQ(m[0].StatusAttrs, "131313131313131913131313131313131919131313131313131319191919\n");
  EXPECT_EQ(m[1].StatusAttrs, "131313131313131913131313131313131319131313131313131319191919\n");
}

TEST_F(EditDescriptionTest, LastColumnOfRowSixAndTheCondensedScreen) {
  Edit(std::string(240, 'x'), {KeyPgDn, KeyPgDn, KeyPgDn, KeyEnd});
  EXPECT_EQ(Last().Status, " 40/06 ═ $78,120 ═ Insert ════\n");
  EXPECT_EQ(Last().Cursor.Row, 24 - 1) << "row R - 1";
  EXPECT_EQ(Last().Cursor.Column, 78 - 1) << "column 38 + 40";

  CondensedScreen();
  ASSERT_EQ(ScreenRows(), 50);
  keyboard->Moments.clear();
  Edit("condensed", {KeyDown});
  EXPECT_EQ(ScreenText(*display, 39, 44, 47, 44), "condensed\n") << "line 1 on row 44";
  EXPECT_EQ(ScreenAttrs(*display, 39, 49, 40, 49), "5757\n") << "line 6 on row 49";
  EXPECT_EQ(Last().Status, " 01/02 ══ <EOL> ══ Insert ════\n") << "status on row 50";
  EXPECT_EQ(Last().Cursor.Row, 45 - 1);
  EXPECT_EQ(Last().Cursor.Column, 39 - 1);
}

TEST_F(EditDescriptionTest, CursorFollowsTheModeAndComesBackAfterwards) {
  GotoXY(80, 25);
  Edit("abc", {KeyRight, KeyDown, KeyInsert});
  const std::vector<Moment>& m = keyboard->Moments;
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].Cursor.Row, 18);  // row R - 7 + 1, 0-based
  EXPECT_EQ(m[0].Cursor.Column, 38);
  EXPECT_EQ(m[2].Cursor.Row, 19);
  EXPECT_EQ(m[2].Cursor.Column, 39);
  EXPECT_EQ(m[2].Cursor.First, 4) << "half block while inserting";
  EXPECT_EQ(m[2].Cursor.Last, 7);
  EXPECT_EQ(m[3].Cursor.First, 6) << "underline while overwriting";
  EXPECT_EQ(m[3].Cursor.Last, 7);
  EXPECT_FALSE(AppState.InsertMode);
  const CursorState after = display->GetCursor(0);
  EXPECT_EQ(after.Row, 24) << "the cursor the editor found";
  EXPECT_EQ(after.Column, 79);
  EXPECT_EQ(after.First, 14);
  EXPECT_EQ(after.Last, 0);

  // The next opening keeps overwriting.
  keyboard->Moments.clear();
  Edit("abc", {KeyCode{'X'}});
  EXPECT_EQ(Stored(), "Xbc");
  EXPECT_EQ(keyboard->Moments[0].Cursor.First, 6);
  EXPECT_EQ(keyboard->Moments[0].Status.substr(keyboard->Moments[0].Status.size() - 13), " Overstrike \n");
}

TEST_F(EditDescriptionTest, EscStoresTheTextAndMarksOnlyAChange) {
  struct Case {
    const char* what;
    std::string before;
    bool modifiedBefore;
    std::vector<KeyCode> keys;
    std::string after;
    bool modifiedAfter;
  };
  const std::vector<Case> cases = {
      {"nothing typed leaves every byte", "notes   ", false, {}, "notes   ", false},
      {"typed", "notes", false, {KeyEnd, KeyCode{'!'}}, "notes!", true},
      {"typed and undone", "notes", false, {KeyCode{'x'}, KeyEnter, KeyCtrlZ}, "notes", false},
      {"undo keeps an earlier mark", "notes", true, {KeyCode{'x'}, KeyCtrlZ}, "notes", true},
      {"changed case counts", "notes", false, {KeyAlt1}, "NOTES", true},
      {"typed back to the same", "ab", false, {KeyDelete, KeyCode{'a'}}, "ab", false},
      {"cut then esc", "notes", false, {KeyCtrlX}, "", true},
      {"cut then paste", "notes", false, {KeyCtrlX, KeyCtrlV}, "notes", false},
      {"a line break is blanks", "ab", false, {KeyRight, KeyEnter}, "a" + std::string(39, ' ') + "b", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState.Modified = c.modifiedBefore;
    AppState.Clipboard = "";
    Edit(c.before, c.keys);
    EXPECT_EQ(Stored(), c.after);
    EXPECT_EQ(AppState.Modified, c.modifiedAfter);
  }
}

// A change that would lose something is asked first: characters that an
// 8-bit file's code page lacks (it writes its substitute for them), or
// another program's description longer than the 240 columns TELVO keeps.
// Cancel goes back into the editor with the text and the cursor as they
// were, and the entry keeps its description meanwhile. A UTF-8 file holds
// everything, and an emptied description loses nothing worth asking about.
TEST_F(EditDescriptionTest, AChangeThatWouldLoseSomethingIsAskedFirst) {
  const std::string polish = "\xC5\x81\xC3\xB3\x64\xC5\xBA";  // Łódź: ó is in code page 437
  const std::string cut(240, 'x');
  struct Case {
    const char* what;
    DescriptEncoding encoding;
    std::string description;
    bool cut;                   // the line's description went on past 240
    std::vector<KeyCode> keys;  // in the editor, then Esc, then in the box
    std::vector<KeyCode> answer;
    std::vector<KeyCode> back;  // in the editor again after Cancel, Esc included
    std::string after;
    bool modified;
  };
  const std::string lacks = "DESCRIPT.ION's code page has no \xC5\x81 \xC5\xBA.";
  const std::string shorten = "Cut the description to 240 columns?";
  const std::string substituted = "\xE2\x96\xA0\xC3\xB3\x64\xE2\x96\xA0";
  const std::vector<Case> cases = {
      {"8-bit: OK writes the substitute",
       EncodingCp437,
       "old",
       false,
       {KeyCtrlV},
       {KeyCode{'o'}},
       {},
       substituted,
       true},
      {"8-bit: Enter is OK", EncodingCp437, "old", false, {KeyCtrlV}, {KeyEnter}, {}, substituted, true},
      {"8-bit: Cancel goes back into the editor",
       EncodingCp437,
       "old",
       false,
       {KeyCtrlV},
       {KeyCode{'c'}},
       {KeyCtrlZ, KeyEsc},
       "old",
       false},
      {"8-bit: Esc is Cancel",
       EncodingCp437,
       "old",
       false,
       {KeyCtrlV},
       {KeyEsc},
       {KeyCtrlZ, KeyEsc},
       "old",
       false},
      {"8-bit: after Cancel, a second Esc asks again",
       EncodingCp437,
       "old",
       false,
       {KeyCtrlV},
       {KeyCode{'c'}},
       {KeyEsc, KeyCode{'o'}},
       substituted,
       true},
      {"UTF-8: nothing asked", EncodingUtf8, "old", false, {KeyCtrlV}, {}, {}, polish, true},
      {"OK cuts a longer description",
       EncodingUtf8,
       cut,
       true,
       {KeyCode{'z'}},
       {KeyCode{'o'}},
       {},
       "z" + std::string(239, 'x'),
       true},
      {"Cancel keeps it whole",
       EncodingUtf8,
       cut,
       true,
       {KeyCode{'z'}},
       {KeyCode{'c'}},
       {KeyCtrlZ, KeyEsc},
       cut,
       false},
      {"an emptied description is removed unasked", EncodingUtf8, cut, true, {KeyCtrlD}, {}, {}, "", true},
      {"a description of 240 that went no further",
       EncodingUtf8,
       cut,
       false,
       {KeyCode{'z'}},
       {},
       {},
       "z" + std::string(239, 'x'),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState.EntryList = std::make_unique<EntryList>();
    AppState.EntryList->Encoding = c.encoding;
    AppState.Clipboard = polish;
    AppState.Modified = false;
    keyboard->Moments.clear();
    SetDescription(*entry, c.description);
    entry->ReadFrom = FileEntry::Origin{"NOTES.TXT", "notes.txt", c.cut};
    entry->SetOriginDescription(c.description);
    for (KeyCode k : c.keys) keyboard->Type({Key(k)});
    keyboard->Type({Key(KeyEsc)});
    for (KeyCode k : c.answer) keyboard->Type({Key(k)});
    for (KeyCode k : c.back) keyboard->Type({Key(k)});
    EditDescription();
    EXPECT_TRUE(keyboard->ScriptDone());
    EXPECT_EQ(Stored(), c.after);
    EXPECT_EQ(AppState.Modified, c.modified);
    const std::vector<Moment>& m = keyboard->Moments;
    const std::string& question = c.cut ? shorten : lacks;
    const std::size_t asked = c.keys.size() + 1;  // the moment of the box
    if (c.answer.empty()) {
      EXPECT_EQ(m.size(), asked) << "no question";
      continue;
    }
    EXPECT_NE(m.at(asked).Window.find(question), std::string::npos) << m.at(asked).Window;
    if (c.back.empty()) continue;
    // Back in the editor: the typed text, the cursor where it was, and the
    // entry still as it was.
    const Moment& before = m.at(asked - 1);
    const Moment& again = m.at(asked + c.answer.size());
    EXPECT_EQ(again.Lines, before.Lines);
    EXPECT_EQ(again.Status, before.Status);
    EXPECT_EQ(again.Cursor.Row, before.Cursor.Row);
    EXPECT_EQ(again.Cursor.Column, before.Cursor.Column);
    EXPECT_EQ(again.Cursor.First, before.Cursor.First);
    EXPECT_EQ(again.Stored, c.description);
  }
}

TEST_F(EditDescriptionTest, ClipboardKeysWorkOnTheWholeText) {
  // Paste replaces all six lines and leaves the cursor; the clipboard keeps its text.
  AppState.Clipboard = "from the clipboard";
  Edit(std::string(100, 'o'), {KeyDown, KeyEnd, KeyCtrlV});
  EXPECT_EQ(Last().Status.substr(0, 7), " 40/02 ");
  EXPECT_EQ(Last().Lines, "from the clipboard                      \n" + Blanks(5));
  EXPECT_EQ(Stored(), "from the clipboard");
  EXPECT_EQ(AppState.Clipboard.view(), "from the clipboard");

  // Cut empties the text and fills the clipboard; Ctrl+D leaves the clipboard.
  Edit("first", {KeyCtrlX});
  EXPECT_EQ(AppState.Clipboard.view(), "first");
  EXPECT_EQ(Stored(), "");
  Edit("second", {KeyCtrlC, KeyCtrlD});
  EXPECT_EQ(AppState.Clipboard.view(), "second");
  EXPECT_EQ(Stored(), "");
}

// A paste in the file panel stores the clipboard's text at once: as it is
// where the directory's file is UTF-8 (a U+00A0 as the blank it is written
// as), and where it is 8-bit only after the question when its code page
// lacks a character: Cancel pastes nothing, OK pastes the substitute.
TEST_F(EditDescriptionTest, APasteIntoAnEightBitFileAsksFirst) {
  const std::string polish = "\xC5\x81\xC3\xB3\x64\xC5\xBA\xC2\xA0!";  // Łódź, U+00A0, !
  struct Case {
    const char* what;
    DescriptEncoding encoding;
    std::string clipboard;
    std::vector<KeyCode> answer;
    std::string after;
  } cases[] = {
      {"UTF-8: no question", EncodingUtf8, polish, {}, "\xC5\x81\xC3\xB3\x64\xC5\xBA !"},
      {"8-bit: Cancel pastes nothing", EncodingCp437, polish, {KeyCode{'c'}}, "old"},
      {"8-bit: OK pastes the substitute",
       EncodingCp437,
       polish,
       {KeyCode{'o'}},
       "\xE2\x96\xA0\xC3\xB3\x64\xE2\x96\xA0\xC2\xA0!"},
      {"8-bit: what the code page has needs no question", EncodingCp437, "caf\xC3\xA9", {}, "caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState.EntryList = std::make_unique<EntryList>();
    AppState.EntryList->Encoding = c.encoding;
    AppState.Clipboard = c.clipboard;
    AppState.Modified = false;
    SetDescription(*entry, "old");
    keyboard->Moments.clear();
    for (KeyCode k : c.answer) keyboard->Type({Key(k)});
    PasteDescription(*entry);
    EXPECT_TRUE(keyboard->ScriptDone());
    EXPECT_EQ(Stored(), c.after);
    EXPECT_EQ(AppState.Modified, c.after != "old");
    bool asked = false;
    for (const Moment& m : keyboard->Moments)
      asked = asked || m.Window.find("code page has no") != std::string::npos;
    EXPECT_EQ(asked, !c.answer.empty());
  }
}

TEST_F(EditDescriptionTest, CtrlQShowsTheClipboardAndGivesTheLinesBack) {
  AppState.Clipboard = std::string(240, 'c');
  Edit("mine", {KeyRight, KeyCtrlQ, KeyCode{'q'}, KeyCode{'z'}});
  const std::vector<Moment>& m = keyboard->Moments;
  ASSERT_EQ(m.size(), 5u);  // Right, Ctrl+Q, the window's key, 'z', Esc
  std::string clip;
  for (int i = 0; i < 6; ++i) clip += "│ " + std::string(40, 'c') + " │\n";
  EXPECT_EQ(m[2].Window, "┌──────────────[ Clipboard ]───────────────┐\n" + clip +
                             "└──────────────────────────────────────────┘\n");
  EXPECT_EQ(m[2].Cursor.Column, 39) << "the cursor stays where the editor put it";
  EXPECT_EQ(m[3].Lines, "mine                                    \n" + Blanks(5))
      << "the key that closes the window is not typed";
  EXPECT_EQ(Stored(), "mzine");
}

TEST_F(EditDescriptionTest, CharactersPickedFromTheAsciiGridAreTyped) {
  // 27 is Esc's code and 13 Enter's: picked, they are the characters the
  // code page shows for them (← and ♪), like any other. A UTF-8 description
  // file keeps both; an 8-bit one cannot hold 13 in a line, so the editor
  // shows the blank it will write.
  for (DescriptEncoding encoding : {EncodingUtf8, EncodingCp437}) {
    SCOPED_TRACE(encoding == EncodingUtf8 ? "UTF-8" : "8-bit");
    AppState.EntryList = std::make_unique<EntryList>();
    AppState.EntryList->Encoding = encoding;
    AppState.LastAsciiChar = 27;
    AppState.Modified = false;
    Edit("ab", {KeyAltA, KeyEnter, KeyAltA, KeyEsc, KeyAltA, KeyUp, KeyRight, KeyRight, KeyEnter, KeyAltB,
                KeyEsc, KeyCode{'!'}});
    EXPECT_EQ(Stored(), encoding == EncodingUtf8 ? "\xE2\x86\x90\xE2\x99\xAA!ab" : "\xE2\x86\x90 !ab");
    EXPECT_EQ(AppState.LastAsciiChar, 13);
    EXPECT_TRUE(AppState.Modified);
  }
}

TEST_F(EditDescriptionTest, ClipboardWindowLayout) {
  AppState.Clipboard = "";
  SplitDescription("the caller's text");
  keyboard->Type({Key(KeyCode{'q'})});
  ShowClipboard("the caller's text");
  ASSERT_EQ(keyboard->Moments.size(), 1u);
  const Moment& m = keyboard->Moments[0];
  std::string blank;
  for (int i = 0; i < 6; ++i) blank += "│ " + std::string(40, ' ') + " │\n";
  EXPECT_EQ(m.Window.substr(m.Window.find('\n') + 1, blank.size()), blank)
      << "an empty clipboard: six blank rows";
  // The frame in 0x5D with its title in 0x5F, the text block in 0x17.
  std::vector<std::string> attrRows;
  for (std::size_t at = 0; at < m.WindowAttrs.size(); at = m.WindowAttrs.find('\n', at) + 1)
    attrRows.push_back(m.WindowAttrs.substr(at, m.WindowAttrs.find('\n', at) - at));
  ASSERT_EQ(attrRows.size(), 8u);
  auto times = [](const std::string& a, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += a;
    return out;
  };
  EXPECT_EQ(attrRows[0], times("5D", 17) + times("5F", 9) + times("5D", 18));
  const std::string text = times("17", 40);
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(attrRows[row], "5D5D" + text + "5D5D") << "row " << row;
  EXPECT_EQ(JoinDescription(), "the caller's text") << "the lines are the caller's again";
  EXPECT_TRUE(WindowStack.Entries.empty());
}

}  // namespace
}  // namespace telvo
