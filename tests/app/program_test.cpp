// The whole program on the in-memory display: TELVO started in a real
// temporary tree, driven by scripted keys, looked at before every key it
// reads, and checked afterwards on the screen, in the tree and in the
// working directory it leaves behind.
#include "app/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/closing_image.h"
#include "app/file_panel.h"
#include "base/object_list.h"
#include "descript/descript_messages.h"
#include "dos/dos_services.h"
#include "errors/error_report.h"
#include "errors/run_time_error.h"
#include "screen/colours.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "state/app_state.h"
#include "state/store_hooks.h"
#include "testing/program_records.h"
#include "testing/table_rows.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/message_box.h"

namespace telvo {
namespace {

using testing::Key;
using testing::ScreenAttrs;
using testing::ScreenText;

// First line of the description files built here. The expected contents after a save start with it
// as well, so it has to match what the program writes byte for byte, CR and LF included.
const std::string Header = "; Created with Tinkerman's TELVO Version 3.1\r\n";
// Long enough to be cut in the list line, where the ► mark follows its first 40 characters, and to
// fill three rows of the full description. Shortening it would lose both cases from the main
// screen test.
const std::string ReadMe =
    "Read me first: this file tells what the tree is for and how the files in it were made, step by step.";

// What TELVO showed and held when it asked for a key.
struct Moment {
  // The DOS form of the current directory, such as D:\SUB, not the host's path.
  std::string Path;
  std::string Entry;  // the entry under the cursor
  bool Modified = false;
  std::string Clipboard;
  std::string Description;
};

// Runs the whole program under a keyboard hook that adds one Moment at each wait for a key.
// moments[i] and keyboard->Screens[i] therefore belong to the same wait: index 0 is the state
// before the first key, and index n the state after n keys. The tests count their indexes from the
// scripted keys in this way, so adding or removing a key shifts all the later ones.
class ProgramTest : public testing::WholeProgramTest {
 protected:
  void SetUp() override {
    WholeProgramTest::SetUp();
    // The hook runs before the key is delivered. It copies texts into strings of its own, because
    // the program goes on changing the state behind the views.
    keyboard->OnWait = [this] {
      Moment m;
      m.Path = AppState.CurrentPath.str();
      m.Modified = AppState.Modified;
      m.Clipboard = AppState.Clipboard.view();
      // Without a running panel or a list, Entry and Description stay empty instead of being read
      // through a null pointer.
      if (RunningFilePanel() && AppState.EntryList) {
        // Current counts from 1 and At from 0: with the cursor on the third line, Current is 3 and
        // the entry is At(2).
        const FileEntry& e = AppState.EntryList->At(RunningFilePanel()->Current - 1);
        m.Entry = e.Name.view();
        m.Description = e.Description.view();
      }
      moments.push_back(m);
    };
  }

  // A small tree: "..", DOCS, README.TXT in that order on every file system.
  void SmallTree() {
    // DOCS gets a short description and README.TXT a long one, so tests can clear either and see
    // the other's line survive in the file.
    tree.Dir("DOCS");
    tree.File("README.TXT", 1000);
    tree.Bytes("DESCRIPT.ION", Header + "DOCS Manuals\r\nREADME.TXT " + ReadMe + "\r\n");
    tree.Enter();
  }

  // The script need not end with a key that leaves. When it runs out, the wait that finds no key
  // is still recorded and the run returns, so two keys give three screens.
  int Run() { return RunProgram(); }

