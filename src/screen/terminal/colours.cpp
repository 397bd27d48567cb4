/*
 * Turns PC text attributes into the SGR sequences and palette entries a terminal needs to show
 * them. ChooseColours settles once how many colours to send and whether to redefine the terminal's
 * palette; AttrSgr then writes each attribute in that mode. Colours run from nibble through
 * palette register and colour register to RGB, then to a true-colour value or the nearest of 256,
 * while 16-colour mode only renumbers the nibble. Without colour, tables built and checked at
 * compile time give each attribute a bold, underlined or reverse look instead.
 */
#include "screen/terminal/colours.h"

#include <cctype>
#include <cstring>

#include "screen/colour_roles.h"

namespace telvo {
namespace {

// Under NO_COLOR, each colour role's look, chosen so that each kind of cell
// stands apart from its neighbours: the blue main screen in normal video with
// its bright text bold and the list's highlight reverse and underlined;
// pop-ups, dialogs, the error box and the editor's lines in reverse video
// over it, their bright text bold and their hot keys underlined; a dialog's
// fields and buttons in normal video inside it, the focused button bold.
// Roles of one attribute look alike (the terminal sees only the attribute).
struct RoleLook {
  ColourRole Role;
  uint8_t Style;
};
constexpr uint8_t N = MonoNormal, B = MonoBold, U = MonoUnderline, R = MonoReverse;
constexpr std::array<RoleLook, ColourRoleCount> RoleLooks{{
    {RolePlain, N},
    {RoleWindowShadow, N},

    {RoleTitleLine, B},
    {RoleScreenFrame, N},
    {RoleScreenHeader, B},
    {RoleInfoLabel, N},
    {RoleInfoValue, B},
    {RoleInfoFlagOff, N},
    {RoleFullDescription, N},
    {RoleModifiedMark, B},
    {RolePanelScroll, N},

    {RoleListWindow, N},
    {RoleListItem, N},
    {RoleListTagged, B},
    {RoleListCurrent, R | U},
    {RoleListCurrentTagged, R | U | B},
    {RoleListScroll, N},
    {RoleListSearch, N},

    {RolePopupListWindow, R},
    {RolePopupListItem, R},
    {RolePopupListTagged, R | B},
    {RolePopupListCurrent, R | U},
    {RolePopupListCurrentTagged, R | U | B},
    {RolePopupListScroll, R},
    {RolePopupListSearch, R},

    {RoleEditorLine, R},
    {RoleEditorStatus, N},
    {RoleEditorFrameMark, N},

    {RolePopupFrame, R},
    {RolePopupTitle, R | B},
    {RolePopupText, R},
    {RoleHelpPageTitle, R | B},
    {RoleHelpHotKey, R | U},
    {RoleHelpTabHotKey, R | B},
    {RoleHelpActiveTab, R | U},
    {RoleHelpActiveTabHotKey, R | U | B},
    {RoleAsciiChar, R | U},
    {RoleAsciiHighlight, N},
    {RoleAsciiReadout, R | B},
    {RoleAboutLogo, R | U},
    {RoleAboutVersion, R | B},
    {RoleAboutContact, R | B},
    {RoleClipboardTitle, R | B},
    {RoleClipboardText, N},
    {RolePromptText, R | B},
    {RolePromptLetter, R | B},

    {RoleDialogFrame, R},
    {RoleDialogTitle, R | B},
    {RoleDialogLabel, R},
    {RoleDialogText, R | B},
    {RoleDialogShadow, R},
    {RoleErrorFrame, R},
    {RoleErrorTitle, R | U | B},
    {RoleErrorLabel, R | U},
    {RoleErrorText, R | B},
    {RoleErrorShadow, R},
    {RoleBlueDialogFrame, N},
    {RoleBlueDialogTitle, B},
    {RoleBlueDialogLabel, N},
    {RoleBlueDialogText, B},
    {RoleBlueDialogShadow, N},

    {RoleField, N},
    {RoleFieldEdit, B},
    {RoleButton, N},
    {RoleButtonHotKey, U},
    {RoleButtonSelected, B},
    {RoleButtonSelectedHotKey, B | U},
    {RoleButtonDefault, N},
    {RoleButtonDefaultHotKey, U},
    {RoleButtonDisabled, R},
}};

// A row left out of the table leaves a zero-filled element at its end, whose Role cannot match its
// index, so a forgotten role stops the build just as a misplaced one does.
constexpr bool RoleLooksInOrder() {
  for (std::size_t i = 0; i < RoleLooks.size(); ++i)
    if (RoleLooks[i].Role != i) return false;
  return true;
}
static_assert(RoleLooksInOrder(), "RoleLooks lists every colour role once, in the order of ColourRole");

// AttrLooks keeps one style per attribute, so if two roles with the same attribute differed, the
// later row would silently win. Comparing every pair rules that out.
constexpr bool RolesOfOneAttributeLookAlike() {
  for (const RoleLook& a : RoleLooks)
    for (const RoleLook& b : RoleLooks)
      if (RoleAttr(a.Role) == RoleAttr(b.Role) && a.Style != b.Style) return false;
  return true;
}
static_assert(RolesOfOneAttributeLookAlike(), "roles that share an attribute share their look");

// The looks by attribute; NoRole where no role has the attribute.
constexpr uint8_t NoRole = 0xFF;
constexpr std::array<uint8_t, 256> AttrLooks = [] {
  std::array<uint8_t, 256> t{};
  t.fill(NoRole);
  for (const RoleLook& l : RoleLooks) t[RoleAttr(l.Role)] = l.Style;
  return t;
}();

constexpr uint8_t CubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The squared distance is enough because results are only compared with each other; the largest, 3
// * 255 * 255 = 195075, fits an int.
int Distance(Rgb a, Rgb b) {
  int dr = a.R - b.R, dg = a.G - b.G, db = a.B - b.B;
  return dr * dr + dg * dg + db * db;
}

// A null string contains nothing, so an absent setting can be passed straight in.
bool Contains(const char* s, const char* part) { return s && std::strstr(s, part) != nullptr; }

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// Appends parameters that begin with ';', so they must follow another parameter inside an open
// sequence. In 16-colour mode nibble 12 becomes ANSI 9, giving 91 as foreground and 101 as
// background.
void AppendColour(std::string& out, bool background, uint8_t nibble, const AttrColours& c) {
  if (c.Mode == ColourNone) return;
  if (c.Mode == Colour16) {
    int ansi = AnsiIndex(nibble);
    int base = background ? (ansi >= 8 ? 100 : 40) : (ansi >= 8 ? 90 : 30);
    out += ';';
    AppendNumber(out, base + (ansi & 7));
    return;
  }
  // Palette and Dac are read only from here on, so both must be set for the 256-colour and
  // true-colour modes.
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
  // Six bits of the palette register pick one of 64 colour registers of three bytes each: a value
  // of 0x14 starts at byte 60. The highest byte reached is 191, well inside the table.
  std::size_t reg = static_cast<std::size_t>(palette[nibble & 0x0F] & 0x3F) * 3;
  // Widens a 6-bit level to 8 bits: 21 gives 85, 42 gives 170 and 63 gives 255.
  auto level = [&](std::size_t i) { return static_cast<uint8_t>((dac[reg + i] & 0x3F) * 255 / 63); };
  return Rgb{level(0), level(1), level(2)};
}

// Index must be 16 to 255, the entries with a fixed formula: a 6x6x6 cube, then 24 greys from 8 to
// 238. For example 196 gives n = 180, hence levels 5, 0, 0 and pure red.
Rgb Xterm256Colour(int index) {
  if (index >= 232) {
    auto v = static_cast<uint8_t>(8 + 10 * (index - 232));
    return Rgb{v, v, v};
  }
  int n = index - 16;
  return Rgb{CubeLevels[n / 36], CubeLevels[(n / 6) % 6], CubeLevels[n % 6]};
}

// The search skips entries 0 to 15, which users commonly recolour. On a tie the lower index stays.
// Grey 170,170,170 gives 248 (level 168), closer than the cube's 175.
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
  // Swaps bits 0 and 2 and leaves green in place; the bright bit is put back below. Nibble 14 has
  // low bits 6, which become 3, so the result is 11.
  int ansi = ((low & 1) << 2) | (low & 2) | ((low & 4) >> 2);
  return ansi | (nibble & 8);
}

ColourMode ColourModeFor(const char* term, const char* colorterm) {
  if (Contains(colorterm, "truecolor") || Contains(colorterm, "24bit")) return ColourTrue;
  if (Contains(term, "256color") || Contains(term, "direct")) return Colour256;
  return Colour16;
}

ColourChoice ChooseColours(const ColourSettings& settings, const ColourAnswers& answers) {
  // An empty NoColor counts as not set.
  if (settings.NoColor && *settings.NoColor) return {ColourNone, PaletteNone};
  // Inside GNU screen ColorTerm is ignored, as is the version answer below, so Term alone can
  // raise the mode above 16 colours.
  ColourMode mode = ColourModeFor(settings.Term, settings.InGnuScreen ? nullptr : settings.ColorTerm);
  if (mode != Colour16) return {mode, PaletteNone};
  if (settings.LinuxConsole) return {Colour16, PaletteConsole};
  if (!settings.InGnuScreen && ShowsTrueColour(answers.Version)) return {ColourTrue, PaletteNone};
  return {Colour16, answers.PaletteAnswered ? PaletteOsc4 : PaletteNone};
}

// Runs the same decision with blank answers. Sixteen colours with no palette method is the one
// outcome that answers could still improve, so other outcomes need no questions to the terminal.
bool ColoursDependOnTheTerminal(const ColourSettings& settings) {
  ColourChoice alone = ChooseColours(settings, {});
  return alone.Mode == Colour16 && alone.Palette == PaletteNone;
}

bool ShowsTrueColour(std::string_view version) {
  // xterm from patch 331; kitty, WezTerm and foot always.
  if (version.substr(0, 6) == "XTerm(") {
    // Reads digits up to the first other character: "XTerm(370)" gives 370 and passes, while a
    // version without digits gives 0 and fails.
    int patch = 0;
    for (char c : version.substr(6)) {
      if (c < '0' || c > '9') break;
      patch = patch * 10 + (c - '0');
    }
    return patch >= 331;
  }
  for (std::string_view name : {"kitty(", "WezTerm ", "foot("})
    if (version.substr(0, name.size()) == name) return true;
  return false;
}

std::string PaletteQueries() {
  std::string out;
  for (int n = 0; n < 16; ++n) out += "\x1b]4;" + std::to_string(n) + ";?\x1b\\";
  return out;
}

// All or nothing: one missing or malformed answer discards what was built and returns OSC 104,
// which resets the whole palette to the terminal's own defaults. The answers are indexed by the
// entry numbers PaletteQueries asks for.
std::string PaletteRestore(const std::array<std::string, 16>& answers) {
  // An answer is copied into an escape sequence, so only hex digits and slashes may follow "rgb:";
  // any other character could end the sequence early.
  auto plain = [](const std::string& colour) {
    if (colour.size() < 5 || colour.size() > 40 || colour.substr(0, 4) != "rgb:") return false;
    for (char c : colour.substr(4))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '/') return false;
    return true;
  };
  std::string out;
  for (std::size_t n = 0; n < answers.size(); ++n) {
    if (!plain(answers[n])) return "\x1b]104\x1b\\";
    out += "\x1b]4;" + std::to_string(n) + ";" + answers[n] + "\x1b\\";
  }
  return out;
}

