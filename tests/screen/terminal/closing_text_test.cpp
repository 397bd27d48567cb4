// The closing screen written to the user's normal screen: it stands alone at
// the top-left of the cleared screen, its rows as coloured text in the
// standard colours (its own blanks too, so the image is the same on a light
// background), and the cursor is left where the program left it, so that the
// prompt follows the image in the terminal's own colours.
#include "screen/terminal/closing_text.h"

#include <gtest/gtest.h>

#include "testing/vt_screen.h"

namespace telvo {
namespace {

TEST(ClosingText, AloneOnTheClearedScreenInItsOwnColours) {
  DisplayServices d;
  const std::string thanks = "Thanks \xdb\xdb for";
  for (std::size_t i = 0; i < thanks.size(); ++i)
    d.WriteCell(4 * 80 + 20 + i, Cell{static_cast<uint8_t>(thanks[i]), 0x0E});
  d.WriteCell(10 * 80 + 79, Cell{'B', 0x1F});
  d.SetCursorPosition(0, 22, 0);

  testing::VtScreen vt(40, 80);
  vt.Feed("\x1b[5;1Hprompt$ telvo\r\n");  // the shell's lines before TELVO are gone
  vt.Feed(ClosingScreenText(d, ColourTrue));
  EXPECT_EQ(vt.AllText().find("prompt"), std::string::npos) << vt.AllText();
  EXPECT_EQ(vt.Text(4), std::string(20, ' ') + "Thanks \xe2\x96\x88\xe2\x96\x88 for");
  testing::VtCell t = vt.Cell(4, 20);
  EXPECT_EQ(t.Fg.R, 255);  // yellow
  EXPECT_EQ(t.Fg.B, 85);
  EXPECT_EQ(vt.Cell(10, 79).Bg.B, 170);  // the standard blue, in the last column
  // The blanks before a row's last mark are the image's black, those after it
  // and the blank rows the terminal's own.
  testing::VtCell before = vt.Cell(4, 0);
  EXPECT_FALSE(before.Bg.Default);
  EXPECT_EQ(before.Bg.R + before.Bg.G + before.Bg.B, 0);
  EXPECT_TRUE(vt.Cell(4, 20 + static_cast<int>(thanks.size())).Bg.Default);
  EXPECT_TRUE(vt.Cell(0, 0).Bg.Default);
  EXPECT_TRUE(vt.Cell(30, 0).Bg.Default);
  EXPECT_EQ(vt.Cursor().Row, 22);
  EXPECT_EQ(vt.Cursor().Column, 0);
}

TEST(ClosingText, RowsAreCutToANarrowTerminal) {
  DisplayServices d;
  for (std::size_t c = 0; c < 80; ++c) d.WriteCell(3 * 80 + c, Cell{'x', 0x0E});
  d.SetCursorPosition(0, 22, 0);
  testing::VtScreen vt(30, 60);
  vt.Feed(ClosingScreenText(d, ColourTrue, 60));
  EXPECT_EQ(vt.Text(3), std::string(60, 'x'));
  EXPECT_EQ(vt.Text(4), "");
  EXPECT_EQ(vt.Cursor().Row, 22);
}

}  // namespace
}  // namespace telvo
