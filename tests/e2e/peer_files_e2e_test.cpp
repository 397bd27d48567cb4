// A directory described by Linux file managers and by a DOS tool, opened in
// the built telvo through a real terminal emulator: Double Commander's
// descript.ion (UTF-8 with a byte-order mark, LF line ends, quoted long names)
// beside 4DOS's DESCRIPT.ION (code page 437, a 0xFF mark, data after 0x04).
// Every description shows on its file, no description file as an entry; an
// edit saved with F2 leaves one descript.ion in which only the edited line
// changed; and a UTF-8 file takes an edit of a line whose characters code
// page 437 lacks without a question, every character as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/terminal_harness.h"
#include "testing/temp_dir.h"

namespace telvo::e2e {
namespace {

const std::string Header = "; Created with Tinkerman's TELVO Version 3.1";
const std::string Mark = "\xEF\xBB\xBF";
const std::string Cafe = "caf\xC3\xA9.txt";
const std::string CafeLine = Cafe + " Caf\xC3\xA9 cr\xC3\xA8me \xE2\x80\x94 recipes";

const std::string Tab = "\t", Down = "\x1b[B", Home = "\x1b[H", End = "\x1b[F", Esc = "\x1b", F2 = "\x1bOQ";

constexpr int LineRow = 18;  // 0-based row of the full description's first line on 25 rows
constexpr int LineColumn = 38;

class PeerFilesSession : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"README.TXT", "Long File Name.txt", "B.TXT", "C.TXT"}) dir.Write(f, "x");
    dir.Write(Cafe, "x");
    dir.Write("descript.ion", Mark +
                                  "README.TXT Read me first\n"
                                  "\"Long File Name.txt\" quoted long name\n" +
                                  CafeLine + "\n");
    dir.Write("DESCRIPT.ION",
              "B.TXT plain\x04"
              "DATA-OF-OTHER-PROGRAM\r\n"
              "C.TXT \xFF"
              "blank first\r\n"
              "README.TXT an older line of the DOS tool\r\n");
  }
  PtyOptions Options() {
    PtyOptions o;
    o.Cwd = dir.Path();
    o.Env = {"LC_ALL=C.UTF-8"};
    return o;
  }
  static std::string Line(PtyTerminal& t) {
    std::string s = t.Screen().Text(LineRow, LineColumn, 40);
    return s.erase(s.find_last_not_of(' ') + 1);
  }
  static std::string NameLine(PtyTerminal& t) {
    const std::string all = t.Screen().AllText();
    std::size_t at = all.find("Name:");
    return at == std::string::npos ? "" : all.substr(at, all.find('\n', at) - at);
  }
  // Moves the cursor from the top down until the full description begins
  // with text.
  static bool Select(PtyTerminal& t, const std::string& text) {
    const std::string top = NameLine(t);
    t.Send(Home);
    if (top.find("..") == std::string::npos &&
        !t.WaitUntil([&] { return NameLine(t).find("..") != std::string::npos; }))
      return false;
    for (int i = 0; i < 12; ++i) {
      if (Line(t).rfind(text, 0) == 0) return true;
      const std::string before = NameLine(t);
      t.Send(Down);
      if (!t.WaitUntil([&] { return NameLine(t) != before; })) return false;
    }
    return false;
  }
  testing::TempDir dir{"PEERS"};
};

