// Editing a description in the built telvo, in a pseudo-terminal read through
// a real terminal emulator, with the bytes a terminal without the kitty
// protocol or modifyOtherKeys sends. What the user typed must reach
// DESCRIPT.ION byte for byte, blanks at the start of a 40-column line written
// as 0xFF; the cursor stands where the editor puts it, in the mode's shape.
#include <gtest/gtest.h>

#include <string>

#include "e2e/terminal_harness.h"
#include "testing/temp_dir.h"

namespace telvo::e2e {
namespace {

const std::string Header = "; Created with Tinkerman's TELVO Version 3.1\r\n";

// The bytes an xterm sends.
const std::string Tab = "\t", Down = "\x1b[B", Right = "\x1b[C", Home = "\x1b[H", End = "\x1b[F";
const std::string Ins = "\x1b[2~", Del = "\x1b[3~", Enter = "\r", Esc = "\x1b", F2 = "\x1bOQ";
const std::string AltX = "\x1bx";
const std::string CtrlZ = "\x1a",
                  AltDigit1 =
                      "\x1b"
                      "1",
                  AltDigit4 =
                      "\x1b"
                      "4",
                  Backspace = "\x7f";
const std::string CtrlH = "\x08";  // Ctrl+Backspace where the erase character is ^?

constexpr int LineRow = 18;  // 0-based row of the editor's first line on 25 rows
constexpr int LineColumn = 38;

class EditorSession : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("NOTE.TXT", "note");
    dir.Write("DESCRIPT.ION", Header + "NOTE.TXT Hello world\r\n");
  }
  PtyOptions Options() {
    PtyOptions o;
    o.Cwd = dir.Path();
    return o;
  }
  // The editor's line n (1-based), trailing blanks removed.
  static std::string Line(PtyTerminal& t, int n) {
    std::string s = t.Screen().Text(LineRow + n - 1, LineColumn, 40);
    return s.erase(s.find_last_not_of(' ') + 1);
  }
  static std::string Status(PtyTerminal& t) { return t.Screen().Text(24, 39, 30); }
  // Sends keys and waits until the editor shows `line1` on its first line
  // and `place` ("cc/rr") in its status.
  static bool Keys(PtyTerminal& t, const std::string& keys, const std::string& line1,
                   const std::string& place) {
    t.Send(keys);
    return t.WaitUntil([&] { return Line(t, 1) == line1 && Status(t).find(place) != std::string::npos; });
  }
  // The cursor comes last in a frame: wait for it too.
  static bool CursorAt(PtyTerminal& t, int row, int column) {
    return t.WaitUntil([&] {
      const VtCursor c = t.Screen().Cursor();
      return c.Visible && c.Row == row && c.Column == column;
    });
  }
  static bool EditorClosed(PtyTerminal& t) {
    return t.WaitUntil([&] { return Status(t).find("/0") == std::string::npos; });
  }
  testing::TempDir dir{"ED"};
};

TEST_F(EditorSession, TypedTextReachesTheFileExactly) {
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForText("Hello world")) << t.Screen().AllText();
  t.Send(Down);
  ASSERT_TRUE(t.WaitForText("Name: NOTE.TXT"));

  ASSERT_TRUE(Keys(t, Tab, "Hello world", " 01/01 ═ $48,072 ═ Insert ════")) << t.Screen().AllText();
  ASSERT_TRUE(CursorAt(t, LineRow, LineColumn));
  EXPECT_EQ(t.Screen().Cursor().Shape, 1) << "a block while inserting";

  ASSERT_TRUE(Keys(t, End + "!", "Hello world!", "13/01 ══ <EOL>"));
  EXPECT_TRUE(CursorAt(t, LineRow, LineColumn + 12)) << "column 38 + 13";
  ASSERT_TRUE(Keys(t, Home + Del + "J", "Jello world!", "02/01"));
  ASSERT_TRUE(Keys(t, Ins, "Jello world!", "Overstrike"));
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cursor().Shape == 2; }))
      << "an underline while overwriting";
  ASSERT_TRUE(Keys(t, "E", "JEllo world!", "03/01"));
  ASSERT_TRUE(Keys(t, AltDigit1, "JELLO WORLD!", "03/01"));
  ASSERT_TRUE(Keys(t, AltDigit4, "jello world!", "03/01"));
  ASSERT_TRUE(Keys(t, Ins, "jello world!", "Insert"));
  ASSERT_TRUE(Keys(t, Right + Right + Right + Right + Enter, "jello", "01/02"));
  EXPECT_EQ(Line(t, 2), "world!");
  ASSERT_TRUE(Keys(t, "  ", "jello", "03/02"));
  EXPECT_EQ(Line(t, 2), "  world!");
  // Tab (and Ctrl+I, the same byte here) is no editor key.
  ASSERT_TRUE(Keys(t, Tab + Right, "jello", "04/02"));
  EXPECT_EQ(Line(t, 2), "  world!");
  EXPECT_TRUE(CursorAt(t, LineRow + 1, LineColumn + 3));

  t.Send(Esc);
  ASSERT_TRUE(EditorClosed(t)) << t.Screen().AllText();
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "☼"; })) << "modified";
  EXPECT_TRUE(t.WaitUntil([&] { return !t.Screen().Cursor().Visible; })) << "hidden again in the panel";
  t.Send(F2);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "═"; }));
  const std::string saved = Header + "NOTE.TXT jello" + std::string(35, ' ') + "\xff world!\r\n";
  EXPECT_EQ(dir.Read("DESCRIPT.ION"), saved);

  // Changes undone before Esc leave nothing to save; Backspace and Ctrl+H
  // act as the README's key table says.
  ASSERT_TRUE(Keys(t, Tab, "jello", "01/01"));
  EXPECT_EQ(Line(t, 2), "  world!") << "the leading blanks read back from 0xFF";
  ASSERT_TRUE(Keys(t, End + Backspace, "jell", "05/01"));
  ASSERT_TRUE(Keys(t, "zzz", "jellzzz", "08/01"));
  ASSERT_TRUE(Keys(t, CtrlH, "", "01/01"));
  EXPECT_EQ(Line(t, 2), "");
  ASSERT_TRUE(Keys(t, CtrlZ, "jello", "01/01"));
  EXPECT_EQ(Line(t, 2), "  world!");
  // The clipboard keys are the program's, not the terminal's (interrupt, flow
  // control, literal next).
  ASSERT_TRUE(Keys(t, "\x03\x04", "", "01/01"));   // Ctrl+C, Ctrl+D
  ASSERT_TRUE(Keys(t, "\x16", "jello", "01/01"));  // Ctrl+V
  EXPECT_EQ(Line(t, 2), "  world!");
  t.Send("\x11");  // Ctrl+Q
  ASSERT_TRUE(t.WaitForText("[ Clipboard ]"));
  EXPECT_NE(t.Screen().AllText().find("│   world!"), std::string::npos) << t.Screen().AllText();
  t.Send("q");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().AllText().find("Clipboard") == std::string::npos; }));
  EXPECT_EQ(Line(t, 1), "jello") << "the window's key is not typed";
  t.Send(Esc);
  ASSERT_TRUE(EditorClosed(t));
  EXPECT_EQ(t.Screen().Cell(24, 77).Glyph, "═") << "not modified";
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForText("Thanks")) << t.Screen().AllText();
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_EQ(dir.Read("DESCRIPT.ION"), saved);
}