  std::vector<Moment> moments;
};

// Cuts one row, counted from 1 and without its newline, out of a screen or attribute text. The row
// must exist: a failed find gives npos, and npos + 1 is 0, which would start the count again at
// the top. Positions in the result are bytes, and a frame character takes three of them in UTF-8.
std::string Row(const std::string& screen, int row) {
  std::size_t start = 0;
  for (int r = 1; r < row; ++r) start = screen.find('\n', start) + 1;
  return screen.substr(start, screen.find('\n', start) - start);
}

TEST_F(ProgramTest, MainScreenOnTheNormalScreen) {
  SmallTree();
  // Two steps take the bar from ".." over DOCS to README.TXT, whose details the lower panel then
  // shows in Screens[2].
  keyboard->Keys({KeyDown, KeyDown});
  EXPECT_EQ(Run(), 0);
  ASSERT_GE(keyboard->Screens.size(), 3u);
  // As the path line shows it: a long name of TMPDIR's by that name.
  const std::string path = ShownPath(AppState.CurrentPath.str());
  // This middle part is always 71 columns wide, which with 4 before and 5 after makes 80. A path
  // of 20 characters takes 22 with its blanks and leaves 49 for the line. The path may have at
  // most 69 characters, or the unsigned subtraction wraps.
  const std::string pathLine = " " + path + " " + std::string(70 - path.size() - 1, '=');
  std::string bottom = "╚═══";
  // The line is first built from one-byte '=' signs so that its length can be counted in columns,
  // and is then turned into the three-byte frame character.
  for (char c : pathLine) bottom += c == '=' ? "═" : std::string(1, c);
  bottom += "════╝";
  // The last column is left off because the scroll bar differs from row to row: ░ for the track, █
  // for the thumb and ↓ at the foot. Twelve of these rows and three items fill the 15 list rows.
  const std::string blankRow = "║" + std::string(78, ' ');
  const std::string expected =
      "                       TELVO Version 3.1 by The Tinkerman                       \n"
      "╔══ Filename ══════ Size ══════════════════════════ Description ═══════════════╗\n"
      "║ ..             <UP--DIR> --------->                                          ↑\n"
      "║ DOCS           <SUB-DIR> ---------> Manuals                                  ░\n"
      "║ README   TXT       1,000 ---------> Read me first: this file tells what the ►░\n" +
      blankRow + "░\n" + blankRow + "░\n" + blankRow + "░\n" + blankRow + "░\n" + blankRow + "░\n" +
      blankRow + "░\n" + blankRow + "░\n" + blankRow + "░\n" + blankRow + "░\n" + blankRow + "░\n" +
      blankRow + "█\n" + blankRow + "↓\n" +
      "╟───────────────────────────────────┬── Full Description ──────────────────────╢\n"
      "║        Name: README.TXT           │ Read me first: this file tells what the  ║\n"
      "║        Size: 1,000                │ tree is for and how the files in it were ║\n"
      "║   Date&Time: 05-11-2024 14:07     │  made, step by step.                     ║\n"
      "║  Attributes: ARC r/o hid sys dir  │                                          ║\n"
      "║ Total files: 3                    │                                          ║\n"
      "║ Total sizes: 1,000                │                                          ║\n" +
      bottom + "\n";
  EXPECT_EQ(keyboard->Screens[2], expected);
}

// A directory with more entries than the list holds says so over the main
// screen, not on a blank screen before it.
TEST_F(ProgramTest, TooManyEntriesIsShownOverTheMainScreen) {
  // The loop includes its upper bound, so it makes one file more than the limit, and the list
  // overflows whatever else the directory holds.
  for (int i = 0; i <= MaxCollectionSize; ++i) tree.File("F" + std::to_string(i), 0);
  tree.Enter();
  // Enter closes the message and Esc leaves. Nothing was changed, so no question follows.
  keyboard->Keys({KeyEnter, KeyEsc});
  EXPECT_EQ(Run(), 0);
  ASSERT_FALSE(keyboard->Screens.empty());
  const std::string& first = keyboard->Screens[0];
  EXPECT_NE(first.find(TooManyEntriesText), std::string::npos) << first;
  EXPECT_NE(Row(first, 1).find("TELVO Version 3.1 by The Tinkerman"), std::string::npos) << first;
  EXPECT_NE(Row(first, 2).find("Filename"), std::string::npos) << first;
}

// Spells out a run of cells with the same attribute, for comparison with the attribute text, which
// has two hex digits per cell.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(ProgramTest, MainScreenColours) {
  SmallTree();
  keyboard->Keys({KeyDown, KeyDown});
  // The colours while the panel runs, at the third key.
  std::string attrs;
  // The registers are copied during the run because the program puts the standard palette and
  // blinking back when it ends, so a look afterwards would find the wrong values.
  PaletteSet palette{};
  ColourTable colours{};
  // Starts as true, the value the test must not find, so that a hook which never reached the third
  // wait would fail the check.
  bool blink = true;
  int waits = 0;
  // Replaces the fixture's hook, so moments stays empty in this test.
  keyboard->OnWait = [&] {
    if (++waits != 3) return;
    attrs = ScreenAttrs(*display, 1, 1, 80, 25);
    palette = display->PaletteRegisters();
    colours = display->ColourRegisters();
    blink = display->BlinkOn();
  };
  EXPECT_EQ(Run(), 0);
  // Row and column count from 1, and each cell takes two characters: cells(18, 40, 18) reads 36
  // characters from offset 78 of row 18.
  auto cells = [&](int row, int col, int n) { return Row(attrs, row).substr((col - 1) * 2, n * 2); };
  EXPECT_EQ(cells(1, 1, 80), Repeat("0A", 80));                                       // title
  EXPECT_EQ(cells(2, 1, 13), Repeat("19", 3) + Repeat("1B", 10));                     // frame, " Filename "
  EXPECT_EQ(cells(3, 2, 78), Repeat("17", 78));                                       // an item
  EXPECT_EQ(cells(5, 2, 78), Repeat("30", 78));                                       // the bar on README.TXT
  EXPECT_EQ(cells(3, 80, 1), "17");                                                   // scroll indicator
  EXPECT_EQ(cells(18, 1, 22), Repeat("19", 22));                                      // divider, search field
  EXPECT_EQ(cells(18, 40, 18), Repeat("1B", 18));                                     // " Full Description "
  EXPECT_EQ(cells(19, 3, 12), Repeat("17", 12));                                      // label
  EXPECT_EQ(cells(19, 16, 20), Repeat("1E", 20));                                     // value
  // The value begins in column 16, so ARC covers columns 16 to 18 and r/o columns 20 to 22. A set
  // attribute is bright and a clear one dim.
  EXPECT_EQ(cells(22, 16, 3) + cells(22, 20, 3), Repeat("1E", 3) + Repeat("18", 3));  // ARC set, r/o clear
  EXPECT_EQ(cells(19, 39, 40), Repeat("17", 40));                                     // full description
  EXPECT_EQ(cells(25, 1, 80), Repeat("19", 80));                                      // path line, no mark
  EXPECT_EQ(palette, StartPalette);
  EXPECT_EQ(colours, ProgramColourTable);
  EXPECT_FALSE(blink) << "bright backgrounds while TELVO runs";
}

TEST_F(ProgramTest, CondensedScreenKeepsTheEntry) {
  SmallTree();
  // The first Alt+F9 switches to 50 rows, seen in Screens[3], and the second back to 25, seen in
  // Screens[4]. Screens[2] is the picture before both.
  keyboard->Keys({KeyDown, KeyDown, KeyAltF9, KeyAltF9});
  EXPECT_EQ(Run(), 0);
  ASSERT_GE(keyboard->Screens.size(), 5u);
  const std::string& condensed = keyboard->Screens[3];
  EXPECT_EQ(std::count(condensed.begin(), condensed.end(), '\n'), 50);
  auto startsWith = [&](int row, const std::string& prefix) {
    // The view refers to a temporary string, which lives until the end of this return statement,
    // long enough for the comparison.
    return std::string_view(Row(condensed, row)).starts_with(prefix);
  };
  EXPECT_TRUE(startsWith(43, "╟───────"));
  EXPECT_EQ(Row(condensed, 42), "║" + std::string(78, ' ') + "↓");
  EXPECT_TRUE(startsWith(44, "║        Name: README.TXT "));
  EXPECT_TRUE(startsWith(50, "╚═══ C:\\"));
  EXPECT_EQ(moments[3].Entry, "README.TXT");
  // The same screen as on 25 rows, with 40 list rows: the title, the header
  // line and the three items (the indicator aside) at the top, the divider,
  // the panel and the path line moved down by 25 rows.
  const std::string& before = keyboard->Screens[2];
  for (int row = 1; row <= 2; ++row) EXPECT_EQ(Row(condensed, row), Row(before, row));
  for (int row = 3; row <= 5; ++row) {
    const std::string r = Row(condensed, row), b = Row(before, row);
    // The last column holds the scroll bar, whose picture depends on the list height. Its
    // character is three bytes long, so three bytes are dropped from both rows.
    EXPECT_EQ(r.substr(0, r.size() - 3), b.substr(0, b.size() - 3)) << "row " << row;
  }
  for (int row = 6; row <= 41; ++row)
    EXPECT_TRUE(std::string_view(Row(condensed, row)).starts_with("║" + std::string(78, ' ')))
        << "row " << row;
  // The divider on row 43 is compared with row 18, and the path line on row 50 with row 25.
  for (int row = 43; row <= 50; ++row) EXPECT_EQ(Row(condensed, row), Row(before, row - 25)) << "row " << row;
  const std::string& normal = keyboard->Screens[4];
  EXPECT_EQ(std::count(normal.begin(), normal.end(), '\n'), 25);
  EXPECT_EQ(normal, keyboard->Screens[2]);
  EXPECT_EQ(moments[4].Entry, "README.TXT");
}

TEST_F(ProgramTest, EnterAndBackspaceReselectTheDirectoryLeft) {
  tree.Dir("A/B/C");
  tree.File("A/X.TXT", 3);
  // Starting inside A lets the third Backspace climb above the start directory, where the cursor
  // must land on A.
  tree.Enter("A");
  // Down and Enter twice lead through B into C. Three Backspaces climb to the root, each landing
  // on the directory just left. Enter goes back into A, Home keeps the cursor on "..", and Enter
  // there must reselect A just as Backspace does.
  keyboard->Keys({KeyDown, KeyEnter, KeyDown, KeyEnter, KeyBackspace, KeyBackspace, KeyBackspace, KeyEnter,
                  KeyHome, KeyEnter});
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(moments.size(), 11u);
  const std::string a = moments[0].Path;
  // Cuts off the last part of the path: C:\T\A gives C:\T.
  const std::string root = a.substr(0, a.rfind('\\'));
  const std::pair<std::string, std::string> want[] = {
      {a, ".."}, {a, "B"},    {a + "\\B", ".."}, {a + "\\B", "C"}, {a + "\\B\\C", ".."}, {a + "\\B", "C"},
      {a, "B"},  {root, "A"}, {a, ".."},         {a, ".."},        {root, "A"},
  };
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(::testing::Message() << "before key " << i + 1);
    EXPECT_EQ(moments[i].Path, want[i].first);
    EXPECT_EQ(moments[i].Entry, want[i].second);
  }
}

