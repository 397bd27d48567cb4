// The names of a Linux directory in the built telvo, read back cell by cell
// through a real terminal emulator: each entry shows the name its user knows
// (an 8.3 name in its DOS form, any other as it is, cut to 12 columns with ►),
// the search, the delete question and the path line use the whole name, a
// size past 12 columns goes into units, an 80x24 terminal shows all but the
// title, and --dos-names (or TELVO_NAMES=dos) keeps the DOS view.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "descript/file_entry.h"
#include "dos/dos_names.h"
#include "e2e/terminal_harness.h"
#include "testing/temp_dir.h"

namespace telvo::e2e {
namespace {

const std::string Header = "; Created with Tinkerman's TELVO Version 3.1\r\n";
const std::string Home = "\x1b[H", Down = "\x1b[B", Enter = "\r", Esc = "\x1b", F8 = "\x1b[19~",
                  Backspace = "\x7f";
const std::string LongFile = "A photo of the beach at Saint-Malo.jpeg", LongDir = "holiday photos 2024",
                  Meeting = "meeting notes from the board.md";

// SGR mouse reports of a click at a 1-based cell.
std::string Click(int column, int row) {
  const std::string at = std::to_string(column) + ";" + std::to_string(row);
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

class NamesSession : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir.Host(LongDir));
    dir.Write(LongDir + "/inner.txt", "in");
    dir.Write(LongFile, "photo");
    dir.Write(Meeting, "notes!");
    dir.Write("Привет.txt", "1");
    dir.Write("東京の写真.jpg", "22");
    dir.Write("zz.txt", "333");
    dir.Write("README.TXT", "4444");
    dir.Write("readme.txt", "55555");
    dir.Write("big.iso", "");
    ASSERT_EQ(truncate(dir.Host("big.iso").c_str(), int64_t{4} << 30), 0);  // sparse
    dir.Write("DESCRIPT.ION", Header + "\"" + LongFile + "\" At the sea\r\n");
  }
  // TELVO in the directory, which is the root of drive D:.
  PtyOptions Options(int rows = 25, std::vector<std::string> args = {}) {
    PtyOptions o;
    o.Cwd = dir.Path();
    o.Rows = rows;
    o.Args = std::move(args);
    o.Env = {"LC_ALL=C.UTF-8", "TELVO_DRIVES=D=" + dir.Path()};
    return o;
  }
  static bool Started(PtyTerminal& t) { return t.WaitForText("Name: holiday photos 2024"); }
  // The list's rows, from the frame's first column on, as the screen shows
  // them (the top frame row at `top`).
  static std::vector<std::string> ListRows(PtyTerminal& t, int top, int count, int width = 25) {
    std::vector<std::string> rows;
    for (int r = 0; r < count; ++r) rows.push_back(t.Screen().Text(top + 1 + r, 1, width));
    return rows;
  }
  // Whether the list shows each line once, in any order (the directory's).
  static void ExpectListed(PtyTerminal& t, int top, std::vector<std::string> lines) {
    std::vector<std::string> rows = ListRows(t, top, static_cast<int>(lines.size()));
    std::sort(rows.begin(), rows.end());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(rows, lines) << t.Screen().AllText();
  }
  static int RowOf(PtyTerminal& t, const std::string& start) {
    for (int r = 0; r < t.Screen().Rows(); ++r)
      if (t.Screen().Text(r, 1, 25).rfind(start, 0) == 0) return r;
    return -1;
  }
  testing::TempDir dir{"NAMES"};
};

TEST_F(NamesSession, TheListShowsTheNamesUsersKnow) {
  PtyTerminal t(Options());
  ASSERT_TRUE(Started(t)) << t.Screen().AllText();
  ExpectListed(t, 1,
               {
                   " holiday pho►   <SUB-DIR>",
                   " A photo of ►           5",
                   " meeting not►           6",
                   " Привет.txt             1",
                   " 東京の写真.►           2",
                   " ZZ       TXT           3",
                   " README   TXT           4",
                   " readme.txt             5",
                   " BIG      ISO 4,194,304 K",
               });
  // The cells themselves: a wide character takes two, the mark one.
  const int wide = RowOf(t, " 東京");
  ASSERT_GE(wide, 0);
  EXPECT_EQ(t.Screen().Cell(wide, 2).Width, 2);
  EXPECT_EQ(t.Screen().Cell(wide, 3).Width, 0);
  EXPECT_EQ(t.Screen().Cell(wide, 12).Glyph, ".");
  EXPECT_EQ(t.Screen().Cell(wide, 13).Glyph, "►");
  const int photo = RowOf(t, " A photo");
  ASSERT_GE(photo, 0);
  EXPECT_EQ(t.Screen().Text(photo, 26, 22), " ---------> At the sea");
  // The information panel keeps every byte of the size.
  const int big = RowOf(t, " BIG");
  ASSERT_GE(big, 0);
  for (int r = 2; r < big; ++r) t.Send(Down);
  ASSERT_TRUE(t.WaitForText("Size: 4,294,967,296 ")) << t.Screen().AllText();
  EXPECT_NE(t.Screen().AllText().find("Name: big.iso "), std::string::npos);
}