uint8_t MonoStyleOf(uint8_t attr) {
  if (AttrLooks[attr] != NoRole) return AttrLooks[attr];
  // For an attribute no role uses, any background colour means reverse and a bright foreground
  // means bold. Bit 7 is left out, so it does not affect the look.
  const bool bright = (attr & 0x08) != 0, onColour = (attr & 0x70) != 0;
  return static_cast<uint8_t>((onColour ? MonoReverse : MonoNormal) | (bright ? MonoBold : MonoNormal));
}

std::string MonoSgr(uint8_t style) {
  std::string out;
  if (style & MonoBold) out += ";1";
  if (style & MonoUnderline) out += ";4";
  if (style & MonoReverse) out += ";7";
  return out;
}

std::string AttrSgr(uint8_t attr, const AttrColours& c) {
  // The leading 0 resets everything, so each sequence stands alone and nothing carries over from
  // the cell before. With blinking on, attribute 0x1E in 16-colour mode gives parameters 0;93;44.
  std::string out = "\x1b[0";
  uint8_t fg = attr & 0x0F;
  uint8_t bg = (attr >> 4) & 0x0F;
  bool blink = false;
  // Bit 7 means blink or a bright background, never both: 0x9E is blinking on background 1 when
  // Blink is set, and steady on background 9 otherwise.
  if (c.Blink) {
    blink = (attr & 0x80) != 0;
    bg &= 0x07;
  }
  if (c.Mode == ColourNone) {
    out += MonoSgr(MonoStyleOf(attr));
  } else {
    AppendColour(out, false, fg, c);
    AppendColour(out, true, bg, c);
  }
  if (blink) out += ";5";
  out += 'm';
  return out;
}

