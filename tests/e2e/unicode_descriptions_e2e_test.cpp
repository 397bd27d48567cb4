// Descriptions as Unicode text in the built telvo, read back through a real
// terminal emulator (libvterm, which knows the widths): Polish, CJK and an
// emoji in the full description and the clipboard window with every frame
// row whole; typed characters reaching a UTF-8 file exactly; wide
// characters at column 40 and through split, join and justify; the case
// keys in a UTF-8 and an 8-bit file; and the question an 8-bit file asks
// before it writes the substitute for what its code page lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/terminal_harness.h"
#include "testing/temp_dir.h"

namespace telvo::e2e {
namespace {

const std::string Header = "; Created with Tinkerman's TELVO Version 3.1";

// The bytes an xterm sends.
const std::string Tab = "\t", Down = "\x1b[B", Home = "\x1b[H", End = "\x1b[F", Del = "\x1b[3~";
const std::string Enter = "\r", Esc = "\x1b", F2 = "\x1bOQ", CtrlC = "\x03", CtrlQ = "\x11";
const std::string CtrlR = "\x12", CtrlE = "\x05",
                  AltDigit1 =
                      "\x1b"
                      "1",
                  AltA =
                      "\x1b"
                      "a";

constexpr int LineRow = 18;  // 0-based row of the description's first line on 25 rows
constexpr int LineColumn = 38;

class UnicodeDescriptions : public ::testing::Test {
 protected:
  PtyOptions Options(const char* locale) {
    PtyOptions o;
    o.Cwd = dir.Path();
    o.Env = {locale};
    return o;
  }
  static std::string Line(PtyTerminal& t, int n = 1) {
    std::string s = t.Screen().Text(LineRow + n - 1, LineColumn, 40);
    return s.erase(s.find_last_not_of(' ') + 1);
  }
  static std::string Status(PtyTerminal& t) { return t.Screen().Text(24, 39, 30); }
  static bool Modified(PtyTerminal& t, bool on) {
    return t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == (on ? "☼" : "═"); });
  }
  // Opens the editor on the only file and waits for its status line.
  static bool OpenEditor(PtyTerminal& t) {
    if (!t.WaitForText("Name: ")) return false;
    if (t.Screen().AllText().find("Name: NOTE.TXT") == std::string::npos) {
      t.Send(Down);
      if (!t.WaitForText("Name: NOTE.TXT")) return false;
    }
    t.Send(Tab);
    return t.WaitUntil([&] { return Status(t).find("01/01") != std::string::npos; });
  }
  static bool EditorClosed(PtyTerminal& t) {
    return t.WaitUntil([&] { return Status(t).find("/0") == std::string::npos; });
  }
  // The frame's cells beside six rows from `top`: left and right.
  static void ExpectFrameWhole(PtyTerminal& t, int top, int left, int right, const char* glyph,
                               const char* rightGlyph) {
    for (int r = top; r < top + 6; ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(t.Screen().Cell(r, left).Glyph, glyph);
      EXPECT_EQ(t.Screen().Cell(r, right).Glyph, rightGlyph);
    }
  }
  testing::TempDir dir{"UNI"};
};

// Each character in its columns: 日本語 and 😀 take two cells each, and the
// frame right of the 40 columns stays where it is.
TEST_F(UnicodeDescriptions, EveryCharacterShowsAsItselfInItsColumns) {
  const std::string text =
      "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84 "
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80 ok";
  dir.Write("NOTE.TXT", "x");
  dir.Write("descript.ion", "NOTE.TXT " + text + "\n");
  PtyTerminal t(Options("LC_ALL=C.UTF-8"));
  ASSERT_TRUE(t.WaitForText("Name: ")) << t.Screen().AllText();
  t.Send(Down);
  ASSERT_TRUE(t.WaitUntil([&] { return Line(t) == text; })) << t.Screen().AllText();
  struct At {
    int column;  // 0-based on the screen
    const char* glyph;
    int width;
  } cells[] = {{38, "Z", 1},  {40, "ż", 1}, {43, "ć", 1},  {46, "ę", 1},  {52, "a", 1}, {53, "ź", 1},
               {56, "日", 2}, {57, "", 0},  {58, "本", 2}, {60, "語", 2}, {62, " ", 1}, {63, "😀", 2},
               {64, "", 0},   {65, " ", 1}, {66, "o", 1},  {67, "k", 1},  {68, " ", 1}};
  for (const At& a : cells) {
    SCOPED_TRACE(a.column);
    EXPECT_EQ(t.Screen().Cell(LineRow, a.column).Glyph, a.glyph);
    EXPECT_EQ(t.Screen().Cell(LineRow, a.column).Width, a.width);
  }
  ExpectFrameWhole(t, LineRow, 36, 79, "│", "║");

  // The clipboard window shows it the same way, inside its own frame.
  t.Send(CtrlC + CtrlQ);
  ASSERT_TRUE(t.WaitForText("[ Clipboard ]")) << t.Screen().AllText();
  const int top = 25 / 2 - 5;  // the window's first text row, 0-based
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Text(top, 20, 40).rfind(text, 0) == 0; }))
      << t.Screen().AllText();
  EXPECT_EQ(t.Screen().Cell(top, 38).Glyph, "日");
  ExpectFrameWhole(t, top, 18, 61, "│", "│");
  t.Send("q");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().AllText().find("[ Clipboard ]") == std::string::npos; }));
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForExit());
}

