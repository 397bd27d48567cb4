// How TELVO's attribute bytes become terminal colours. An attribute's nibble
// selects a palette register, whose low six bits select a colour register;
// that register's 6-bit levels are the colour shown. Terminals get it as
// 24-bit colour where they say they can, else as the nearest colour of the
// 256-colour cube and grey ramp (never the theme-dependent first 16), else as
// one of the 16 ANSI colours by the attribute's nibble.
#pragma once

#include <cstdint>
#include <string>

#include "screen/display_services.h"

namespace telvo {

enum ColourMode : uint8_t {
  ColourTrue = 0,
  Colour256 = 1,
  Colour16 = 2,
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

}  // namespace telvo
