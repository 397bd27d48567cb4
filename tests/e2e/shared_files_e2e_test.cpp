// How a description's characters are held, shown and written, in the built
// telvo through a real terminal emulator: a code-page-866 DESCRIPT.ION and a
// UTF-8 file's Cyrillic under TELVO_CODEPAGE=866; Double Commander's comment
// lines joined by U+00A0; control codes picked in the ASCII table, read back
// after a save as they were shown; the clipboard carrying characters the
// screen lacks; and Samba's read-only mark seen and keeping a file from
// being deleted. Each file is checked byte for byte after F2, and read back
// by a new telvo.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/terminal_harness.h"
#include "testing/temp_dir.h"

namespace telvo::e2e {
namespace {

const std::string Header = "; Created with Tinkerman's TELVO Version 3.1";
const std::string Mark = "\xEF\xBB\xBF";
const std::string Nbsp = "\xC2\xA0";

const std::string Tab = "\t", Down = "\x1b[B", Home = "\x1b[H", End = "\x1b[F", Esc = "\x1b", F2 = "\x1bOQ";
const std::string Enter = "\r", Right = "\x1b[C", PgUp = "\x1b[5~", Del = "\x1b[3~";
const std::string AltA = std::string("\x1b") + "a", CtrlC = "\x03", CtrlV = "\x16";

constexpr int LineRow = 18;  // 0-based row of the full description's first line on 25 rows
constexpr int LineColumn = 38;

class SharedFilesSession : public ::testing::Test {
 protected:
  PtyOptions Options(std::vector<std::string> env, std::vector<std::string> args = {}) {
    PtyOptions o;
    o.Cwd = dir.Path();
    o.Env = std::move(env);
    o.Args = std::move(args);
    return o;
  }
  static std::string Line(PtyTerminal& t, int n = 1) {
    std::string s = t.Screen().Text(LineRow + n - 1, LineColumn, 40);
    return s.erase(s.find_last_not_of(' ') + 1);
  }
  static std::string NameLine(PtyTerminal& t) {
    const std::string all = t.Screen().AllText();
    std::size_t at = all.find("Name:");
    return at == std::string::npos ? "" : all.substr(at, all.find('\n', at) - at);
  }
  // Moves the cursor from the top down until the information panel names host.
  static bool Select(PtyTerminal& t, const std::string& host) {
    t.Send(Home);
    if (!t.WaitUntil([&] { return NameLine(t).find("..") != std::string::npos; })) return false;
    for (int i = 0; i < 12; ++i) {
      if (NameLine(t).find("Name: " + host + " ") != std::string::npos) return true;
      const std::string before = NameLine(t);
      t.Send(Down);
      if (!t.WaitUntil([&] { return NameLine(t) != before; })) return false;
    }
    return false;
  }
  static bool Modified(PtyTerminal& t, bool is) {
    return t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == (is ? "☼" : "═"); });
  }
  // Picks code n in the ASCII table (16 to a row) and types it.
  static bool Pick(PtyTerminal& t, int n) {
    t.Send(AltA);
    if (!t.WaitForText("ASCII Table")) return false;
    std::string keys = PgUp + Home;
    for (int i = 0; i < n / 16; ++i) keys += Down;
    for (int i = 0; i < n % 16; ++i) keys += Right;
    t.Send(keys);
    char dec[16];
    std::snprintf(dec, sizeof dec, "DEC: %03d", n);
    if (!t.WaitForText(dec)) return false;
    t.Send(Enter);
    return t.WaitUntil([&] { return t.Screen().AllText().find("ASCII Table") == std::string::npos; });
  }
  // Closes the editor; the next key must not reach it behind the Esc.
  static bool CloseEditor(PtyTerminal& t) {
    auto editing = [&] { return t.Screen().Text(24).find("Insert") != std::string::npos; };
    if (!t.WaitUntil(editing)) return false;
    t.Send(Esc);
    return t.WaitUntil([&] { return !editing() && !t.Screen().Cursor().Visible; });
  }
  static bool Quit(PtyTerminal& t) {
    t.Send(Esc);
    return t.WaitForExit();
  }
  testing::TempDir dir{"SHARED"};
};

