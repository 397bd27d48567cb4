// Windows and frames: dividing lines join the frame characters they meet, a
// window gets its shadow only where the shadow fits on the screen, titles
// are centred in brackets, and closing windows one by one gives back, at
// each step, exactly the screen that was there before the matching open.
#include "screen/windows.h"

#include <gtest/gtest.h>

#include "screen/text_output.h"
#include "screen/video.h"
#include "testing/screen_snapshot.h"
#include "testing/services_fixture.h"

namespace telvo {
namespace {

using testing::ScreenAttrs;
using testing::ScreenText;

class WindowsTest : public testing::ServicesTest {
 protected:
  std::string Screen() const {
    return ScreenText(*display, 1, 1, 80, 25) + ScreenAttrs(*display, 1, 1, 80, 25);
  }

  // A screen with something in every cell, so that a wrong restore shows.
  void DrawBusyScreen() {
    for (int row = 1; row <= 25; ++row) {
      std::string line;
      for (int col = 1; col <= 80; ++col) line += static_cast<char>('A' + (col * 7 + row * 3) % 26);
      WriteStr(1, static_cast<uint8_t>(row), static_cast<uint8_t>(row % 15 + 1), line);
    }
  }
};

TEST_F(WindowsTest, LinesJoinTheFramesTheyMeet) {
  const struct {
    uint8_t style, kind;
    const char* picture;
  } cases[] = {
      {FrameSingle, 0,
       "┌───┬────┐\n"
       "│   │    │\n"
       "├───┼────┤\n"
       "│   │    │\n"
       "└───┴────┘\n"},
      {FrameDouble, 0,
       "╔═══╤════╗\n"
       "║   │    ║\n"
       "╟───┼────╢\n"
       "║   │    ║\n"
       "╚═══╧════╝\n"},
      {FrameDouble, 1,
       "╔═══╦════╗\n"
       "║   ║    ║\n"
       "╠═══╬════╣\n"
       "║   ║    ║\n"
       "╚═══╩════╝\n"},
      {FrameSingle, 3,
       "┌───╥────┐\n"
       "│   ║    │\n"
       "╞═══╬════╡\n"
       "│   ║    │\n"
       "└───╨────┘\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << int(c.style) << " kind " << int(c.kind));
    ClearScreen(0x07);
    DrawBox(3, 2, 12, 6, 0x1F, c.style);
    DrawHLine(3, 12, 4, 0x1E, c.kind);
    DrawVLine(7, 2, 6, 0x1E, c.kind);
    EXPECT_EQ(ScreenText(*display, 3, 2, 12, 6), c.picture);
    EXPECT_EQ(ScreenAttrs(*display, 3, 4, 12, 4), "1E1E1E1E1E1E1E1E1E1E\n");
  }

  // A vertical line that starts on a single line inside a double box, drawn
  // afterwards, joins it from below; between blanks it is the plain line.
  ClearScreen(0x07);
  DrawBox(1, 1, 10, 5, 0x1F, FrameDouble);
  DrawHLine(1, 10, 2, 0x1F, 0);
  DrawVLine(5, 2, 5, 0x1F, 0);
  DrawVLine(20, 1, 3, 0x1F, 3);
  EXPECT_EQ(ScreenText(*display, 1, 1, 10, 5),
            "╔════════╗\n"
            "╟───┬────╢\n"
            "║   │    ║\n"
            "║   │    ║\n"
            "╚═══╧════╝\n");
  EXPECT_EQ(ScreenText(*display, 20, 1, 20, 3), "║\n║\n║\n");
}

TEST_F(WindowsTest, LinesAtTheScreenEdgesSeeBlanksBeyondIt) {
  // Line characters on the last row and in the last column are not taken for
  // neighbours of the first row or of column 1: beyond the screen is blank.
  WriteStr(1, 25, 0x07, "\xB3");
  WriteStr(80, 10, 0x07, "\xC4");
  DrawHLine(1, 5, 1, 0x07, 0);
  DrawVLine(1, 10, 12, 0x07, 0);
  EXPECT_EQ(ScreenText(*display, 1, 1, 5, 1), "─────\n");
  EXPECT_EQ(ScreenText(*display, 1, 10, 1, 12), "│\n│\n│\n");
}

TEST_F(WindowsTest, FramesAreLimitedToTheScreen) {
  WriteStr(1, 1, 0x07, std::string(80, 'x'));
  DrawBox(75, 20, 90, 40, 0x70, FrameDoubleEdges);
  EXPECT_EQ(ScreenText(*display, 74, 20, 80, 25),
            " ╒════╕\n"
            " │    │\n"
            " │    │\n"
            " │    │\n"
            " │    │\n"
            " ╘════╛\n");
  EXPECT_EQ(ScreenAttrs(*display, 74, 21, 80, 21), "07707070707070\n");
  EXPECT_EQ(ScreenText(*display, 1, 1, 3, 1), "xxx\n") << "nothing ran on past the last row";

  DrawFrame(1, 1, 4, 3, 0x07, FrameAscii);
  EXPECT_EQ(ScreenText(*display, 1, 1, 5, 3), "+--+x\n|  | \n+--+ \n") << "the inside is left alone";
}

TEST_F(WindowsTest, ShadowOnlyWhereItFits) {
  const struct {
    const char* name;
    uint8_t x, y, w, h;
    bool shadow;
    uint8_t savedX2, savedY2;
  } cases[] = {
      {"right edge on column C-2", 60, 5, 18, 4, true, 80, 10},
      {"right edge on column C-1", 60, 5, 19, 4, false, 79, 9},
      {"bottom edge on row R", 10, 20, 10, 5, false, 20, 25},
      {"bottom edge on row R-1", 10, 20, 10, 4, true, 22, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawBusyScreen();
    std::string before = Screen();
    OpenWindow(c.x, c.y, c.w, c.h, 0x1F, FrameSingle);
    ASSERT_EQ(WindowStack.Entries.size(), 1u);
    const WindowSave& saved = WindowStack.Entries.back();
    EXPECT_EQ(saved.x1, c.x);
    EXPECT_EQ(saved.y1, c.y);
    EXPECT_EQ(saved.x2, c.savedX2);
    EXPECT_EQ(saved.y2, c.savedY2);
    EXPECT_EQ(saved.Buffer.size(),
              static_cast<std::size_t>(saved.x2 - saved.x1 + 1) * (saved.y2 - saved.y1 + 1));

    int x2 = c.x + c.w, y2 = c.y + c.h;
    // The shadow: two columns right of the box from its second row to one
    // below it, and the row below it from two columns in; the characters stay.
    auto shaded = [&](int col, int row) {
      return c.shadow && ((col >= x2 + 1 && col <= x2 + 2 && row >= c.y + 1 && row <= y2 + 1) ||
                          (row == y2 + 1 && col >= c.x + 2 && col <= x2 + 2));
    };
    for (int row = c.y; row <= std::min(y2 + 1, 25); ++row) {
      for (int col = c.x; col <= std::min(x2 + 2, 80); ++col) {
        if (col <= x2 && row <= y2) continue;
        Cell cell = display->ReadCell(static_cast<std::size_t>((row - 1) * 80 + col - 1));
        uint8_t beneath = static_cast<uint8_t>('A' + (col * 7 + row * 3) % 26);
        ASSERT_EQ(cell.Char, beneath) << col << "," << row;
        EXPECT_EQ(cell.Attr, shaded(col, row) ? 0x08 : row % 15 + 1) << col << "," << row;
      }
    }
    CloseWindow();
    EXPECT_EQ(Screen(), before);
  }

  WindowSettings.WindowShadowOn = 0;
  OpenWindow(10, 5, 10, 4, 0x1F, FrameSingle);
  EXPECT_EQ(WindowStack.Entries.back().x2, 20);
  EXPECT_EQ(ScreenAttrs(*display, 21, 6, 22, 6), "0707\n");
}

TEST_F(WindowsTest, NestedWindowsCloseBackToEachEarlierScreen) {
  DrawBusyScreen();
  std::string screens[3];
  screens[0] = Screen();
  OpenTitledWindow(5, 3, 40, 15, 0x1F, 0x1E, FrameDouble, "Help");
  screens[1] = Screen();
  OpenWindow(30, 10, 30, 8, 0x4F, FrameSingle);
  screens[2] = Screen();
  OpenTitledWindow(50, 15, 28, 9, 0x70, 0x74, FrameDoubleEdges, "Clipboard");
  EXPECT_EQ(WindowStack.Entries.size(), 3u);

  for (int i = 2; i >= 0; --i) {
    SCOPED_TRACE(i);
    CloseWindow();
    EXPECT_EQ(WindowStack.Entries.size(), static_cast<std::size_t>(i));
    EXPECT_EQ(Screen(), screens[i]);
  }
  CloseWindow();  // an empty stack: nothing happens
  EXPECT_EQ(Screen(), screens[0]);
}

TEST_F(WindowsTest, TitlesAreCentredInBrackets) {
  OpenTitledWindow(10, 2, 20, 4, 0x1F, 0x1E, FrameDouble, "Help");
  EXPECT_EQ(ScreenText(*display, 10, 2, 30, 2), "╔═════[ Help ]══════╗\n");
  EXPECT_EQ(ScreenAttrs(*display, 16, 2, 23, 2), "1F1F1E1E1E1E1F1F\n");

  OpenTitledWindow(10, 10, 20, 4, 0x1F, 0x1E, FrameDouble, "");
  EXPECT_EQ(ScreenText(*display, 10, 10, 30, 10), "╔═══════════════════╗\n");

  // A title wider than the box starts left of it, as far as the spare room says.
  OpenTitledWindow(40, 2, 6, 3, 0x1F, 0x1E, FrameSingle, "Clipboard");
  EXPECT_EQ(ScreenText(*display, 37, 2, 49, 2), "[ Clipboard ]\n");
}

}  // namespace
}  // namespace telvo
