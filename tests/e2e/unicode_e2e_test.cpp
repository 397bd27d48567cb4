// Every character as itself, in the built telvo through a real terminal
// emulator that knows the widths of characters (libvterm): names in CJK,
// with an emoji, in Polish and decomposed (e and U+0301, as macOS writes
// them) show in the list and in Name: as themselves, a wide one in two
// cells, with every cell of the frame after them in its own column; the
// rename field takes CJK as typed and the file gets exactly that name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/terminal_harness.h"
#include "testing/temp_dir.h"

namespace telvo::e2e {
namespace {

const std::string Tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC";             // 東京
const std::string Smile = "\xF0\x9F\x98\x80";                     // 😀
const std::string Zazolc = "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87";  // Zażółć
const std::string Decomposed =
    "e\xCC\x81"
    "cole.txt";  // école.txt, e and a combining acute
const std::string F6 = "\x1b[17~", CtrlBackspace = "\x08", Enter = "\r";

constexpr int FirstListRow = 2, DividerRow = 17, NameRow = 18, NameColumn = 15, ArrowColumn = 27;

class UnicodeSession : public ::testing::Test {
 protected:
  PtyOptions Options() {
    PtyOptions o;
    o.Cwd = dir.Path();
    o.Env = {"LC_ALL=C.UTF-8"};
    o.Synchronized = true;  // the checks below read whole frames only
    return o;
  }
  // The list row that shows name, or -1.
  static int RowOf(PtyTerminal& t, const std::string& name) {
    for (int r = FirstListRow; r < DividerRow; ++r)
      if (t.Screen().Text(r).find(name) != std::string::npos) return r;
    return -1;
  }
  testing::TempDir dir{"WIDE"};
};

TEST_F(UnicodeSession, WideCharactersInTheListKeepEveryFrameCellInPlace) {
  for (const std::string& name :
       {Tokyo + ".txt", Smile + " smile.txt", Zazolc + ".txt", Decomposed, std::string("README.TXT")})
    dir.Write(name, "x");
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForFrame([&] { return RowOf(t, Tokyo) >= 0 && RowOf(t, "README") >= 0; }))
      << t.Screen().AllText();

  const int tokyoRow = RowOf(t, Tokyo);
  EXPECT_EQ(t.Screen().Cell(tokyoRow, 2).Glyph, "\xE6\x9D\xB1");
  EXPECT_EQ(t.Screen().Cell(tokyoRow, 2).Width, 2);
  EXPECT_EQ(t.Screen().Cell(tokyoRow, 4).Glyph, "\xE4\xBA\xAC");
  EXPECT_EQ(t.Screen().Cell(tokyoRow, 6).Glyph, ".");
  const int smileRow = RowOf(t, Smile);
  ASSERT_GE(smileRow, 0) << t.Screen().AllText();
  EXPECT_EQ(t.Screen().Text(smileRow, 2, 12), Smile + " smile.txt") << "the emoji in two of the 12 cells";
  // Every row of the frame, whatever its names hold: the sides, the arrow
  // column of each entry, the divider's corner.
  for (int r = FirstListRow; r < FirstListRow + 6; ++r) {
    SCOPED_TRACE(t.Screen().Text(r));
    EXPECT_EQ(t.Screen().Cell(r, 0).Glyph, "\xE2\x95\x91");  // ║
    EXPECT_EQ(t.Screen().Text(r, ArrowColumn, 10), "--------->");
    EXPECT_NE(
        std::string("\xE2\x86\x91\xE2\x96\x91\xE2\x96\x88\xE2\x86\x93").find(t.Screen().Cell(r, 79).Glyph),
        std::string::npos);  // the scroll bar: ↑ ░ █ ↓
  }
  EXPECT_EQ(t.Screen().Cell(DividerRow, 79).Glyph, "\xE2\x95\xA2");  // ╢

  // The decomposed name: its first letter and the mark in one cell, in the
  // list and in Name:, and the search finds it by its first letter as a
  // keyboard types it, composed.
  const int decomposedRow = RowOf(t, "cole.txt");
  ASSERT_GE(decomposedRow, 0) << t.Screen().AllText();
  EXPECT_EQ(t.Screen().Cell(decomposedRow, 2).Glyph, "\xC3\xA9");
  EXPECT_EQ(t.Screen().Cell(decomposedRow, 3).Glyph, "c");
  t.Send("\xC3\xA9");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Text(NameRow, NameColumn + 1, 8) == "cole.txt"; }))
      << t.Screen().AllText();
  EXPECT_EQ(t.Screen().Cell(NameRow, NameColumn).Glyph, "\xC3\xA9");
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/" + Decomposed)) << "showing a name never changes it";
}

TEST_F(UnicodeSession, TheRenameFieldTakesCjkAsTyped) {
  dir.Write("b.txt", "x");
  dir.Write("other.txt", "y");
  PtyTerminal t(Options());
  ASSERT_TRUE(t.WaitForText("OTHER")) << t.Screen().AllText();
  t.Send("b");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().Text(NameRow, NameColumn, 5) == "b.txt"; }))
      << t.Screen().AllText();
  t.Send(F6);
  ASSERT_TRUE(t.WaitForText("Rename file")) << t.Screen().AllText();
  t.Send(CtrlBackspace + Tokyo + ".txt");
  ASSERT_TRUE(t.WaitForText("[ " + Tokyo + ".txt ")) << t.Screen().AllText();
  // The field's end and the dialog's side stay where they were.
  const std::string all = t.Screen().AllText();
  int row = 0;
  for (std::size_t at = 0; at < all.find("[ " + Tokyo); ++at) row += all[at] == '\n';
  EXPECT_EQ(t.Screen().Cell(row, 63).Glyph, "]") << t.Screen().Text(row);
  EXPECT_EQ(t.Screen().Cell(row, 65).Glyph, "\xE2\x94\x82") << t.Screen().Text(row);  // │
  EXPECT_EQ(t.Screen().Cursor().Column, 24 + 8) << "after the eight columns typed";
  t.Send(Enter);
  ASSERT_TRUE(t.WaitUntil([&] { return std::filesystem::exists(dir.Path() + "/" + Tokyo + ".txt"); }))
      << t.Screen().AllText();
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/b.txt"));
  ASSERT_TRUE(t.WaitUntil([&] { return RowOf(t, Tokyo + ".txt") >= 0; })) << t.Screen().AllText();
}

}  // namespace
}  // namespace telvo::e2e