// A DOS file in code page 866 and a Linux file manager's UTF-8 Cyrillic, both
// shown, edited with typed Cyrillic and written back in their own encodings.
TEST_F(SharedFilesSession, CyrillicInCodePage866AndInUtf8) {
  dir.Write("README.TXT", "x");
  dir.Write("NOTES.TXT", "x");
  const std::string privet866 = "\x8F\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0";  // Привет мир
  dir.Write("DESCRIPT.ION", "README.TXT " + privet866 + "\r\nNOTES.TXT \xA7\xA0\xAC\xA5\xE2\xAA\xA8\r\n");
  {
    PtyTerminal t(Options({"TELVO_CODEPAGE=866", "LC_ALL=C"}));
    ASSERT_TRUE(t.WaitForText("Привет мир")) << t.Screen().AllText();
    ASSERT_TRUE(t.WaitForText("заметки")) << t.Screen().AllText();
    EXPECT_NE(t.Screen().AllText().find("╔══ Filename"), std::string::npos) << "the frames are 437's";
    ASSERT_TRUE(Select(t, "README.TXT")) << t.Screen().AllText();
    EXPECT_EQ(t.Screen().Cell(LineRow, LineColumn).Glyph, "П");
    t.Send(Tab + End + " жЁ" + Esc);
    ASSERT_TRUE(t.WaitUntil([&] { return Line(t) == "Привет мир жЁ"; })) << t.Screen().AllText();
    ASSERT_TRUE(Modified(t, true));
    t.Send(F2);
    ASSERT_TRUE(Modified(t, false));
    // Lines follow the list, which is in the file system's order.
    EXPECT_EQ(testing::LinesInAnyOrder(dir.Read("DESCRIPT.ION")),
              testing::LinesInAnyOrder(Header + "\r\nREADME.TXT " + privet866 +
                                       " \xA6\xF0\r\n"
                                       "NOTES.TXT \xA7\xA0\xAC\xA5\xE2\xAA\xA8\r\n"));
    ASSERT_TRUE(Quit(t));
  }
  {
    PtyTerminal t(Options({"LC_ALL=C"}, {"--codepage", "866"}));
    ASSERT_TRUE(t.WaitForText("Привет мир жЁ")) << t.Screen().AllText();
    ASSERT_TRUE(Quit(t));
  }

  std::filesystem::remove(dir.Host("DESCRIPT.ION"));
  const std::string zametki = "\xD0\x97\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB8";  // Заметки
  dir.Write("descript.ion", "NOTES.TXT " + zametki + " caf\xC3\xA9\n");
  {
    PtyTerminal t(Options({"LC_ALL=C"}));
    ASSERT_TRUE(t.WaitForText("caf\xC3\xA9")) << t.Screen().AllText();
    EXPECT_NE(t.Screen().AllText().find("Заметки café"), std::string::npos) << "every character as itself";
    ASSERT_TRUE(Quit(t));
  }
  {
    PtyTerminal t(Options({"TELVO_CODEPAGE=866", "LC_ALL=C"}));
    ASSERT_TRUE(t.WaitForText("Заметки café")) << t.Screen().AllText();
    ASSERT_TRUE(Select(t, "NOTES.TXT")) << t.Screen().AllText();
    t.Send(Tab + Home + "Мои ");
    ASSERT_TRUE(t.WaitUntil([&] { return Line(t).rfind("Мои Заметки caf", 0) == 0; }))
        << t.Screen().AllText();
    // 866 has no é, but the UTF-8 file holds it: nothing is asked.
    t.Send(Esc);
    ASSERT_TRUE(Modified(t, true));
    EXPECT_EQ(t.Screen().AllText().find("code page has no"), std::string::npos);
    t.Send(F2);
    ASSERT_TRUE(Modified(t, false));
    EXPECT_EQ(dir.Read("descript.ion"),
              Header + "\nNOTES.TXT \xD0\x9C\xD0\xBE\xD0\xB8 " + zametki + " caf\xC3\xA9\n");
    ASSERT_TRUE(Quit(t));
  }
}