// A terminal may draw an emoji sequence wider than the two cells it takes
// (libvterm, like xterm, draws each emoji of a family on its own). When only
// the sequence's own cells change, here as a window's shadow falls on it and
// goes, the cells after it still show what they hold.
TEST_F(UnicodeDescriptions, AnEmojiSequenceDrawnWiderLeavesTheCellsAfterItWhole) {
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  // The ASCII table's shadow covers columns 56 and 57 of the first line.
  dir.Write("NOTE.TXT", "x");
  dir.Write("descript.ion", "NOTE.TXT " + std::string(18, '-') + family + " x|\n");
  PtyOptions o = Options("LC_ALL=C.UTF-8");
  o.Synchronized = true;
  PtyTerminal t(o);
  ASSERT_TRUE(OpenEditor(t)) << t.Screen().AllText();
  auto after = [&] { return t.Screen().Text(LineRow, 58, 3); };
  auto table = [&] { return t.Screen().AllText().find("[ ASCII Table ]") != std::string::npos; };
  ASSERT_TRUE(t.WaitForFrame([&] { return after() == " x|"; })) << t.Screen().AllText();
  t.Send(AltA);
  ASSERT_TRUE(t.WaitForFrame(table)) << t.Screen().AllText();
  EXPECT_EQ(after(), " x|") << "beside the shadow\n" << t.Screen().AllText();
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForFrame([&] { return !table(); })) << t.Screen().AllText();
  EXPECT_EQ(after(), " x|") << "once the window has gone\n" << t.Screen().AllText();
  t.Send(Esc);
  ASSERT_TRUE(EditorClosed(t));
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForExit());
}

// What the user types reaches a UTF-8 file as typed, and the status line
// names a character beyond the code page by its number.
TEST_F(UnicodeDescriptions, TypedCharactersReachAUtf8FileExactly) {
  const std::string typed =
      "\xC5\x81\xC3\xB3\x64\xC5\xBA \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x99\x82";  // Łódź 東京 🙂
  dir.Write("NOTE.TXT", "x");
  PtyTerminal t(Options("LC_ALL=C.UTF-8"));
  ASSERT_TRUE(OpenEditor(t)) << t.Screen().AllText();
  t.Send(typed);
  ASSERT_TRUE(t.WaitUntil([&] { return Line(t) == typed && Status(t).find(" 13/01 ") == 0; }))
      << t.Screen().AllText();
  EXPECT_EQ(t.Screen().Cell(LineRow, 43).Glyph, "東");
  EXPECT_EQ(t.Screen().Cell(LineRow, 48).Glyph, "🙂");
  t.Send(Home);
  ASSERT_TRUE(t.WaitUntil([&] { return Status(t) == " 01/01 ═ U+0141 ══ Insert ════"; })) << Status(t);
  t.Send(Esc);
  ASSERT_TRUE(EditorClosed(t));
  ASSERT_TRUE(Modified(t, true));
  t.Send(F2);
  ASSERT_TRUE(Modified(t, false));
  EXPECT_EQ(dir.Read("descript.ion"), Header + "\r\nNOTE.TXT " + typed + "\r\n");
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForExit());
}

// A wide character never straddles column 40: one typed on column 40 is not
// typed (the bell rings), Del pulls one up only where both its columns fit,
// and Enter, Ctrl+R and Ctrl+E move it whole.
TEST_F(UnicodeDescriptions, WideCharactersAtColumn40AndThroughSplitJoinAndJustify) {
  const std::string ri = "\xE6\x97\xA5", hon = "\xE6\x9C\xAC";  // 日本
  const std::string x38(38, 'x');
  dir.Write("NOTE.TXT", "x");
  dir.Write("descript.ion", "NOTE.TXT x" + x38 + ri + "\n");
  PtyTerminal t(Options("LC_ALL=C.UTF-8"));
  ASSERT_TRUE(OpenEditor(t)) << t.Screen().AllText();
  ASSERT_TRUE(t.WaitUntil([&] { return Line(t, 1) == "x" + x38 && Line(t, 2) == ri; }))
      << "39 columns and the wide one on the next line\n"
      << t.Screen().AllText();
  t.Send(End);
  ASSERT_TRUE(t.WaitUntil([&] { return Status(t).find(" 40/01 ") == 0; })) << Status(t);
  const std::size_t before = t.Output().size();
  t.Send(hon);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Output().find('\a', before) != std::string::npos; })) << "the bell";
  EXPECT_EQ(Line(t, 1), "x" + x38) << "nothing typed";
  t.Send(Del);                     // behind the text: one column left, the wide one stays below
  t.Send(Home + Del + End + Del);  // 38 columns: now it comes up
  ASSERT_TRUE(t.WaitUntil([&] { return Line(t, 1) == x38 + ri && Line(t, 2).empty(); }))
      << t.Screen().AllText();
  t.Send(Enter);  // the cursor stands on it: it goes down whole
  ASSERT_TRUE(t.WaitUntil([&] { return Line(t, 1) == x38 && Line(t, 2) == ri; })) << t.Screen().AllText();
  t.Send(CtrlR);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(LineRow + 1, LineColumn + 38).Glyph == ri; }))
      << t.Screen().AllText();
  t.Send(CtrlE);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(LineRow + 1, LineColumn + 19).Glyph == ri; }))
      << t.Screen().AllText();
  t.Send(Esc);
  ASSERT_TRUE(EditorClosed(t));
  t.Send(F2);
  ASSERT_TRUE(Modified(t, false));
  EXPECT_EQ(dir.Read("descript.ion"),
            Header + "\nNOTE.TXT " + x38 + "\xC2\xA0" + std::string(19, ' ') + ri + "\n");
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForExit());
}

