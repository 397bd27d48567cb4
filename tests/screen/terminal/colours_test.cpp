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

// The settings decide first; where they leave 16 colours the terminal's
// answers do: 24-bit colour where it says it is one known to show it (a
// default xterm sets TERM=xterm and no COLORTERM), else its own palette
// loaded where it answered for all 16 colours.
TEST(Colours, ChoiceFromTheSettingsThenTheTerminalsAnswers) {
  struct Case {
    const char* Name;
    ColourSettings Settings;
    ColourAnswers Answers;
    ColourChoice Choice;
    bool Asks;  // the terminal is asked who it is and for its colours
  };
  const ColourAnswers none{};
  const ColourAnswers xterm{"XTerm(379)", true};
  const Case cases[] = {
      {"NO_COLOR over everything",
       {"xterm-256color", "truecolor", "1"},
       xterm,
       {ColourNone, PaletteNone},
       false},
      {"NO_COLOR on the console", {"linux", nullptr, "1", true}, none, {ColourNone, PaletteNone}, false},
      {"an empty NO_COLOR counts as unset", {"xterm", nullptr, ""}, xterm, {ColourTrue, PaletteNone}, true},
      {"COLORTERM", {"xterm", "truecolor"}, none, {ColourTrue, PaletteNone}, false},
      {"TERM with 256color", {"xterm-256color", nullptr}, xterm, {Colour256, PaletteNone}, false},
      {"default xterm", {"xterm", nullptr}, xterm, {ColourTrue, PaletteNone}, true},
      {"xterm before patch 331", {"xterm", nullptr}, {"XTerm(330)", true}, {Colour16, PaletteOsc4}, true},
      {"kitty without COLORTERM",
       {"xterm", nullptr},
       {"kitty(0.26.5)", false},
       {ColourTrue, PaletteNone},
       true},
      {"unknown, answers OSC 4", {"xterm", nullptr}, {"", true}, {Colour16, PaletteOsc4}, true},
      {"unknown, silent", {"vt220", nullptr}, none, {Colour16, PaletteNone}, true},
      {"screen, silent", {"screen", nullptr}, none, {Colour16, PaletteNone}, true},
      {"GNU screen passing COLORTERM on",
       {"screen", "truecolor", nullptr, false, true},
       none,
       {Colour16, PaletteNone},
       true},
      {"GNU screen with 256 colours",
       {"screen.xterm-256color", "truecolor", nullptr, false, true},
       xterm,
       {Colour256, PaletteNone},
       false},
      {"GNU screen in an xterm that answered",
       {"screen", nullptr, nullptr, false, true},
       xterm,
       {Colour16, PaletteOsc4},
       true},
      {"the Linux console", {"linux", nullptr, nullptr, true}, none, {Colour16, PaletteConsole}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ColourChoice got = ChooseColours(c.Settings, c.Answers);
    EXPECT_EQ(got.Mode, c.Choice.Mode);
    EXPECT_EQ(got.Palette, c.Choice.Palette);
    EXPECT_EQ(ColoursDependOnTheTerminal(c.Settings), c.Asks);
  }
}

TEST(Colours, ThePaletteComesBackAsTheTerminalAnsweredElseByReset) {
  std::array<std::string, 16> answers;
  for (std::size_t n = 0; n < 16; ++n)
    answers[n] = "rgb:0000/0000/" + std::string(n < 10 ? "000" : "00") + std::to_string(n);
  std::string restore = PaletteRestore(answers);
  EXPECT_EQ(restore.substr(0, 26), "\x1b]4;0;rgb:0000/0000/0000\x1b\\");
  EXPECT_NE(restore.find("\x1b]4;15;rgb:0000/0000/0015\x1b\\"), std::string::npos);
  // A missing answer, or one that is not plainly a colour, resets them all.
  for (const char* bad : {"", "rgb:00/00/00\x1b[2J", "red"}) {
    std::array<std::string, 16> broken = answers;
    broken[7] = bad;
    EXPECT_EQ(PaletteRestore(broken), "\x1b]104\x1b\\") << bad;
  }
  DisplayServices d;
  std::string load = Osc4Palette(d.PaletteRegisters(), d.ColourRegisters());
  EXPECT_NE(load.find("\x1b]4;1;rgb:aa/00/00\x1b\\"), std::string::npos);  // ANSI red is PC colour 4
  EXPECT_NE(load.find("\x1b]4;4;rgb:00/00/aa\x1b\\"), std::string::npos);
  EXPECT_EQ(PaletteQueries().substr(0, 9), "\x1b]4;0;?\x1b\\");
}

// Under NO_COLOR each kind of cell keeps a look of its own against its
// neighbours, and no colour is sent.
TEST(Colours, WithoutColourEachKindOfCellStandsApart) {
  struct Neighbours {
    const char* Name;
    uint8_t A, B;
  };
  const Neighbours pairs[] = {
      {"list item / highlight", 0x17, 0x30},
      {"tagged / highlight", 0x1F, 0x30},
      {"highlight / tagged highlight", 0x30, 0x2F},
      {"list / dialog", 0x17, 0x57},
      {"highlight / dialog", 0x30, 0x57},
      {"dialog text / its hot key", 0x57, 0x5A},
      {"dialog / its button", 0x57, 0x70},
      {"button / focused button", 0x70, 0xF0},
      {"button / its hot key", 0x70, 0x74},
      {"main screen / error box", 0x17, 0x4E},
      {"full description / editor line", 0x17, 0x57},
      {"popup list item / its current one", 0x57, 0x20},
      {"help tab / active tab", 0x57, 0x47},
  };
  for (const Neighbours& n : pairs) EXPECT_NE(MonoStyleOf(n.A), MonoStyleOf(n.B)) << n.Name;
  DisplayServices d;
  AttrColours none{&d.PaletteRegisters(), &d.ColourRegisters(), false, ColourNone};
  EXPECT_EQ(AttrSgr(0x30, none), "\x1b[0;4;7m");
  EXPECT_EQ(AttrSgr(0x17, none), "\x1b[0m");
  EXPECT_EQ(ColourSgr(true, 4, none), "");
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