// Double Commander keeps a comment's lines joined by U+00A0 (its files made
// here as version 1.0.10 writes them): TELVO shows them on their own lines,
// writes an untouched one back byte for byte, and writes its own short lines
// Double Commander's way.
TEST_F(SharedFilesSession, DoubleCommandersCommentLines) {
  for (const char* f : {"multi.txt", "other.txt", "new.txt"}) dir.Write(f, "x");
  // As Double Commander 1.0.10 writes four lines with an empty third.
  const std::string multi = "multi.txt line one" + Nbsp + "line two" + Nbsp + Nbsp + " four";
  dir.Write("descript.ion", Mark + multi + "\nother.txt x\n");
  PtyTerminal t(Options({"LC_ALL=C.UTF-8"}));
  ASSERT_TRUE(t.WaitForText("x")) << t.Screen().AllText();
  ASSERT_TRUE(Select(t, "multi.txt")) << t.Screen().AllText();
  ASSERT_TRUE(t.WaitUntil([&] {
    return Line(t, 1) == "line one" && Line(t, 2) == "line two" && Line(t, 3).empty() &&
           Line(t, 4) == " four";
  })) << t.Screen().AllText();
  // Opened and closed: nothing changes.
  t.Send(Tab);
  ASSERT_TRUE(CloseEditor(t));
  ASSERT_TRUE(Select(t, "other.txt")) << t.Screen().AllText();
  t.Send(Tab + End + "y");
  ASSERT_TRUE(CloseEditor(t));
  ASSERT_TRUE(Select(t, "new.txt")) << t.Screen().AllText();
  t.Send(Tab + "Line1" + Down + Home + "line2");
  ASSERT_TRUE(CloseEditor(t));
  ASSERT_TRUE(t.WaitUntil([&] { return Line(t, 1) == "Line1" && Line(t, 2) == "line2"; }))
      << t.Screen().AllText();
  t.Send(F2);
  ASSERT_TRUE(Modified(t, false));
  const std::string saved = dir.Read("descript.ion");
  for (const std::string& line : {multi, std::string("other.txt xy"), "new.txt Line1" + Nbsp + "line2"})
    EXPECT_NE(saved.find("\n" + line + "\n"), std::string::npos) << line << "\n" << saved;
  ASSERT_TRUE(Quit(t));
}

// Codes 13, 10 and 26 picked in the ASCII table: a UTF-8 file keeps them as
// the glyphs shown, an 8-bit one as the blanks the editor shows at once.
TEST_F(SharedFilesSession, PickedControlCodesReadBackAsShown) {
  struct Case {
    const char* locale;
    const char* shown;
  } cases[] = {{"LC_ALL=C.UTF-8", "a♪◙→b"}, {"LC_ALL=C", "a   b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    dir.Write("NOTES.TXT", "x");
    dir.Write("descript.ion", "NOTES.TXT ab\n");
    {
      PtyTerminal t(Options({c.locale}));
      ASSERT_TRUE(t.WaitForText("ab")) << t.Screen().AllText();
      ASSERT_TRUE(Select(t, "NOTES.TXT")) << t.Screen().AllText();
      t.Send(Tab + Home + Right);
      ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cursor().Visible; }));
      for (int code : {13, 10, 26}) ASSERT_TRUE(Pick(t, code)) << code << "\n" << t.Screen().AllText();
      ASSERT_TRUE(t.WaitUntil([&] { return Line(t) == c.shown; })) << t.Screen().AllText();
      t.Send(Esc);
      ASSERT_TRUE(Modified(t, true));
      t.Send(F2);
      ASSERT_TRUE(Modified(t, false));
      ASSERT_TRUE(Quit(t));
    }
    PtyTerminal t(Options({c.locale}));
    ASSERT_TRUE(t.WaitForText("Total files")) << t.Screen().AllText();
    ASSERT_TRUE(Select(t, "NOTES.TXT")) << t.Screen().AllText();
    EXPECT_TRUE(t.WaitUntil([&] { return Line(t) == c.shown; })) << t.Screen().AllText();
    ASSERT_TRUE(Quit(t));
  }
}

