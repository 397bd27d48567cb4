// Colours: the program's colour-register table holds the standard 64 colours
// and black above them, and loading it writes every register of a VGA.
#include "screen/colours.h"

#include <gtest/gtest.h>

#include "testing/services_fixture.h"

namespace telvo {
namespace {

class ColoursTest : public testing::ServicesTest {};

TEST_F(ColoursTest, TableHoldsTheStandardColours) {
  const struct {
    int reg;
    uint8_t r, g, b;
  } cases[] = {
      // The registers StartPalette selects for the sixteen text colours.
      {0, 0, 0, 0},     {8, 0, 0, 21},    {10, 0, 42, 21},  {15, 42, 42, 63}, {4, 42, 0, 0},
      {40, 21, 0, 21},  {48, 21, 21, 0},  {7, 42, 42, 42},  {56, 21, 21, 21}, {17, 0, 21, 42},
      {58, 21, 63, 21}, {59, 21, 63, 63}, {60, 63, 21, 21}, {5, 42, 0, 42},   {62, 63, 63, 21},
      {63, 63, 63, 63}, {64, 0, 0, 0},    {255, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reg);
    EXPECT_EQ(ProgramColourTable[c.reg * 3 + 0], c.r);
    EXPECT_EQ(ProgramColourTable[c.reg * 3 + 1], c.g);
    EXPECT_EQ(ProgramColourTable[c.reg * 3 + 2], c.b);
  }
}

TEST_F(ColoursTest, LoadingWritesEveryRegister) {
  ColourTable ramp{};
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i % 64);
  LoadColourTable(ramp);
  EXPECT_EQ(display->ColourRegisters(), ramp);
  LoadProgramColours();
  EXPECT_EQ(display->ColourRegisters(), ProgramColourTable);
  WaitVerticalRetrace();  // returns on a display without a beam
}

}  // namespace
}  // namespace telvo