// Returns bare parameters with their leading ';', or nothing without colour; the caller supplies
// the rest of the sequence.
std::string ColourSgr(bool background, uint8_t nibble, const AttrColours& c) {
  std::string out;
  AppendColour(out, background, nibble, c);
  return out;
}

// The number's meaning depends on the mode (ANSI index, 256-colour index or 0xRRGGBB), so compare
// values only within one mode. Equal values mean AppendColour would write the same colour.
uint32_t ColourValue(uint8_t nibble, const AttrColours& c) {
  if (c.Mode == ColourNone) return 0;
  if (c.Mode == Colour16) return static_cast<uint32_t>(AnsiIndex(nibble));
  Rgb rgb = NibbleColour(nibble, *c.Palette, *c.Dac);
  if (c.Mode == Colour256) return static_cast<uint32_t>(Nearest256(rgb));
  return static_cast<uint32_t>(rgb.R) << 16 | static_cast<uint32_t>(rgb.G) << 8 | rgb.B;
}

namespace {

// The 16 colours as the terminal's palette entries, by their ANSI numbers:
// the Linux console's "ESC ] P n rrggbb", or OSC 4's "ESC ] 4 ; n ; rgb:rr/gg/bb ST".
std::string PaletteEntries(const PaletteSet& palette, const ColourTable& dac, bool osc4) {
  static constexpr char HexDigitChars[] = "0123456789abcdef";
  std::string out;
  for (uint8_t nibble = 0; nibble < 16; ++nibble) {
    Rgb rgb = NibbleColour(nibble, palette, dac);
    const int index = AnsiIndex(nibble);
    // The console form has room for a single hex digit of index, which 0 to 15 always fits. Nibble
    // 1 at 0,0,170 becomes entry 4: "4;4;rgb:00/00/aa" after the OSC, or "P40000aa" for the
    // console.
    out += osc4 ? "\x1b]4;" + std::to_string(index) + ";rgb:" : std::string("\x1b]P") + HexDigitChars[index];
    const char* separator = "";
    for (uint8_t v : {rgb.R, rgb.G, rgb.B}) {
      out += separator;
      out += HexDigitChars[v >> 4];
      out += HexDigitChars[v & 15];
      // Set only after the first component, so slashes fall between components and never in front.
      if (osc4) separator = "/";
    }
    // The console form gets no terminator because its length is fixed at seven digits after the P.
    if (osc4) out += "\x1b\\";
  }
  return out;
}

}  // namespace

std::string Osc4Palette(const PaletteSet& palette, const ColourTable& dac) {
  return PaletteEntries(palette, dac, true);
}

std::string LinuxConsolePalette(const PaletteSet& palette, const ColourTable& dac) {
  return PaletteEntries(palette, dac, false);
}

}  // namespace telvo