// Characters beyond the code page go through the clipboard as they are, in
// the file panel and in the editor, and a UTF-8 file takes them unasked.
TEST_F(SharedFilesSession, TheClipboardCarriesTheRealCharacters) {
  for (const char* f : {"A.TXT", "B.TXT", "C.TXT"}) dir.Write(f, "x");
  const std::string euro =
      "\xE2\x82\xAC"
      "uro \xE6\x97\xA5\xE6\x9C\xAC ok";  // €uro 日本 ok
  dir.Write("descript.ion", "A.TXT " + euro + "\n");
  PtyTerminal t(Options({"LC_ALL=C.UTF-8"}));
  // The euro sign in the first cell, "ok" after the two wide characters.
  const auto shown = [&] { return Line(t).find("uro ") != std::string::npos && Line(t).ends_with(" ok"); };
  ASSERT_TRUE(t.WaitForText("uro ")) << t.Screen().AllText();
  ASSERT_TRUE(Select(t, "A.TXT")) << t.Screen().AllText();
  ASSERT_TRUE(t.WaitUntil(shown)) << t.Screen().AllText();
  t.Send(CtrlC);
  ASSERT_TRUE(Select(t, "B.TXT")) << t.Screen().AllText();
  t.Send(CtrlV);
  ASSERT_TRUE(t.WaitUntil(shown)) << t.Screen().AllText();
  ASSERT_TRUE(Select(t, "C.TXT")) << t.Screen().AllText();
  t.Send(Tab + CtrlV + Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return shown() && !t.Screen().Cursor().Visible; })) << t.Screen().AllText();
  EXPECT_EQ(t.Screen().AllText().find("code page has no"), std::string::npos);
  t.Send(F2);
  ASSERT_TRUE(Modified(t, false));
  const std::string saved = dir.Read("descript.ion");
  for (const std::string name : {"A.TXT ", "B.TXT ", "C.TXT "})
    EXPECT_NE(saved.find("\n" + name + euro + "\n"), std::string::npos) << name << "\n" << saved;
  ASSERT_TRUE(Quit(t));
}

// Read-only and archive as Windows sets them through Samba (the bytes of
// Samba 4.17's `setmode NOTES.TXT +ra`): shown, and the file is not deleted.
TEST_F(SharedFilesSession, SambasReadOnlyMarkIsShownAndKeepsTheFile) {
  dir.Write("NOTES.TXT", "x");
  const std::string blob("\0\0\5\0\5\0\0\0\x11\0\0\0\x21\0\0\0\xAA\x15\xB8\xE7\x35\x94\xDD\x01", 24);
  if (setxattr(dir.Host("NOTES.TXT").c_str(), "user.DOSATTRIB", blob.data(), blob.size(), 0) != 0)
    GTEST_SKIP() << "this file system keeps no user extended attributes";
  PtyTerminal t(Options({"LC_ALL=C"}));
  ASSERT_TRUE(t.WaitForText("Total files")) << t.Screen().AllText();
  ASSERT_TRUE(Select(t, "NOTES.TXT")) << t.Screen().AllText();
  ASSERT_TRUE(t.WaitForText("Attributes: ARC R/O hid sys dir")) << t.Screen().AllText();
  t.Send(Del);
  ASSERT_TRUE(t.WaitForText("Are you sure you want to delete NOTES.TXT?")) << t.Screen().AllText();
  t.Send(Enter);
  ASSERT_TRUE(t.WaitForText("Error deleting NOTES.TXT")) << t.Screen().AllText();
  EXPECT_TRUE(testing::HostExists(dir.Host("NOTES.TXT")));
  t.Send(Enter);
  ASSERT_TRUE(Quit(t));
}

}  // namespace
}  // namespace telvo::e2e