TEST_F(ProgramTest, ClipboardKeysAndModified) {
  tree.File("ONE.TXT", 1);
  tree.Bytes("DESCRIPT.ION", Header + "ONE.TXT first\r\n");
  tree.Enter();
  // One key and the state expected at the wait after it. The steps build on each other: each
  // starts from the clipboard, description and change mark the one before has left, so their order
  // matters.
  struct Step {
    KeyCode key;
    bool modified;
    std::string clipboard, description;
  } steps[] = {
      {KeyCtrlC, false, "first", "first"},  // copy changes nothing
      {KeyCtrlD, true, "first", ""},        // clear a description
      {KeyCtrlV, true, "first", "first"},   // paste
      {KeyF2, false, "first", "first"},     // save
      {KeyCtrlX, true, "first", ""},        // cut
      {KeyF2, false, "first", ""},          // save: no description left, no file
      {KeyCtrlD, false, "first", ""},       // clearing nothing changes nothing
      {KeyCtrlX, true, "", ""},             // cutting nothing still counts as a change
      {KeyF2, false, "", ""},               // save
      {KeyCtrlV, true, "", ""},             // pasting an empty clipboard still counts as a change
  };
  keyboard->Keys({KeyDown});  // from ".." to ONE.TXT
  for (const Step& s : steps) keyboard->Keys({s.key});
  // The last paste leaves the change mark set. This save clears it, and since no description is
  // left, no file may remain.
  keyboard->Keys({KeyF2});
  EXPECT_EQ(Run(), 0);
  ASSERT_GE(moments.size(), std::size(steps) + 2);
  // moments[0] is before the Down and moments[1] before the first step, so the state after
  // steps[i] is in moments[i + 2].
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(::testing::Message()
                 << "after key 0x" << std::hex << steps[i].key << " (step " << i + 1 << ")");
    EXPECT_EQ(moments[i + 2].Entry, "ONE.TXT");
    EXPECT_EQ(moments[i + 2].Modified, steps[i].modified);
    EXPECT_EQ(moments[i + 2].Clipboard, steps[i].clipboard);
    EXPECT_EQ(moments[i + 2].Description, steps[i].description);
  }
  EXPECT_FALSE(tree.Exists("DESCRIPT.ION"));
}

