// The mouse in the built telvo, in a pseudo-terminal read through a real
// terminal emulator, with the SGR reports an xterm sends. Each action must do
// what its key does: the tests compare with the screen the keys give. The
// terminal takes synchronized updates, so each step waits for a whole frame
// that shows the step done, never for a quiet spell.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "e2e/terminal_harness.h"
#include "testing/temp_dir.h"

namespace telvo::e2e {
namespace {

const std::string Header = "; Created with Tinkerman's TELVO Version 3.1\r\n";
const std::string Down = "\x1b[B", Up = "\x1b[A", PgDn = "\x1b[6~", PgUp = "\x1b[5~", Tab = "\t",
                  Esc = "\x1b";

// SGR reports at a 1-based cell.
std::string Report(int button, int column, int row, char final) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row) + final;
}
std::string Click(int column, int row) { return Report(0, column, row, 'M') + Report(0, column, row, 'm'); }
std::string DoubleClick(int column, int row) { return Click(column, row) + Click(column, row); }
std::string WheelDown(int column, int row) { return Report(65, column, row, 'M'); }
std::string WheelUp(int column, int row) { return Report(64, column, row, 'M'); }

// On 25 rows: the list on rows 3..17, its scroll bar in column 80, the
// full description's six lines on rows 19..24 from column 39.
constexpr int ListTop = 3, ScrollColumn = 80, ScrollBottom = 17, EditorTop = 19, EditorLeft = 39;

class MouseSession : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir.Host("SUB"));
    std::string descriptions = Header;
    for (int i = 1; i <= 40; ++i) {
      const std::string name = "F" + std::to_string(100 + i) + ".TXT";
      dir.Write(name, "x");
      descriptions += name + " Text of " + name + "\r\n";
    }
    dir.Write("DESCRIPT.ION", descriptions);
  }
  PtyOptions Options() {
    PtyOptions o;
    o.Cwd = dir.Path();
    o.Synchronized = true;
    return o;
  }
  // The first frame, and the terminal's answers taken: the first frame may
  // come before them, every later one comes as a synchronized update.
  static bool Started(PtyTerminal& t) {
    return t.WaitForText("Total files") && t.DeliverLateReplies() &&
           t.WaitUntil([&] { return t.PendingInput() == 0; });
  }
  // The name on list row `row` (1-based screen row).
  static std::string NameAt(PtyTerminal& t, int row) {
    auto trim = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
    const std::string name = trim(t.Screen().Text(row - 1, 2, 8)),
                      ext = trim(t.Screen().Text(row - 1, 11, 3));
    return ext.empty() ? name : name + "." + ext;
  }
  static bool Shows(PtyTerminal& t, const std::string& name) { return t.WaitForText("Name: " + name + " "); }
  static std::string Status(PtyTerminal& t) { return t.Screen().Text(24, 39, 30); }
  static bool EditorAt(PtyTerminal& t, const std::string& place) {
    return t.WaitUntil([&] { return Status(t).find(place) != std::string::npos; });
  }
  static bool EditorClosed(PtyTerminal& t) {
    return t.WaitUntil([&] { return Status(t).find("/0") == std::string::npos; });
  }
  // The whole frame once text shows ("!text": once it is gone).
  static bool FrameShows(PtyTerminal& t, const std::string& text) {
    const bool gone = text.starts_with("!");
    const std::string wanted = gone ? text.substr(1) : text;
    return t.WaitForFrame([&] { return (t.Screen().AllText().find(wanted) == std::string::npos) == gone; });
  }
  // The main screen once everything sent so far has been handled: the about
  // box, asked for after it, shows and is closed again.
  static std::string Settled(PtyTerminal& t) {
    t.Send("\x1b[20~");  // F9
    EXPECT_TRUE(FrameShows(t, "A description editor")) << t.Screen().AllText();
    t.Send(Esc);
    EXPECT_TRUE(FrameShows(t, "!A description editor")) << t.Screen().AllText();
    return t.Screen().AllText();
  }
  // One step of a comparison: what the keys send, what the mouse sends, the
  // text that shows once the step is done ("!text": that is gone then), and
  // whether the main screen is settled after it (as it is with no text).
  struct Step {
    std::string ByKeys, ByMouse, Shows = "";
    bool Settle = false;
  };
  static std::string After(PtyTerminal& t, const Step& step) {
    if (!step.Shows.empty()) {
      EXPECT_TRUE(FrameShows(t, step.Shows)) << step.Shows << "\n" << t.Screen().AllText();
    }
    return step.Shows.empty() || step.Settle ? Settled(t) : t.Screen().AllText();
  }
  // The screens after each step, the first from the keys, the second from
  // the mouse, in two runs of TELVO side by side.
  void Compare(const std::vector<Step>& steps) {
    PtyTerminal keys(Options()), mouse(Options());
    ASSERT_TRUE(Started(keys)) << keys.Screen().AllText();
    ASSERT_TRUE(Started(mouse)) << mouse.Screen().AllText();
    for (const Step& step : steps) {
      // A step that ends in a lone Esc says what the Esc does: nothing more
      // is sent until it shows, so that the Esc stays alone.
      EXPECT_TRUE(!step.ByKeys.ends_with(Esc) || !step.Shows.empty()) << step.ByKeys;
      keys.Send(step.ByKeys);
      mouse.Send(step.ByMouse);
      const std::string k = After(keys, step), m = After(mouse, step);
      ASSERT_EQ(k, m) << "keys:\n" << k << "mouse:\n" << m;
    }
    EXPECT_GT(keys.Modes().SyncFrames, 0) << "the waits judged whole frames";
    EXPECT_GT(mouse.Modes().SyncFrames, 0) << "the waits judged whole frames";
  }
  testing::TempDir dir{"MO"};
};