TEST_F(PeerFilesSession, EveryDescriptionOnItsFileAndOneFileAfterASave) {
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForText("quoted long name")) << t.Screen().AllText();
  const std::string screen = t.Screen().AllText();
  EXPECT_NE(screen.find("Read me first"), std::string::npos) << "the lower-case file's line wins";
  EXPECT_EQ(screen.find("older line"), std::string::npos);
  EXPECT_NE(screen.find("Café crème "), std::string::npos) << screen;
  EXPECT_EQ(screen.find("DATA-OF"), std::string::npos) << "other programs' data is not shown";
  EXPECT_EQ(screen.find("DESCRIPT ION"), std::string::npos) << "no description file is listed";
  EXPECT_NE(screen.find("Total files: 6"), std::string::npos) << "five files and \"..\"";

  ASSERT_TRUE(Select(t, "plain")) << t.Screen().AllText();
  t.Send(Tab + End + "!" + Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return Line(t) == "plain!"; })) << t.Screen().AllText();
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "☼"; })) << "modified";
  t.Send(F2);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "═"; }));
  EXPECT_FALSE(testing::HostExists(dir.Host("DESCRIPT.ION")));
  const std::string saved = dir.Read("descript.ion");
  // The lines of both files in one, in the list's order: compare them as a
  // set. README.TXT was not edited: its older line stays, behind the other.
  for (const std::string& line : {Header, std::string("README.TXT an older line of the DOS tool"),
                                  std::string("README.TXT Read me first"),
                                  std::string("\"Long File Name.txt\" quoted long name"), CafeLine,
                                  std::string("B.TXT plain!\x04"
                                              "DATA-OF-OTHER-PROGRAM"),
                                  // a UTF-8 line cannot start with a blank
                                  std::string("C.TXT blank first")})
    EXPECT_NE(saved.find(line + "\n"), std::string::npos) << line << "\n" << saved;
  EXPECT_EQ(saved.rfind(Mark + Header + "\n", 0), 0u) << "the mark and LF line ends stay";
  EXPECT_EQ(saved.find('\r'), std::string::npos);

  // The dash is no character of code page 437, but a UTF-8 file holds it:
  // the edit is stored without a question and written with every character.
  ASSERT_TRUE(Select(t, "Café")) << t.Screen().AllText();
  t.Send(Tab + End + "!" + Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "☼"; })) << t.Screen().AllText();
  EXPECT_EQ(t.Screen().AllText().find("code page has no"), std::string::npos);
  EXPECT_EQ(Line(t).substr(Line(t).size() - 9), " recipes!");
  t.Send(F2);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Cell(24, 77).Glyph == "═"; }));
  const std::string again = dir.Read("descript.ion");
  EXPECT_NE(again.find("\n" + CafeLine + "!\n"), std::string::npos) << again;
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForExit()) << t.Screen().AllText();
  EXPECT_EQ(t.ExitCode(), 0);
}

// The list keeps the DOS names; the information panel names the file as the
// file system has it, in 20 columns: a longer name as its first 19
// characters and the list's mark for more text, a character the screen
// cannot show as the substitute glyph, an 8.3 name in capitals as it is.
TEST_F(PeerFilesSession, TheInformationPanelShowsTheHostName) {
  dir.Write("Holiday Photo at the Beach 2025.jpeg", "x");
  dir.Write("notes.txt", "x");
  dir.Write("snow\xE2\x98\x83.txt", "x");
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForText("Read me first")) << t.Screen().AllText();
  auto value = [&] { return t.Screen().Text(LineRow, 15, 20); };
  std::vector<std::string> seen;
  t.Send(Home);
  ASSERT_TRUE(t.WaitUntil([&] { return value().rfind("..", 0) == 0; })) << t.Screen().AllText();
  for (int i = 0; i < 8; ++i) {
    seen.push_back(value());
    t.Send(Down);
    ASSERT_TRUE(t.WaitUntil([&] { return value() != seen.back(); })) << t.Screen().AllText();
  }
  seen.push_back(value());
  for (const char* want :
       {"Holiday Photo at th►", "notes.txt           ", "README.TXT          ", "café.txt            ",
        "snow\xE2\x98\x83.txt           ", "Long File Name.txt  "}) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), want), seen.end()) << want;
  }
  EXPECT_NE(t.Screen().AllText().find("║ NOTES    TXT"), std::string::npos) << "the list keeps the DOS names";
  t.Send(Home);
  ASSERT_TRUE(t.WaitUntil([&] { return value().rfind("..", 0) == 0; }));
  for (int i = 0; i < 9 && value() != "Holiday Photo at th►"; ++i) {
    const std::string before = value();
    t.Send(Down);
    ASSERT_TRUE(t.WaitUntil([&] { return value() != before; }));
  }
  const VtCell mark = t.Screen().Cell(LineRow, 34), letter = t.Screen().Cell(LineRow, 33);
  EXPECT_EQ(mark.Glyph, "►");
  EXPECT_EQ(mark.Fg.Index, letter.Fg.Index) << "in the value's colour";
  EXPECT_EQ(mark.Bg.Index, letter.Bg.Index);
  EXPECT_EQ(t.Screen().Cell(LineRow, 35).Glyph, " ") << "a blank before the separator";
  t.Send(Esc);
  ASSERT_TRUE(t.WaitForExit());
}

}  // namespace
}  // namespace telvo::e2e
