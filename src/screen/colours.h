// TELVO's colours: the palette-register sets loaded with the main screen and
// at the end, and the colour-register table the main screen loads.
#pragma once

#include <cstdint>

#include "screen/display_services.h"

namespace telvo {

// Palette registers 0..15 and the border while TELVO runs.
inline constexpr PaletteSet StartPalette{0x00, 0x08, 0x4A, 0x4F, 0x04, 0x28, 0x30, 0x07, 0x38,
                                         0x91, 0x3A, 0x3B, 0x3C, 0x85, 0x3E, 0x3F, 0x00};
// The usual power-on set of a colour text mode, given back at the end.
inline constexpr PaletteSet StandardPalette{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                            0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};

// Red, green, blue (0..63) for colour registers 0..255: the standard 64
// colours in 0..63, black above.
constexpr ColourTable MakeProgramColourTable() {
  ColourTable t{};
  for (int n = 0; n < 64; ++n) {
    auto bit = [n](int b) { return (n >> b) & 1; };
    t[n * 3 + 0] = static_cast<uint8_t>(42 * bit(2) + 21 * bit(5));
    t[n * 3 + 1] = static_cast<uint8_t>(42 * bit(1) + 21 * bit(4));
    t[n * 3 + 2] = static_cast<uint8_t>(42 * bit(0) + 21 * bit(3));
  }
  return t;
}
inline constexpr ColourTable ProgramColourTable = MakeProgramColourTable();

// Returns at the end of a vertical retrace of the display.
void WaitVerticalRetrace();
// Writes the table into colour registers 0..255.
void LoadColourTable(const ColourTable& table);
void LoadProgramColours();

}  // namespace telvo