TEST_F(ProgramTest, TabAndRightOpenTheEditorAndEscStoresTheText) {
  tree.File("ONE.TXT", 1);
  tree.Bytes("DESCRIPT.ION", Header);
  tree.Enter();
  // The waits run: Down 0, Tab 1, the two letters 2 and 3, Esc 4, Up 5, Right 6, two letters 7 and
  // 8, Esc 9, F2 10.
  keyboard->Keys({KeyDown, KeyTab});
  keyboard->Text("ab");
  keyboard->Keys({KeyEsc, KeyUp, KeyRight});
  keyboard->Text("up");
  keyboard->Keys({KeyEsc, KeyF2});
  EXPECT_EQ(Run(), 0);
  ASSERT_GE(moments.size(), 12u);
  const std::vector<std::string>& screens = keyboard->Screens;
  // Taken with both letters typed and Esc still to come: the editor's status stands where the path
  // line was.
  EXPECT_NE(Row(screens[4], 25).find(" 03/01 ══ <EOL> ══ Insert ════"), std::string::npos) << screens[4];
  EXPECT_EQ(moments[4].Description, "") << "the entry changes only at Esc";
  // Back in the panel: the list line, the full description and the mark show the change.
  EXPECT_EQ(moments[5].Entry, "ONE.TXT");
  EXPECT_EQ(moments[5].Description, "ab");
  EXPECT_TRUE(moments[5].Modified);
  EXPECT_NE(Row(screens[5], 4).find("---------> ab  "), std::string::npos) << screens[5];
  EXPECT_EQ(Row(screens[5], 25).find("03/01"), std::string::npos) << "the path line is back";
  EXPECT_NE(Row(screens[5], 25).find("☼"), std::string::npos);
  // ".." carries a description like any entry, and Right opens the editor too.
  EXPECT_EQ(moments[10].Entry, "..");
  EXPECT_EQ(moments[10].Description, "up");
  EXPECT_NE(tree.Read("DESCRIPT.ION").find("ONE.TXT ab\r\n"), std::string::npos) << tree.Read("DESCRIPT.ION");
}