TEST_F(EditorSession, CondensedScreenPutsTheEditorOnRows44To49) {
  PtyOptions o = Options();
  o.Rows = 50;
  PtyTerminal t(o);
  ASSERT_TRUE(t.WaitForText("Hello world"));
  t.Send("\x1b[20;3~");  // Alt+F9
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Text(49).find("═══") != std::string::npos; }))
      << t.Screen().AllText();
  t.Send(Down);
  ASSERT_TRUE(t.WaitForText("Name: NOTE.TXT"));
  t.Send(Tab + End + Down);
  ASSERT_TRUE(t.WaitUntil([&] {
    return t.Screen().Text(49, 39, 30).find(" 12/02 ══ <EOL>") != std::string::npos;
  })) << t.Screen().AllText();
  EXPECT_EQ(t.Screen().Text(43, LineColumn, 11), "Hello world");
  EXPECT_TRUE(CursorAt(t, 44, LineColumn + 11)) << "row 45, column 50";
  t.Send(Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Text(49).find("/02") == std::string::npos; }));
  t.Send(AltX);
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
}

// Another program wrote L.TXT's description longer than the 240 columns
// TELVO keeps. Opening and closing the editor changes nothing, so a save for
// another entry writes that line back byte for byte; a change is cut only
// after the user agreed, and Cancel goes back into the editor.
TEST_F(EditorSession, ALongerLineOfAnotherProgramIsCutOnlyWhenTheUserAgrees) {
  const std::string longLine = "L.TXT " + std::string(238, 'x') + "  " + std::string(60, 'y');
  dir.Write("L.TXT", "l");
  dir.Write("DESCRIPT.ION", Header + longLine + "\r\nNOTE.TXT Hello world\r\n");
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForText("Hello world")) << t.Screen().AllText();
  t.Send("L");
  ASSERT_TRUE(t.WaitForText("Name: L.TXT"));
  ASSERT_TRUE(Keys(t, Tab, std::string(40, 'x'), "01/01")) << t.Screen().AllText();
  t.Send(Esc);
  ASSERT_TRUE(EditorClosed(t));
  EXPECT_EQ(t.Screen().Cell(24, 77).Glyph, "═") << "not modified";
  t.Send("N");
  ASSERT_TRUE(t.WaitForText("Name: NOTE.TXT"));
  ASSERT_TRUE(Keys(t, Tab + End + "!", "Hello world!", "13/01"));
  t.Send(Esc);
  ASSERT_TRUE(EditorClosed(t));
  t.Send(F2);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "═"; })) << t.Screen().AllText();
  // The lines come in the list's order, which is the directory's.
  auto holdsLines = [&](const std::string& line) {
    const std::string saved = dir.Read("DESCRIPT.ION");
    const std::string note = "NOTE.TXT Hello world!\r\n";
    return saved == Header + line + "\r\n" + note || saved == Header + note + line + "\r\n";
  };
  EXPECT_TRUE(holdsLines(longLine)) << dir.Read("DESCRIPT.ION");

  t.Send("L");
  ASSERT_TRUE(t.WaitForText("Name: L.TXT"));
  ASSERT_TRUE(Keys(t, Tab + "z", "z" + std::string(39, 'x'), "02/01"));
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForText("Cut the description to 240 columns?")) << t.Screen().AllText();
  t.Send("c");  // Cancel: back into the editor, the text and the cursor as they were
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().AllText().find("Cut the") == std::string::npos; }));
  ASSERT_TRUE(Keys(t, "", "z" + std::string(39, 'x'), "02/01"));
  EXPECT_TRUE(CursorAt(t, LineRow, LineColumn + 1));
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForText("Cut the description to 240 columns?"));
  t.Send(Enter);  // OK
  ASSERT_TRUE(EditorClosed(t));
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "☼"; }));
  t.Send(F2);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "═"; }));
  EXPECT_TRUE(holdsLines("L.TXT z" + std::string(237, 'x'))) << dir.Read("DESCRIPT.ION");
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForExit());
}

}  // namespace
}  // namespace telvo::e2e