// A long name is found by its first letters, named whole in the delete
// question, and a long directory's name stands whole on the path line.
TEST_F(NamesSession, SearchDeleteQuestionAndPathUseTheWholeName) {
  PtyTerminal t(Options());
  ASSERT_TRUE(Started(t)) << t.Screen().AllText();
  t.Send("meet");
  ASSERT_TRUE(t.WaitForText("Name: meeting notes from ►")) << t.Screen().AllText();
  EXPECT_EQ(t.Screen().Text(17, 2, 6), "MEET──");
  t.Send(F8);
  ASSERT_TRUE(t.WaitForText("Are you sure you want to delete")) << t.Screen().AllText();
  EXPECT_NE(t.Screen().AllText().find(Meeting + "?"), std::string::npos) << t.Screen().AllText();
  t.Send(Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().AllText().find("Are you sure") == std::string::npos; }));
  EXPECT_TRUE(dir.Exists(Meeting));
  // Characters beyond ASCII search too, case ignored.
  t.Send(Home);
  t.Send("при");
  ASSERT_TRUE(t.WaitForText("Name: Привет.txt ")) << t.Screen().AllText();
  t.Send(Home);
  t.Send("hol");
  ASSERT_TRUE(t.WaitForText("Name: holiday photos 2024"));
  t.Send(Enter);
  ASSERT_TRUE(t.WaitForText("INNER    TXT")) << t.Screen().AllText();
  EXPECT_EQ(t.Screen().Text(24, 4, 27), " D:\\holiday photos 2024 ═══");
  t.Send(Backspace);
  ASSERT_TRUE(t.WaitForText("Name: holiday photos 2024")) << "back on the directory just left";
  EXPECT_EQ(t.Screen().Text(24, 4, 6), " D:\\ ═");
}

// At 80x24 the screen is the 80x25 one without its title, one row up: the
// list, the panel, a question's box and the mouse's rows. A row fewer
// still, and the notice names the size TELVO needs.
TEST_F(NamesSession, AnEightyByTwentyFourTerminalShowsAllButTheTitle) {
  PtyTerminal full(Options(25)), short1(Options(24));
  ASSERT_TRUE(Started(full)) << full.Screen().AllText();
  ASSERT_TRUE(Started(short1)) << short1.Screen().AllText();
  auto same = [&] {
    full.Poll();
    for (int r = 0; r < 24; ++r)
      if (short1.Screen().Text(r) != full.Screen().Text(r + 1)) return false;
    return true;
  };
  ASSERT_TRUE(short1.WaitUntil(same)) << short1.Screen().AllText() << full.Screen().AllText();
  EXPECT_EQ(short1.Screen().AllText().find("TELVO Version"), std::string::npos);
  EXPECT_EQ(short1.Screen().Cell(0, 0).Glyph, "╔");
  EXPECT_EQ(short1.Screen().Cell(23, 79).Glyph, "╝");
  // A click on the list's third row, one terminal row higher.
  full.Send(Click(10, 5));
  short1.Send(Click(10, 4));
  ASSERT_TRUE(
      full.WaitUntil([&] { return full.Screen().AllText().find("Name: holiday") == std::string::npos; }));
  ASSERT_TRUE(short1.WaitUntil(same)) << short1.Screen().AllText() << full.Screen().AllText();
  full.Send(F8);
  short1.Send(F8);
  ASSERT_TRUE(full.WaitForText("Are you sure you want to delete"));
  ASSERT_TRUE(short1.WaitUntil(same)) << short1.Screen().AllText() << full.Screen().AllText();
  short1.Resize(23, 80);
  EXPECT_TRUE(short1.WaitForText("TELVO needs a terminal of 80x24; this one is 80x23"))
      << short1.Screen().AllText();
}

// The DOS view: DOS names and aliases in the list, the search, the path
// line and the delete question, by the option or by the environment.
TEST_F(NamesSession, TheDosViewShowsDosNamesAndAliases) {
  const std::string fileAlias = ShortAlias(LongFile), dirAlias = ShortAlias(LongDir);
  PtyTerminal t(Options(25, {"--dos-names"}));
  ASSERT_TRUE(Started(t)) << t.Screen().AllText();
  ExpectListed(t, 1,
               {
                   " " + DisplayName(dirAlias) + "   <SUB-DIR>",
                   " " + DisplayName(fileAlias) + "           5",
                   " " + DisplayName(ShortAlias(Meeting)) + "           6",
                   " " + DisplayName(ShortAlias("Привет.txt")) + "           1",
                   " " + DisplayName(ShortAlias("東京の写真.jpg")) + "           2",
                   " ZZ       TXT           3",
                   " README   TXT           4",
                   " " + DisplayName(ShortAlias("readme.txt")) + "           5",
                   " BIG      ISO 4,194,304 K",
               });
  t.Send(fileAlias.substr(0, 4));
  ASSERT_TRUE(t.WaitForText("Name: A photo of the beac►")) << t.Screen().AllText();
  t.Send(F8);
  ASSERT_TRUE(t.WaitForText("Are you sure you want to delete " + fileAlias + "?")) << t.Screen().AllText();
  t.Send(Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().AllText().find("Are you sure") == std::string::npos; }));
  t.Send(Home);
  t.Send(Enter);
  ASSERT_TRUE(t.WaitForText(" D:\\" + dirAlias + " ═")) << t.Screen().AllText();

  PtyOptions o = Options();
  o.Env.push_back("TELVO_NAMES=dos");
  PtyTerminal byEnvironment(o);
  ASSERT_TRUE(Started(byEnvironment));
  EXPECT_TRUE(byEnvironment.WaitForText(" " + DisplayName(fileAlias) + "           5"))
      << byEnvironment.Screen().AllText();
}

}  // namespace
}  // namespace telvo::e2e
