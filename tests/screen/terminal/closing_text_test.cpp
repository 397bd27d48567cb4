// The closing screen written to the user's normal screen: its rows as
// coloured text in the standard colours, and the cursor left where the
// program left it, so that the prompt follows the image.
#include "screen/terminal/closing_text.h"

#include <gtest/gtest.h>

#include "e2e/terminal_harness.h"

namespace telvo {
namespace {

TEST(ClosingText, RowsInStandardColoursAndTheCursorOnRow23) {
  DisplayServices d;
  const std::string thanks = "Thanks \xdb\xdb for";
  for (std::size_t i = 0; i < thanks.size(); ++i)
    d.WriteCell(4 * 80 + 20 + i, Cell{static_cast<uint8_t>(thanks[i]), 0x0E});
  d.WriteCell(10 * 80 + 79, Cell{'B', 0x1F});
  d.SetCursorPosition(0, 22, 0);

  e2e::VtScreen vt(40, 80);
  vt.Feed("\x1b[5;1Hprompt$ telvo\r\n");  // the shell's lines above stay
  vt.Feed(ClosingScreenText(d, ColourTrue));
  EXPECT_EQ(vt.Text(4), "prompt$ telvo");
  EXPECT_EQ(vt.Text(5 + 4), std::string(20, ' ') + "Thanks \xe2\x96\x88\xe2\x96\x88 for");
  e2e::VtCell t = vt.Cell(5 + 4, 20);
  EXPECT_EQ(t.Fg.R, 255);  // yellow
  EXPECT_EQ(t.Fg.B, 85);
  EXPECT_EQ(vt.Cell(5 + 10, 79).Bg.B, 170);   // the standard blue, in the last column
  EXPECT_TRUE(vt.Cell(5 + 4, 0).Bg.Default);  // 0x07 blanks take the terminal's own colours
  EXPECT_EQ(vt.Cursor().Row, 5 + 22);
  EXPECT_EQ(vt.Cursor().Column, 0);
}

TEST(ClosingText, RowsAreCutToANarrowTerminal) {
  DisplayServices d;
  for (std::size_t c = 0; c < 80; ++c) d.WriteCell(3 * 80 + c, Cell{'x', 0x0E});
  d.SetCursorPosition(0, 22, 0);
  e2e::VtScreen vt(30, 60);
  vt.Feed(ClosingScreenText(d, ColourTrue, 60));
  EXPECT_EQ(vt.Text(3), std::string(60, 'x'));
  EXPECT_EQ(vt.Text(4), "");
  EXPECT_EQ(vt.Cursor().Row, 22);
}

}  // namespace
}  // namespace telvo
