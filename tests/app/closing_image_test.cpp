// The closing screen's table keeps the rules its viewers rely on: the image
// format's header, the blank rows around the picture, the thanking words at
// their places in yellow, the logo's blocks and letters in their colours and
// nothing that blinks once blinking is back on.
#include "app/closing_image.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace telvo {
namespace {

// Reads ClosingImage as its viewers would: a header of 16-bit words, low byte first, then a
// character byte and an attribute byte for each cell, row by row. Word decodes the header, so
// bytes A0 0F give 0x0FA0 = 4000, while CharAt and AttrAt turn 1-based columns and rows into
// offsets. The tests go through the picture with these helpers and change nothing, so their order
// does not matter.
uint16_t Word(std::size_t i) { return static_cast<uint16_t>(ClosingImage[i] | ClosingImage[i + 1] << 8); }
uint8_t CharAt(int col, int row) {
  return ClosingImage[ClosingImageHeaderBytes + ((row - 1) * 80 + col - 1) * 2];
}
// Column 21 of row 5 is cell 4 * 80 + 20 = 340, so its character is 680 bytes past the header and
// its attribute 681.
uint8_t AttrAt(int col, int row) {
  return ClosingImage[ClosingImageHeaderBytes + ((row - 1) * 80 + col - 1) * 2 + 1];
}

// The third word is the size of the cells alone: 80 * 25 * 2 = 4000, without the header.
TEST(ClosingImage, HeaderNamesItsSize) {
  EXPECT_EQ(Word(0), 80);
  EXPECT_EQ(Word(2), 25);
  EXPECT_EQ(Word(4), 4000);
}

TEST(ClosingImage, BlankRowsAroundThePicture) {
  EXPECT_EQ(CharAt(1, 1), 0);
  EXPECT_EQ(AttrAt(1, 1), 0);
  // The very first cell holds zeros and is checked above, so row 1 starts at column 2.
  for (int row : {1, 21, 22, 23, 24, 25})
    for (int col = row == 1 ? 2 : 1; col <= 80; ++col) {
      SCOPED_TRACE(::testing::Message() << "col " << col << " row " << row);
      EXPECT_EQ(CharAt(col, row), 0x20);
      EXPECT_EQ(AttrAt(col, row), 0x07);
    }
}

TEST(ClosingImage, WordsStandInYellow) {
  struct Case {
    int col, row;
    std::string text;
  } cases[] = {{21, 5, "Thanks"}, {37, 5, "for"}, {52, 5, "using"}, {55, 20, "By The Tinkerman"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The blanks inside a text are compared too, in character and in colour.
    for (std::size_t i = 0; i < c.text.size(); ++i) {
      EXPECT_EQ(CharAt(c.col + static_cast<int>(i), c.row), static_cast<uint8_t>(c.text[i]));
      EXPECT_EQ(AttrAt(c.col + static_cast<int>(i), c.row), 0x0E);
    }
  }
}

TEST(ClosingImage, LogoBlocksAndLettersInTheirColours) {
  const std::set<uint8_t> letterColours = {0x0A, 0x19, 0x29, 0x3B, 0x4C, 0x5D};
  std::set<uint8_t> lettersSeen;
  int blocks = 0;
  for (int row = 2; row <= 20; ++row)
    for (int col = 1; col <= 80; ++col) {
      SCOPED_TRACE(::testing::Message() << "col " << col << " row " << row);
      const uint8_t ch = CharAt(col, row), attr = AttrAt(col, row);
      // The two ranges adjoin without overlapping. Characters in neither, such as the words in
      // rows 5 and 20, are passed over.
      const bool block = ch >= 0xDB && ch <= 0xDF;
      const bool boxLine = ch >= 0xB3 && ch <= 0xDA;
      if (block) {
        EXPECT_EQ(attr, 0x2A);
        ++blocks;
      }
      if (boxLine) {
        EXPECT_TRUE(letterColours.count(attr));
        lettersSeen.insert(attr);
      }
      if (block || boxLine) {
        EXPECT_TRUE(col >= 14 && col <= 71);
      }
    }
  // Without this, a picture with no blocks at all would pass, as the loop would have nothing to
  // check.
  EXPECT_GT(blocks, 0);
  EXPECT_GE(lettersSeen.size(), 5u) << "every letter of the name has its own colour";
}

// Bit 7 of an attribute is the blink bit. ASSERT ends the test at the first bad cell, rather than
// reporting up to 2000 of them.
TEST(ClosingImage, NothingBlinks) {
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(AttrAt(col, row) & 0x80, 0) << col << "," << row;
}

}  // namespace
}  // namespace telvo
