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
  VtCursor c = t.Screen().Cursor();
  EXPECT_TRUE(c.Visible);
  EXPECT_EQ(c.Row, LineRow);
  EXPECT_EQ(c.Column, LineColumn);
  EXPECT_EQ(c.Shape, 1) << "a block while inserting";

  ASSERT_TRUE(Keys(t, End + "!", "Hello world!", "13/01 ══ <EOL>"));
  EXPECT_EQ(t.Screen().Cursor().Column, LineColumn + 12) << "column 38 + 13";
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
  c = t.Screen().Cursor();
  EXPECT_EQ(c.Row, LineRow + 1);
  EXPECT_EQ(c.Column, LineColumn + 3);

  t.Send(Esc);
  ASSERT_TRUE(EditorClosed(t)) << t.Screen().AllText();
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "☼"; })) << "modified";
  EXPECT_FALSE(t.Screen().Cursor().Visible);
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
  t.Send(Esc);
  ASSERT_TRUE(EditorClosed(t));
  EXPECT_EQ(t.Screen().Cell(24, 77).Glyph, "═") << "not modified";
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForText("Thanks")) << t.Screen().AllText();
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_EQ(dir.Read("DESCRIPT.ION"), saved);
}

}  // namespace
}  // namespace telvo::e2e