TEST_F(ProgramTest, CopyAndPasteToAnotherEntryAndSave) {
  tree.File("ONE.TXT", 1);
  // The literal is split after \xFF because a hex escape takes all the hex digits that follow, and
  // the b of "blank" would be read as one.
  tree.Bytes("DESCRIPT.ION", Header +
                                 "one.txt \xFF"
                                 "blank first\r\n");
  tree.Enter();
  // The tree's root is a sub-directory, so ".." comes first.
  keyboard->Keys({KeyDown, KeyCtrlC, KeyUp, KeyCtrlV, KeyF2});
  EXPECT_EQ(Run(), 0);
  // ONE.TXT's line is unchanged, so it is written back as it was read.
  EXPECT_EQ(tree.Read("DESCRIPT.ION"), Header +
                                           ".. \xFF"
                                           "blank first\r\none.txt \xFF"
                                           "blank first\r\n");
  const auto attr = GetFileAttr("DESCRIPT.ION");
  ASSERT_TRUE(attr.has_value());
  // Hidden needs a file system that keeps user extended attributes.
  const int marks = testing::KeepsUserXattrs(tree.Root) ? 0x22 : 0x20;
  EXPECT_EQ(*attr & 0x22, marks) << "hidden and archive";
}

struct SaveAnswerCase {
  const char* name;
  char answer;
  std::string file;  // DESCRIPT.ION afterwards
  bool running;      // the panel went on after the answer
};
std::vector<SaveAnswerCase> SaveAnswerCases() {
  // Must equal the bytes SmallTree writes, since two of the answers have to leave the file
  // untouched.
  const std::string before = Header + "DOCS Manuals\r\nREADME.TXT " + ReadMe + "\r\n";
  return {
      {"Yes writes", 'y', Header + "DOCS Manuals\r\n", false},
      {"No leaves without writing", 'n', before, false},
      {"Cancel keeps running", 'c', before, true},
  };
}
class SaveAnswers : public ProgramTest, public ::testing::WithParamInterface<SaveAnswerCase> {};

