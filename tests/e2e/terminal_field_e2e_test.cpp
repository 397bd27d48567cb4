// TELVO in the terminals users really have: slow links whose answers come
// late, keys whose sequences arrive in pieces, multiplexers without an
// alternate screen, light backgrounds. Each case runs the built program in
// a pseudo-terminal read through libvterm.
#include <gtest/gtest.h>

#include <string>

#include "app/closing_image.h"
#include "e2e/terminal_harness.h"
#include "screen/cp437.h"
#include "testing/temp_dir.h"

namespace telvo::e2e {
namespace {

using testing::TempDir;

// The 16 standard text colours as 24-bit colours.
constexpr uint8_t kStandard[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                      {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                      {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                      {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

bool IsStandard(const VtColour& c, int nibble) {
  return !c.Default && !c.Indexed && c.R == kStandard[nibble][0] && c.G == kStandard[nibble][1] &&
         c.B == kStandard[nibble][2];
}

std::string Filler(int rows) {
  std::string s;
  for (int r = 0; r < rows; ++r) s += "\x1b[" + std::to_string(r + 1) + ";1H" + std::string(80, '#');
  return s;
}

bool MainScreenUp(PtyTerminal& t) { return t.WaitForText("TELVO Version"); }

// After the closing image nothing of the screen before shows, whether the
// terminal had an alternate screen or not (GNU screen without altscreen), and
// every cell up to a row's last mark has the image's own colours, its black
// blanks included; after it, the terminal's defaults.
TEST(FieldEndToEnd, ClosingImageCellByCellOverAScreenThatHeldText) {
  for (bool altScreen : {true, false}) {
    SCOPED_TRACE(altScreen ? "alternate screen" : "no alternate screen");
    TempDir dir;
    PtyOptions o;
    o.Cwd = dir.Path();
    o.Rows = 30;
    o.AltScreen = altScreen;
    o.Before = Filler(30);
    PtyTerminal t(o);
    ASSERT_TRUE(MainScreenUp(t)) << t.Screen().AllText();
    t.Send("\x1b");
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.ExitCode(), 0);
    VtScreen& s = t.Screen();
    EXPECT_EQ(s.AllText().find('#'), std::string::npos) << s.AllText();
    const uint8_t* cells = ClosingImage.data() + ClosingImageHeaderBytes;
    for (int r = 0; r < 25; ++r) {
      int last = -1;
      for (int c = 0; c < 80; ++c) {
        uint8_t ch = cells[(r * 80 + c) * 2], attr = cells[(r * 80 + c) * 2 + 1];
        bool blank = ch == 0 || ch == 0x20 || ch == 0xFF;
        if (!blank || (attr & 0x70) != 0) last = c;
      }
      for (int c = 0; c < 80; ++c) {
        SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1));
        uint8_t ch = cells[(r * 80 + c) * 2], attr = cells[(r * 80 + c) * 2 + 1];
        VtCell cell = s.Cell(r, c);
        if (c <= last) {
          ASSERT_EQ(cell.Glyph, Cp437ToUtf8(std::string(1, static_cast<char>(ch))));
          ASSERT_TRUE(IsStandard(cell.Fg, attr & 0x0F) || ch == 0 || ch == 0x20);
          ASSERT_TRUE(IsStandard(cell.Bg, (attr >> 4) & 0x07));
        } else {
          ASSERT_EQ(cell.Glyph, " ");
          ASSERT_TRUE(cell.Bg.Default);
        }
      }
    }
    for (int r = 25; r < 30; ++r) EXPECT_TRUE(s.Cell(r, 0).Bg.Default);
    EXPECT_EQ(s.Cursor().Row, 22);
    EXPECT_EQ(s.Cursor().Column, 0);
  }
}

}  // namespace
}  // namespace telvo::e2e