TEST_F(MouseSession, TheListFollowsClicksTheWheelAndTheScrollBar) {
  {
    PtyTerminal t(Options());
    ASSERT_TRUE(t.WaitForText("Total files")) << t.Screen().AllText();
    EXPECT_TRUE(t.Modes().MouseClicks && t.Modes().MouseDrags && t.Modes().MouseSgr);
    // A click on a line: the highlight and the information panel go there.
    const std::string sixth = NameAt(t, ListTop + 5);
    t.Send(Click(20, ListTop + 5));
    ASSERT_TRUE(Shows(t, sixth)) << t.Screen().AllText();
  }
  Compare({
      {Down + Down + Down + Down + Down, Click(20, ListTop + 5)},
      {Up + Up, Click(70, ListTop + 3)},
      {Down + Down + Down, WheelDown(40, 10)},
      {Up + Up + Up + Up + Up + Up, WheelUp(10, 20) + WheelUp(50, 5)},
      {Down, Click(ScrollColumn, ScrollBottom)},
      {Up, Click(ScrollColumn, ListTop)},
      {PgDn, Click(ScrollColumn, ScrollBottom - 1)},
      {PgDn, Click(ScrollColumn, ScrollBottom - 1)},
      {PgUp, Click(ScrollColumn, ListTop + 1)},
      {"", Click(1, ListTop + 4)},  // the frame: nothing
  });
}

TEST_F(MouseSession, ADoubleClickOpensADirectoryOrTheEditor) {
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForText("Total files")) << t.Screen().AllText();
  const int sub = ListTop + 1, file = ListTop + 4;
  ASSERT_EQ(NameAt(t, sub), "SUB");
  const std::string name = NameAt(t, file);
  t.Send(DoubleClick(30, file));
  ASSERT_TRUE(EditorAt(t, " 01/01 ")) << t.Screen().AllText();
  EXPECT_TRUE(Shows(t, name));
  t.Send(Esc);
  ASSERT_TRUE(EditorClosed(t));
  t.Send(DoubleClick(5, sub));
  ASSERT_TRUE(t.WaitUntil([&] { return NameAt(t, ListTop) == ".." && NameAt(t, ListTop + 1).empty(); }))
      << t.Screen().AllText();
}