TEST_P(SaveAnswers, SaveQuestionAnswers) {
  const SaveAnswerCase& c = GetParam();
  SmallTree();
  // Clearing README.TXT's description makes the change that Esc then asks about.
  keyboard->Keys({KeyDown, KeyDown, KeyCtrlD, KeyEsc});
  keyboard->Text(std::string(1, c.answer));
  // After Cancel, Up shows that the panel takes keys again. The change is still unsaved, so the
  // second Esc asks once more, and "n" ends the run without writing. These three keys raise the
  // count from 5 moments to 8.
  if (c.running) {
    keyboard->Keys({KeyUp, KeyEsc});
    keyboard->Text("n");
  }
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(tree.Read("DESCRIPT.ION"), c.file);
  // Moments 0..3 are the panel's keys, 4 the question's.
  ASSERT_EQ(moments.size(), c.running ? 8u : 5u);
  if (c.running) {
    EXPECT_TRUE(moments[5].Modified) << "Cancel keeps the change";
    EXPECT_EQ(moments[5].Entry, "README.TXT");
    EXPECT_EQ(moments[6].Entry, "DOCS") << "the panel took the next key";
  }
}
INSTANTIATE_TEST_SUITE_P(, SaveAnswers, ::testing::ValuesIn(SaveAnswerCases()), testing::RowName());

TEST_F(ProgramTest, EnterOnAFileAsksNothing) {
  SmallTree();
  // The description is cleared first, so a question would appear if Enter on a file asked one.
  // Screens[3] is before Enter and Screens[4] after it.
  keyboard->Keys({KeyDown, KeyDown, KeyCtrlD, KeyEnter, KeyEsc});
  keyboard->Text("n");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(moments.size(), 6u);
  EXPECT_EQ(keyboard->Screens[4], keyboard->Screens[3]) << "Enter on a file changes nothing";
}

struct LeavingKeyCase {
  const char* name;
  KeyCode key;
};
const std::vector<LeavingKeyCase> LeavingKeyCases = {
    {"Enter on a directory", KeyEnter},
    {"Backspace", KeyBackspace},
    {"F10", KeyF10},
    {"Alt+X", KeyAltX},
    {"Esc", KeyEsc},
};
class LeavingKeys : public ProgramTest, public ::testing::WithParamInterface<LeavingKeyCase> {};

TEST_P(LeavingKeys, KeysThatLeaveAskBeforeLosingChanges) {
  const KeyCode key = GetParam().key;
  SmallTree();
  // On DOCS, clear its description, then the key, answered Cancel.
  keyboard->Keys({KeyDown, KeyCtrlD, key});
  keyboard->Text("c");
  // Saving after the Cancel proves that the change was kept: the file loses the DOCS line and
  // nothing else.
  keyboard->Keys({KeyF2});
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(moments.size(), 6u);
  EXPECT_NE(keyboard->Screens[3].find("Save DESCRIPT.ION?"), std::string::npos) << keyboard->Screens[3];
  EXPECT_TRUE(moments[4].Modified) << "Cancel changes nothing";
  EXPECT_EQ(moments[4].Path, moments[2].Path);
  EXPECT_EQ(moments[4].Entry, "DOCS");
  EXPECT_EQ(keyboard->Screens[4], keyboard->Screens[2]) << "the box is gone without a trace";
  EXPECT_EQ(tree.Read("DESCRIPT.ION"), Header + "README.TXT " + ReadMe + "\r\n");
}
INSTANTIATE_TEST_SUITE_P(, LeavingKeys, ::testing::ValuesIn(LeavingKeyCases), testing::RowName());

TEST_F(ProgramTest, NoCondensedScreenWithoutEgaOrVga) {
  display = std::make_unique<DisplayServices>(AdapterColour, 3);
  // The assignment above destroys the fixture's display, so the new one has to be installed before
  // the program draws.
  InstallServices(display.get(), keyboard.get());
  SmallTree();
  keyboard->Keys({KeyAltF9});
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(keyboard->Screens.size(), 2u);
  EXPECT_EQ(keyboard->Screens[1], keyboard->Screens[0]);
  EXPECT_TRUE(AppState.IsNormalScreen);
}

