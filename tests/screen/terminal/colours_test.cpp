// TELVO's colours on terminals: each text colour through its palette register
// and colour register, and the colour depth chosen from the environment.
#include "screen/terminal/colours.h"

#include <gtest/gtest.h>

namespace telvo {
namespace {

TEST(Colours, ProgramPaletteShowsItsOwnColours) {
  const PaletteSet start{0x00, 0x08, 0x4A, 0x4F, 0x04, 0x28, 0x30, 0x07, 0x38,
                         0x91, 0x3A, 0x3B, 0x3C, 0x85, 0x3E, 0x3F, 0x00};
  DisplayServices d;  // the colour registers hold the standard 64-colour set
  // Levels 0..63 of the colour each text colour shows as.
  const uint8_t levels[16][3] = {{0, 0, 0},    {0, 0, 21},  {0, 42, 21},  {42, 42, 63},
                                 {42, 0, 0},   {21, 0, 21}, {21, 21, 0},  {42, 42, 42},
                                 {21, 21, 21}, {0, 21, 42}, {21, 63, 21}, {21, 63, 63},
                                 {63, 21, 21}, {42, 0, 42}, {63, 63, 21}, {63, 63, 63}};
  for (uint8_t n = 0; n < 16; ++n) {
    SCOPED_TRACE("text colour " + std::to_string(n));
    auto v = [](uint8_t l) { return static_cast<uint8_t>(l * 255 / 63); };
    EXPECT_EQ(NibbleColour(n, start, d.ColourRegisters()),
              (Rgb{v(levels[n][0]), v(levels[n][1]), v(levels[n][2])}));
  }
}

TEST(Colours, DepthFromTheEnvironment) {
  struct Case {
    const char* Term;
    const char* ColorTerm;
    ColourMode Mode;
  };
  const Case cases[] = {
      {"xterm-256color", "truecolor", ColourTrue},
      {"xterm-kitty", "24bit", ColourTrue},
      {"tmux-256color", nullptr, Colour256},
      {"xterm-256color", "", Colour256},
      {"linux", nullptr, Colour16},
      {"xterm", nullptr, Colour16},
      {nullptr, nullptr, Colour16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Term ? c.Term : "(none)") + " / " + (c.ColorTerm ? c.ColorTerm : "(none)"));
    EXPECT_EQ(ColourModeFor(c.Term, c.ColorTerm), c.Mode);
  }
}

TEST(Colours, NearestOfThe256AvoidsTheThemeColours) {
  EXPECT_EQ(Nearest256(Rgb{0, 0, 0}), 16);
  EXPECT_EQ(Nearest256(Rgb{255, 255, 255}), 231);
  EXPECT_EQ(Nearest256(Rgb{85, 85, 85}), 240);
  EXPECT_EQ(Nearest256(Rgb{170, 0, 0}), 124);
}

TEST(Colours, LinuxConsolePaletteLoadsAllSixteen) {
  DisplayServices d;
  std::string p = LinuxConsolePalette(d.PaletteRegisters(), d.ColourRegisters());
  // The console numbers colours as ANSI does: red 1, blue 4.
  EXPECT_NE(p.find("\x1b]P1aa0000"), std::string::npos);
  EXPECT_NE(p.find("\x1b]P40000aa"), std::string::npos);
  EXPECT_NE(p.find("\x1b]P3aa5500"), std::string::npos);
}

}  // namespace
}  // namespace telvo
