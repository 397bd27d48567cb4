// Text output: cells run on past the row's end, tildes switch attributes
// without taking a cell, centring puts the smaller half of the spare room on
// the left, the scroll indicator's thumb follows the current item, and a
// saved rectangle comes back exactly.
#include "screen/text_output.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/video.h"
#include "testing/screen_snapshot.h"
#include "testing/services_fixture.h"

namespace telvo {
namespace {

using testing::ScreenAttrs;
using testing::ScreenText;

class TextOutputTest : public testing::ServicesTest {};

TEST_F(TextOutputTest, WritesRunOnIntoTheNextRow) {
  WriteStr(80, 1, 0x1F, "abc");
  EXPECT_EQ(ScreenText(*display, 79, 1, 80, 1), " a\n");
  EXPECT_EQ(ScreenText(*display, 1, 2, 3, 2), "bc \n");
  EXPECT_EQ(ScreenAttrs(*display, 1, 2, 3, 2), "1F1F07\n");

  WriteChars(79, 2, "XYZ");  // characters only: the attributes stay
  EXPECT_EQ(ScreenText(*display, 79, 2, 80, 2) + ScreenText(*display, 1, 3, 1, 3), "XY\nZ\n");
  EXPECT_EQ(ScreenAttrs(*display, 79, 2, 80, 2), "0707\n");

  WriteAttr(80, 3, 0x4E, 3);  // attributes only, past the row's end too
  EXPECT_EQ(ScreenAttrs(*display, 80, 3, 80, 3) + ScreenAttrs(*display, 1, 4, 3, 4), "4E\n4E4E07\n");

  WriteStr(5, 5, 0x70, "");
  WriteAttr(5, 5, 0x70, 0);
  EXPECT_EQ(ScreenAttrs(*display, 5, 5, 5, 5), "07\n");
}

TEST_F(TextOutputTest, HotkeyTextSwitchesAttributesAtTildes) {
  const struct {
    const char* text;
    const char* shown;
    const char* attrs;
  } cases[] = {
      {"~F~ile", "File  ", "4E1F1F1F0707"},
      {" ~F1~ Help", " F1 Help  ", "1F4E4E1F1F1F1F1F0707"},
      {"    ~O~K    ", "    OK    ", "1F1F1F1F4E1F1F1F1F1F"},
      // The closing tilde at the very end takes no cell and changes nothing.
      {" Insert ~\xCD\xCD\xCD\xCD~", " Insert ════  ", "1F1F1F1F1F1F1F1F4E4E4E4E0707"},
      {"", "  ", "0707"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ClearScreen(0x07);
    WriteHotkey(1, 1, 0x1F, 0x4E, c.text);
    int cells = static_cast<int>(std::string_view(c.attrs).size()) / 2;
    EXPECT_EQ(ScreenText(*display, 1, 1, cells, 1), std::string(c.shown) + "\n");
    EXPECT_EQ(ScreenAttrs(*display, 1, 1, cells, 1), std::string(c.attrs) + "\n");
  }
}

// A user's text goes on the screen character by character: a wide one in
// two cells, a letter and its marks in one, never a half at the limit; what
// reads the screen as bytes sees the code page's byte, or the substitute.
TEST_F(TextOutputTest, UserTextTakesACellPerCharacterAndTwoForAWideOne) {
  const struct {
    const char* name;
    const char* text;
    int width;
    const char* shown;  // columns 1..8 of the row
    int written;
    uint8_t byteAt2;  // ReadChar of column 2
  } cases[] = {
      {"ASCII as bytes", "ab", -1, "ab      ", 2, 'b'},
      {"code-page letter", "a\xC3\xA9", -1, "a\xC3\xA9      ", 2, 0x82},
      {"letter the code page lacks", "a\xC5\xBC", -1, "a\xC5\xBC      ", 2, 0xFE},
      {"wide characters", "\xE6\x9D\xB1\xE4\xBA\xAC!", -1, "\xE6\x9D\xB1\xE4\xBA\xAC!   ", 5, 0xFE},
      {"wide cut at the limit", "a\xE6\x9D\xB1\xE4\xBA\xAC", 4, "a\xE6\x9D\xB1     ", 4, 0xFE},
      {"narrow cut at the limit", "abcdef", 3, "abc     ", 3, 'b'},
      {"decomposed letter in one cell", "e\xCC\x81t\xC3\xA9", -1, "\xC3\xA9t\xC3\xA9     ", 3, 't'},
      {"emoji sequence", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB.", -1, "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB.     ", 3,
       0xFE},
      {"invalid byte and a control", "\xFF\x01", -1, "\xE2\x96\xA0\xE2\x98\xBA      ", 2, 0x01},
      {"format character", "a\xE2\x80\xAE", -1, "a\xE2\x96\xA0      ", 2, 0xFE},
      {"lone mark on a blank", "\xCC\x81", -1, " \xCC\x81       ", 1, ' '},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearScreen(0x07);
    EXPECT_EQ(WriteText(1, 1, 0x1F, c.text, c.width), c.written);
    EXPECT_EQ(ScreenText(*display, 1, 1, 8, 1), std::string(c.shown) + "\n");
    EXPECT_EQ(ReadChar(2, 1), c.byteAt2);
    EXPECT_EQ(ScreenAttrs(*display, c.written + 1, 1, c.written + 1, 1), "07\n") << "nothing past the text";
  }
}

TEST_F(TextOutputTest, CentredTextStartsAfterTheSmallerHalf) {
  const struct {
    const char* text;
    int left, right, start;
  } cases[] = {
      {"abcd", 1, 10, 4},          // (10 - 4) / 2 = 3 spare on the left
      {"abc", 1, 10, 4},           // 7 spare: 3 left, 4 right
      {"abcdefghij", 1, 10, 1},    // exactly as wide
      {"abcdefghijkl", 1, 10, 1},  // wider: from left, uncut, to column 12
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ClearScreen(0x07);
    WriteCentered(static_cast<uint8_t>(c.left), static_cast<uint8_t>(c.right), 3, 0x07, c.text);
    std::string expected = std::string(static_cast<std::size_t>(c.start - 1), ' ') + c.text;
    expected.resize(14, ' ');
    EXPECT_EQ(ScreenText(*display, 1, 3, 14, 3), expected + "\n");
  }
}

TEST_F(TextOutputTest, ScrollBarThumbFollowsThePosition) {
  // Rows 2..11: arrows on 2 and 11, eight track rows 3..10.
  const struct {
    int32_t pos, total;
    int thumbRow;  // 0: no thumb
  } cases[] = {
      {1, 100, 3}, {50, 100, 7},  {99, 100, 10}, {87, 100, 9}, {100, 100, 10},
      {0, 100, 0}, {101, 100, 0}, {-3, 100, 0},  {1, 0, 0},    {1, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pos " << c.pos << " of " << c.total);
    ClearScreen(0x07);
    DrawScrollBar(5, 2, 11, 0x30, c.pos, c.total);
    std::string expected = "↑\n";
    for (int row = 3; row <= 10; ++row) expected += row == c.thumbRow ? "█\n" : "░\n";
    expected += "↓\n";
    EXPECT_EQ(ScreenText(*display, 5, 2, 5, 11), expected);
  }
  ClearScreen(0x07);
  DrawScrollBar(5, 2, 3, 0x30, 1, 1);  // no track rows: arrows only
  EXPECT_EQ(ScreenText(*display, 5, 1, 5, 4), " \n↑\n↓\n \n");
}

TEST_F(TextOutputTest, RectanglesAndClearing) {
  WriteStr(1, 1, 0x1E, "0123456789");
  WriteStr(1, 2, 0x1E, "abcdefghij");
  ClearRect(78, 4, 200, 5, 0x70);  // x2 is limited to the last column
  EXPECT_EQ(ScreenAttrs(*display, 77, 4, 80, 5), "07707070\n07707070\n");
  EXPECT_EQ(ScreenAttrs(*display, 1, 5, 1, 6), "07\n07\n") << "nothing ran on into the next row";

  FillAttr(2, 1, 3, 2, 0x4F);
  EXPECT_EQ(ScreenText(*display, 1, 1, 4, 2), "0123\nabcd\n");
  EXPECT_EQ(ScreenAttrs(*display, 1, 1, 4, 2), "1E4F4F1E\n1E4F4F1E\n");
  FillRect(3, 1, 4, 2, 0x2A, '*');
  EXPECT_EQ(ScreenText(*display, 1, 1, 5, 2), "01**4\nab**e\n");
  EXPECT_EQ(ScreenAttrs(*display, 1, 1, 5, 2), "1E4F2A2A1E\n1E4F2A2A1E\n");
  EXPECT_EQ(ReadChar(4, 2), '*');
  EXPECT_EQ(ReadCell(5, 2), (Cell{'e', 0x1E}));

  std::vector<Cell> saved(6 * 2);
  auto snapshot = [&] { return ScreenText(*display, 1, 1, 10, 3) + ScreenAttrs(*display, 1, 1, 10, 3); };
  std::string before = snapshot();
  SaveRect(2, 1, 7, 2, saved);
  FillRect(2, 1, 7, 2, 0x47, '#');
  RestoreRect(2, 1, 7, 2, saved);
  EXPECT_EQ(snapshot(), before);

  ClearScreen(0x17);
  EXPECT_EQ(ScreenAttrs(*display, 80, 25, 80, 25), "17\n");
  EXPECT_EQ(ScreenText(*display, 1, 1, 3, 1), "   \n");
  EXPECT_EQ(display->GetCursor(0).Row, 0);
  EXPECT_EQ(display->GetCursor(0).Column, 0);
}

TEST_F(TextOutputTest, SnowCheckedOutputGoesThroughTheStatusPort) {
  Install(AdapterColour);
  ASSERT_EQ(VideoState.SnowCheck, 1);
  WriteHotkey(1, 1, 0x07, 0x70, "~A~b");
  std::vector<Cell> saved(2);
  SaveRect(1, 1, 2, 1, saved);
  EXPECT_EQ(saved[0], (Cell{'A', 0x70}));
  EXPECT_EQ(saved[1], (Cell{'b', 0x07}));
}

}  // namespace
}  // namespace telvo