TEST_F(ProgramTest, AFailedSaveIsShownAndKeepsTheChange) {
  // A directory in the description file's place: it can be neither read nor
  // replaced, even by root. The listing says so first.
  tree.Dir("DESCRIPT.ION");
  tree.File("A.TXT", 1);
  tree.Enter();
  // The waits alternate between panel and boxes: 0 is the message from the listing, 3 the one from
  // F2, 5 the question, 6 the message after "y", and 8 the question again. Ctrl+X makes a change
  // even where there is nothing to cut.
  keyboard->Keys({KeyEnter, KeyCtrlX, KeyF2, KeyEnter, KeyEsc});
  keyboard->Text("y");
  keyboard->Keys({KeyEnter, KeyEsc});
  keyboard->Text("n");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(moments.size(), 9u);
  EXPECT_NE(keyboard->Screens[0].find("DESCRIPT.ION is not a regular file,"), std::string::npos)
      << keyboard->Screens[0];
  EXPECT_NE(keyboard->Screens[3].find("DESCRIPT.ION is not a regular file,"), std::string::npos)
      << keyboard->Screens[3];
  EXPECT_TRUE(moments[4].Modified) << "the change is kept for the next try";
  EXPECT_NE(keyboard->Screens[5].find("Save DESCRIPT.ION?"), std::string::npos);
  EXPECT_NE(keyboard->Screens[6].find("which TELVO does not read"), std::string::npos)
      << "Yes that cannot save does not leave";
  EXPECT_NE(keyboard->Screens[8].find("Save DESCRIPT.ION?"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(tree.Root / "DESCRIPT.ION"));
}

TEST_F(ProgramTest, CommandKeysEndTheSearch) {
  SmallTree();
  keyboard->Text("R");
  // Copying ends the search without changing a description, so nothing is left unsaved at the end.
  keyboard->Keys({KeyCtrlC});
  keyboard->Text("D");
  EXPECT_EQ(Run(), 0);
  ASSERT_GE(moments.size(), 4u);
  EXPECT_EQ(moments[1].Entry, "README.TXT");
  // Lengths are in bytes: two frame characters and the letter make 7, and three frame characters
  // make 9 in the next check.
  EXPECT_EQ(Row(keyboard->Screens[1], 18).substr(0, 7), "╟─R");
  EXPECT_EQ(Row(keyboard->Screens[2], 18).substr(0, 9), "╟──");
  EXPECT_EQ(moments[3].Entry, "DOCS") << "a new search, not \"RD\"";
}

const std::vector<LeavingKeyCase> EndingKeyCases = {{"Esc", KeyEsc}, {"Alt+X", KeyAltX}};
class EndingKeys : public ProgramTest, public ::testing::WithParamInterface<LeavingKeyCase> {};

TEST_P(EndingKeys, EscLeavesInTheDirectoryShownAltXInTheStartDirectory) {
  const KeyCode leave = GetParam().key;
  tree.Dir("SUB");
  tree.Enter();
  // Read before the run, which moves the process's working directory.
  const auto start = std::filesystem::current_path();
  keyboard->Keys({KeyDown, KeyEnter, leave});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(std::filesystem::current_path(), leave == KeyEsc ? start / "SUB" : start);
}
INSTANTIATE_TEST_SUITE_P(, EndingKeys, ::testing::ValuesIn(EndingKeyCases), testing::RowName());

TEST_F(ProgramTest, ClosingScreenAfterTheCondensedScreen) {
  SmallTree();
  // The program ends while the screen has 50 rows, so it must bring back 25 before the closing
  // picture is shown.
  keyboard->Keys({KeyAltF9});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(display->Rows(), 25);
  for (int i = 0; i < 80 * 25; ++i) {
    const Cell c = display->ReadCell(static_cast<std::size_t>(i));
    // After the header the image holds two bytes per cell, the character and then its attribute:
    // cell 81, the second of row 2, is at offsets 162 and 163. The assertion stops at the first
    // wrong cell instead of reporting up to 2000.
    ASSERT_EQ(c.Char, ClosingImage[ClosingImageHeaderBytes + 2 * i]) << i;
    ASSERT_EQ(c.Attr, ClosingImage[ClosingImageHeaderBytes + 2 * i + 1]) << i;
  }
  const CursorState cursor = display->GetCursor(0);
  EXPECT_EQ(cursor.Column, 0);
  EXPECT_EQ(cursor.Row, 22);
  EXPECT_EQ(cursor.First, 6);
  EXPECT_EQ(cursor.Last, 7);
  EXPECT_EQ(display->PaletteRegisters(), StandardPalette);
  EXPECT_TRUE(display->BlinkOn());
  EXPECT_EQ(Termination().ExitProc, &ErrorReport) << "the error report waits for a failure";
}

// A drive of its own (TELVO_DRIVES) gives the tree a root, for the cases that
// only a drive's root shows.
class DriveRootTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    tree.Dir("DRV");
    // The variable takes effect through ReloadDriveTable, so it is set first, and the directory it
    // names already exists by then.
    setenv("TELVO_DRIVES", ("D=" + (tree.Root / "DRV").string()).c_str(), 1);
    ReloadDriveTable();
  }
  void TearDown() override {
    // The environment and the drive table outlive the test. Both are put back before the base
    // class tears down, so that later tests do not find a D: left over from this tree.
    unsetenv("TELVO_DRIVES");
    ReloadDriveTable();
    ProgramTest::TearDown();
  }
};

