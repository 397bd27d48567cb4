#include "screen/terminal/colours.h"

#include <cstring>

namespace telvo {
namespace {

constexpr uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int Distance(Rgb a, Rgb b) {
  int dr = a.R - b.R, dg = a.G - b.G, db = a.B - b.B;
  return dr * dr + dg * dg + db * db;
}

bool Contains(const char* s, const char* part) { return s && std::strstr(s, part) != nullptr; }

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

void AppendColour(std::string& out, bool background, uint8_t nibble, const AttrColours& c) {
  if (c.Mode == Colour16) {
    int ansi = AnsiIndex(nibble);
    int base = background ? (ansi >= 8 ? 100 : 40) : (ansi >= 8 ? 90 : 30);
    out += ';';
    AppendNumber(out, base + (ansi & 7));
    return;
  }
  Rgb rgb = NibbleColour(nibble, *c.Palette, *c.Dac);
  out += background ? ";48" : ";38";
  if (c.Mode == ColourTrue) {
    out += ";2;";
    AppendNumber(out, rgb.R);
    out += ';';
    AppendNumber(out, rgb.G);
    out += ';';
    AppendNumber(out, rgb.B);
  } else {
    out += ";5;";
    AppendNumber(out, Nearest256(rgb));
  }
}

}  // namespace

Rgb NibbleColour(uint8_t nibble, const PaletteSet& palette, const ColourTable& dac) {
  std::size_t reg = static_cast<std::size_t>(palette[nibble & 0x0F] & 0x3F) * 3;
  auto level = [&](std::size_t i) { return static_cast<uint8_t>((dac[reg + i] & 0x3F) * 255 / 63); };
  return Rgb{level(0), level(1), level(2)};
}

Rgb Xterm256Colour(int index) {
  if (index >= 232) {
    auto v = static_cast<uint8_t>(8 + 10 * (index - 232));
    return Rgb{v, v, v};
  }
  int n = index - 16;
  return Rgb{kCubeLevels[n / 36], kCubeLevels[(n / 6) % 6], kCubeLevels[n % 6]};
}

int Nearest256(Rgb c) {
  int best = 16, bestDistance = Distance(c, Xterm256Colour(16));
  for (int i = 17; i < 256; ++i) {
    int d = Distance(c, Xterm256Colour(i));
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

int AnsiIndex(uint8_t nibble) {
  // The PC numbers blue 1 and red 4; ANSI numbers them the other way round.
  int low = nibble & 7;
  int ansi = ((low & 1) << 2) | (low & 2) | ((low & 4) >> 2);
  return ansi | (nibble & 8);
}

ColourMode ColourModeFor(const char* term, const char* colorterm) {
  if (Contains(colorterm, "truecolor") || Contains(colorterm, "24bit")) return ColourTrue;
  if (Contains(term, "256color") || Contains(term, "direct")) return Colour256;
  return Colour16;
}

std::string AttrSgr(uint8_t attr, const AttrColours& c) {
  std::string out = "\x1b[0";
  uint8_t fg = attr & 0x0F;
  uint8_t bg = (attr >> 4) & 0x0F;
  bool blink = false;
  if (c.Blink) {
    blink = (attr & 0x80) != 0;
    bg &= 0x07;
  }
  AppendColour(out, false, fg, c);
  AppendColour(out, true, bg, c);
  if (blink) out += ";5";
  out += 'm';
  return out;
}

std::string ColourSgr(bool background, uint8_t nibble, const AttrColours& c) {
  std::string out;
  AppendColour(out, background, nibble, c);
  return out;
}

uint32_t ColourValue(uint8_t nibble, const AttrColours& c) {
  if (c.Mode == Colour16) return static_cast<uint32_t>(AnsiIndex(nibble));
  Rgb rgb = NibbleColour(nibble, *c.Palette, *c.Dac);
  if (c.Mode == Colour256) return static_cast<uint32_t>(Nearest256(rgb));
  return static_cast<uint32_t>(rgb.R) << 16 | static_cast<uint32_t>(rgb.G) << 8 | rgb.B;
}

std::string LinuxConsolePalette(const PaletteSet& palette, const ColourTable& dac) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (uint8_t nibble = 0; nibble < 16; ++nibble) {
    Rgb rgb = NibbleColour(nibble, palette, dac);
    out += "\x1b]P";
    out += kHex[AnsiIndex(nibble)];
    for (uint8_t v : {rgb.R, rgb.G, rgb.B}) {
      out += kHex[v >> 4];
      out += kHex[v & 15];
    }
  }
  return out;
}

}  // namespace telvo
