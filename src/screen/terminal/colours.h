// How TELVO's attribute bytes become terminal colours. An attribute's nibble
// selects a palette register, whose low six bits select a colour register;
// that register's 6-bit levels are the colour shown. Terminals get it as
// 24-bit colour where they say they can, else as the nearest colour of the
// 256-colour cube and grey ramp (never the theme-dependent first 16), else as
// one of the 16 ANSI colours by the attribute's nibble, with the terminal's
// own 16 loaded with TELVO's where it lets them be read and set (OSC 4) and
// on the Linux console. Under NO_COLOR no colour at all: each kind of cell
// gets normal, bold, underlined or reverse video from a table by colour role.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/display_services.h"

namespace telvo {

enum ColourMode : uint8_t {
  ColourTrue = 0,
  Colour256 = 1,
  Colour16 = 2,
  ColourNone = 3,  // NO_COLOR: the terminal's own colours, cells told apart by MonoStyleOf
};

struct Rgb {
  uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour of text colour `nibble` (0..15) through the palette and colour registers.
Rgb NibbleColour(uint8_t nibble, const PaletteSet& palette, const ColourTable& dac);
// The nearest colour 16..255 of the xterm 256-colour palette, and that entry's colour.
int Nearest256(Rgb c);
Rgb Xterm256Colour(int index);
// The ANSI colour number (0..7, plus 8 when bright) of a PC text colour.
int AnsiIndex(uint8_t nibble);

// From TERM and COLORTERM (either may be null).
ColourMode ColourModeFor(const char* term, const char* colorterm);

// Where TELVO loads the terminal's own 16 colours with its own.
enum PaletteLoad : uint8_t {
  PaletteNone = 0,
  PaletteConsole = 1,  // the Linux console's "ESC ] P" palette
  PaletteOsc4 = 2,     // xterm's OSC 4, given back as the terminal answered it
};

struct ColourSettings {
  const char* Term = nullptr;
  const char* ColorTerm = nullptr;
  const char* NoColor = nullptr;
  bool LinuxConsole = false;
  bool InGnuScreen = false;  // GNU screen, whose COLORTERM is its outer terminal's
};

struct ColourChoice {
  ColourMode Mode = Colour16;
  PaletteLoad Palette = PaletteNone;
  friend bool operator==(const ColourChoice&, const ColourChoice&) = default;
};

// What the terminal said about itself: its XTVERSION answer ("XTerm(379)"),
// and whether it answered the OSC 4 queries of all of its 16 colours.
struct ColourAnswers {
  std::string_view Version;
  bool PaletteAnswered = false;
};

// NO_COLOR (set and not empty) first, then COLORTERM and TERM as
// ColourModeFor reads them; where they leave 16 colours, 24-bit colour in a
// terminal known to show it, else the terminal's palette loaded where it
// answered for it (and always on the Linux console). In GNU screen TERM
// alone tells: screen passes on the COLORTERM of the terminal it runs in
// (truecolor, as many set it) and drops 24-bit colours, so there it is 256
// colours where TERM names them, else 16.
ColourChoice ChooseColours(const ColourSettings& settings, const ColourAnswers& answers);
// Whether the answers could change the choice: the settings leave 16
// colours outside the Linux console. Only then is the terminal asked.
bool ColoursDependOnTheTerminal(const ColourSettings& settings);
// Whether the terminal that answered XTVERSION so shows 24-bit colour exactly.
bool ShowsTrueColour(std::string_view version);

// The OSC 4 queries of the 16 colours, and the sequence that gives back the
// colours the answers named (each answer's "rgb:..." text, index by index),
// or OSC 104 where one is missing or not plainly a colour.
std::string PaletteQueries();
std::string PaletteRestore(const std::array<std::string, 16>& answers);

// The look of an attribute under NO_COLOR: its colour role's, else normal
// or reverse by its background and bold by a bright foreground.
enum MonoStyle : uint8_t {
  MonoNormal = 0,
  MonoBold = 1,
  MonoUnderline = 2,
  MonoReverse = 4,
};
uint8_t MonoStyleOf(uint8_t attr);
// Its SGR parameters, each after a ';' (";1;7").
std::string MonoSgr(uint8_t style);

struct AttrColours {
  const PaletteSet* Palette;
  const ColourTable* Dac;
  bool Blink;  // attribute bit 7 blinks instead of giving a bright background
  ColourMode Mode;
};

// The complete SGR sequence (starting from a reset) that shows `attr`.
std::string AttrSgr(uint8_t attr, const AttrColours& c);
// The SGR parameters of text colour `nibble` as a foreground or background,
// each after a ';' (";38;5;231"), as AttrSgr writes them.
std::string ColourSgr(bool background, uint8_t nibble, const AttrColours& c);
// What that colour is on the terminal: equal values look the same.
uint32_t ColourValue(uint8_t nibble, const AttrColours& c);

// The Linux console's own palette loaded so that its 16 colours show TELVO's
// colours ("ESC ] P n rrggbb" per entry), and the sequence that resets it.
std::string LinuxConsolePalette(const PaletteSet& palette, const ColourTable& dac);
inline constexpr const char* LinuxConsolePaletteReset = "\x1b]R";
// The same through OSC 4 ("ESC ] 4 ; n ; rgb:rr/gg/bb ESC \\" per entry).
std::string Osc4Palette(const PaletteSet& palette, const ColourTable& dac);

}  // namespace telvo