TEST_F(DriveRootTest, EmptyRootShowsOnlyThePlaceholder) {
  tree.Enter("DRV");
  // A drive's root has no "..", so the list is empty. Tab, F2 and Backspace must leave it that
  // way: Screens[3], taken before Ctrl+X, still shows the placeholder.
  keyboard->Keys({KeyTab, KeyF2, KeyBackspace, KeyCtrlX});
  // F2 writes nothing here, so the change stays and leaving asks; Yes leaves.
  keyboard->Keys({KeyF2, KeyEsc});
  keyboard->Text("y");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(moments.size(), 7u);  // six keys of the panel, one of the question
  for (const Moment& m : moments) {
    EXPECT_EQ(m.Path, "D:\\");
    EXPECT_EQ(m.Entry, "No files");
  }
  const std::string& screen = keyboard->Screens[3];
  EXPECT_EQ(Row(screen, 3),
            "║ " + std::string(25, ' ') + "No files in this directory" + std::string(26, ' ') + "↑");
  for (int row = 19; row <= 24; ++row)  // the values in columns 16 to 35, after "║" and the label
    EXPECT_EQ(Row(screen, row).substr(3 + 14, 20), "-" + std::string(19, ' ')) << "row " << row;
  EXPECT_TRUE(std::string_view(Row(screen, 19)).starts_with("║        Name: -                    │"));
  EXPECT_TRUE(std::string_view(Row(screen, 22)).starts_with("║  Attributes: -                    │"));
  EXPECT_TRUE(std::string_view(Row(screen, 25)).starts_with("╚═══ D:\\ ═══"));
  EXPECT_FALSE(tree.Exists("DRV/DESCRIPT.ION")) << "F2 on the placeholder writes nothing";
  // moments[4] is the state after Ctrl+X, and moments[5] the state after the F2 that follows.
  EXPECT_TRUE(moments[4].Modified) << "Ctrl+X counts as a change even here";
  EXPECT_TRUE(moments[5].Modified) << "and F2 does not clear it";
}

TEST_F(DriveRootTest, AltXReturnsToTheRootItStartedIn) {
  tree.Dir("DRV/SUB");
  tree.Enter("DRV");
  // Without ".." the cursor starts on SUB, so Enter goes straight into it.
  keyboard->Keys({KeyEnter, KeyAltX});
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(moments.size(), 2u);
  EXPECT_EQ(moments[0].Path, "D:\\");
  EXPECT_EQ(moments[1].Path, "D:\\SUB");
  // A root keeps its trailing backslash, and returning to it must end in the host directory that
  // D: stands for.
  EXPECT_EQ(AppState.StartDir.str(), "D:\\");
  EXPECT_EQ(std::filesystem::current_path(), tree.Root / "DRV");
}

}  // namespace
}  // namespace telvo