// A click in the full description opens the editor with the cursor there, no
// further than End goes; in the editor a click on a line moves the cursor,
// a drag does nothing, and a click outside ends it as Esc does and is used up.
TEST_F(MouseSession, TheEditorTakesClicksOnItsLines) {
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForText("Total files")) << t.Screen().AllText();
  t.Send(Down + Down);
  const std::string name = NameAt(t, ListTop + 2);
  ASSERT_TRUE(Shows(t, name));
  t.Send(Click(EditorLeft + 4, EditorTop));
  ASSERT_TRUE(EditorAt(t, " 05/01 ")) << t.Screen().AllText();
  t.Send(Click(EditorLeft + 30, EditorTop));  // behind the end: as End, after "Text of F1nn.TXT"
  ASSERT_TRUE(EditorAt(t, " 17/01 ")) << t.Screen().AllText();
  t.Send(Click(EditorLeft + 20, EditorTop + 3) + Report(32, EditorLeft + 2, EditorTop, 'M'));
  ASSERT_TRUE(EditorAt(t, " 01/04 ")) << t.Screen().AllText();
  t.Send(Click(20, ListTop + 6));
  ASSERT_TRUE(EditorClosed(t)) << t.Screen().AllText();
  EXPECT_TRUE(Shows(t, name)) << "the click that closed the editor also moved the list";
  // Tab opens the editor at the start: the click that opened it before does
  // not come with it.
  t.Send(Click(EditorLeft + 4, EditorTop));
  ASSERT_TRUE(EditorAt(t, " 05/01 ")) << t.Screen().AllText();
  t.Send(Esc);
  ASSERT_TRUE(EditorClosed(t)) << t.Screen().AllText();
  t.Send(Tab);
  EXPECT_TRUE(EditorAt(t, " 01/01 ")) << t.Screen().AllText();
}

// In the windows a click presses a button (the about box's OK, a form's
// Cancel), opens a help
// page by its tab, picks a code in the ASCII grid (a double click inserts
// it), and outside a window closes it as Esc does; the wheel pages the
// ASCII list as Up and Down do.
TEST_F(MouseSession, WindowsTakeClicksAsTheirKeys) {
  const std::string F1 = "\x1bOP", F9 = "\x1b[20~",
                    AltA =
                        "\x1b"
                        "a",
                    AltB =
                        "\x1b"
                        "b";
  const int helpTabRow = 20, aRow = 9, aColumn = 26;  // 'A' is row 4, column 1 of the grid
  Compare({
      {F9, F9, "A description editor"},
      {"\r", Click(40, 21), "!A description editor"},  // the about box's OK
      {F1, F1, "Exit to current dir"},
      {"e", Click(36, helpTabRow), "UNDO changes"},
      {"c", Click(52, helpTabRow), "Show clipboard"},
      {Esc, Click(2, 2), "!Show clipboard"},
      // A button of a form, clicked while its name field has the keys.
      {Down + "\x1b[17~", Down + "\x1b[17~", "Rename file"},  // F6
      {Esc, Click(48, 14), "!Rename file"},                   // Cancel
      {Up, Up, ""},
      {Down + Down + Tab, Down + Down + Click(EditorLeft, EditorTop), " 01/01 "},
      {AltA, AltA, "ASCII Table"},
      {"B", Click(aColumn + 2, aRow), "066"},
      // (Another cell: a click soon after on the same one would make a double click.)
      {"A\r", DoubleClick(aColumn, aRow), " 02/01 "},
      {AltB, AltB, "ASCII Table"},
      {Down + Down, WheelDown(30, 10) + WheelDown(60, 20), "143 "},  // two rows down
      {Up, WheelUp(30, 10), "!143 "},
      {Esc, Click(79, 2), "!ASCII Table"},
      {AltA, AltA, "065"},
      {Esc, Click(5, 24), "!ASCII Table"},
      {Esc, Click(5, 5), "! 02/01 ", true},  // out of the editor
  });
}

// Reports that do nothing (releases, drags, the other buttons) mixed into a
// burst of keys leave the screen as the keys alone do.
TEST_F(MouseSession, ReportsThatDoNothingLeaveABurstOfKeysAlone) {
  const std::string noise = Report(0, 5, 5, 'm') + Report(32, 9, 9, 'M') + Report(2, 20, 6, 'M') +
                            Report(1, 20, 6, 'M') + Report(2, 20, 6, 'm') + Report(35, 3, 3, 'M');
  std::string keys, mixed;
  // Cut, move and paste: the keys change a description too.
  for (const std::string& k : {Down, Down, PgDn, Up, std::string("F"), std::string("1"), Down,
                               std::string("\x18"), Down, Down, std::string("\x16"), PgUp}) {
    keys += k;
    mixed += noise + k;
  }
  Compare({{keys, mixed}});
}

}  // namespace
}  // namespace telvo::e2e