// Alt+1 makes every letter upper case in a UTF-8 file, only a to z in an
// 8-bit one.
TEST_F(UnicodeDescriptions, TheCaseKeysInBothKindsOfFile) {
  struct Case {
    const char* what;
    std::string file, before, shownAfter, savedAfter;
  } cases[] = {
      {"UTF-8", "descript.ion", "NOTE.TXT za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\n",
       "ZA\xC5\xBB\xC3\x93\xC5\x81\xC4\x86", "NOTE.TXT ZA\xC5\xBB\xC3\x93\xC5\x81\xC4\x86\n"},
      {"8-bit", "DESCRIPT.ION", "NOTE.TXT za\xA2\x82\r\n", "ZA\xC3\xB3\xC3\xA9", "NOTE.TXT ZA\xA2\x82\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir here{"CASE"};
    here.Write("NOTE.TXT", "x");
    here.Write(c.file, c.before);
    PtyOptions o = Options("LC_ALL=C");
    o.Cwd = here.Path();
    PtyTerminal t(o);
    ASSERT_TRUE(OpenEditor(t)) << t.Screen().AllText();
    t.Send(AltDigit1);
    ASSERT_TRUE(t.WaitUntil([&] { return Line(t) == c.shownAfter; })) << t.Screen().AllText();
    t.Send(Esc);
    ASSERT_TRUE(EditorClosed(t));
    t.Send(F2);
    ASSERT_TRUE(Modified(t, false));
    EXPECT_EQ(here.Read(c.file), Header + (c.file == "DESCRIPT.ION" ? "\r\n" : "\n") + c.savedAfter);
    t.Send(Esc);
    ASSERT_TRUE(t.WaitForExit());
  }
}

// An 8-bit file cannot hold ł: the editor shows it while editing, Esc asks,
// Cancel goes back into the editor with the text and the cursor, OK writes
// the code page's substitute.
TEST_F(UnicodeDescriptions, AnEightBitFileAsksBeforeItWritesTheSubstitute) {
  dir.Write("NOTE.TXT", "x");
  dir.Write("DESCRIPT.ION", "NOTE.TXT old\r\n");
  PtyTerminal t(Options("LC_ALL=C"));
  ASSERT_TRUE(OpenEditor(t)) << t.Screen().AllText();
  t.Send(End + " \xC5\x82");
  ASSERT_TRUE(t.WaitUntil([&] { return Line(t) == "old \xC5\x82" && Status(t).find(" 06/01 ") == 0; }))
      << t.Screen().AllText();
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForText("DESCRIPT.ION's code page has no \xC5\x82.")) << t.Screen().AllText();
  EXPECT_TRUE(t.WaitForText("Write ■ instead?"));
  t.Send(Esc);  // Cancel
  ASSERT_TRUE(
      t.WaitUntil([&] { return t.Screen().AllText().find("code page has no") == std::string::npos; }));
  ASSERT_TRUE(t.WaitUntil([&] { return Status(t).find(" 06/01 ") == 0 && Line(t) == "old \xC5\x82"; }))
      << "still in the editor\n"
      << t.Screen().AllText();
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForText("DESCRIPT.ION's code page has no ")) << t.Screen().AllText();
  t.Send(Enter);  // OK
  ASSERT_TRUE(EditorClosed(t));
  ASSERT_TRUE(t.WaitUntil([&] { return Line(t) == "old ■"; })) << t.Screen().AllText();
  ASSERT_TRUE(Modified(t, true));
  t.Send(F2);
  ASSERT_TRUE(Modified(t, false));
  EXPECT_EQ(dir.Read("DESCRIPT.ION"), Header + "\r\nNOTE.TXT old \xFE\r\n");
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForExit());
}

}  // namespace
}  // namespace telvo::e2e
