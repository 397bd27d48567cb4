#include "text/code_page.h"

#include <algorithm>
#include <vector>

#include "text/cp437.h"

namespace telvo {
namespace {

// A code page as TELVO adds one: its upper half, bytes 0x80..0xFF.
struct CodePageTable {
  uint16_t Number;
  std::array<char32_t, 128> High;
};

// Code page 866, the Russian DOS code page: А..Я and а..п in 0x80..0xAF,
// code page 437's shades, lines and blocks in 0xB0..0xDF, р..я in
// 0xE0..0xEF, then Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ and the no-break space.
constexpr CodePageTable Cp866{
    866,
    {
        0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
        0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
        0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
        0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
        0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
        0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
        0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
        0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
    }};

constexpr const CodePageTable* AddedCodePages[] = {&Cp866};

struct Glyph {
  char32_t Code;
  uint8_t Byte;
};

// The active code page and its reverse table, sorted by character, which
// answers in a few steps (description files decode every character through
// it). Every glyph but the blank of 0x00 belongs to one byte.
struct Active {
  uint16_t Number = DefaultCodePage;
  std::array<char32_t, 256> Glyphs = Cp437ToUnicode;
  std::array<Glyph, 255> Sorted{};

  void Sort() {
    for (int b = 1; b < 256; ++b)
      Sorted[static_cast<std::size_t>(b - 1)] =
          Glyph{Glyphs[static_cast<std::size_t>(b)], static_cast<uint8_t>(b)};
    std::sort(Sorted.begin(), Sorted.end(), [](const Glyph& a, const Glyph& b) { return a.Code < b.Code; });
  }
};

Active& TheActive() {
  static Active active = [] {
    Active a;
    a.Sort();
    return a;
  }();
  return active;
}

bool DrawsLikeCp437(const CodePageTable& t) {
  for (std::size_t b = 0xB0; b <= 0xDF; ++b)
    if (t.High[b - 0x80] != Cp437ToUnicode[b]) return false;
  return true;
}

}  // namespace

uint16_t ActiveCodePage() { return TheActive().Number; }

bool SelectCodePage(uint16_t number) {
  Active& a = TheActive();
  if (number == DefaultCodePage) {
    a.Number = number;
    a.Glyphs = Cp437ToUnicode;
    a.Sort();
    return true;
  }
  for (const CodePageTable* t : AddedCodePages) {
    if (t->Number != number || !DrawsLikeCp437(*t)) continue;
    a.Number = number;
    a.Glyphs = Cp437ToUnicode;
    std::copy(t->High.begin(), t->High.end(), a.Glyphs.begin() + 0x80);
    a.Sort();
    return true;
  }
  return false;
}

std::string KnownCodePages() {
  std::string out = std::to_string(DefaultCodePage);
  for (const CodePageTable* t : AddedCodePages) out += ", " + std::to_string(t->Number);
  return out;
}

uint16_t ParseCodePage(std::string_view text) {
  if (text.empty() || text.size() > 5) return 0;
  unsigned n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (n == DefaultCodePage) return DefaultCodePage;
  for (const CodePageTable* t : AddedCodePages)
    if (t->Number == n) return t->Number;
  return 0;
}

const std::array<char32_t, 256>& ScreenGlyphs() { return TheActive().Glyphs; }

std::string GlyphsToUtf8(std::string_view bytes) {
  const auto& glyphs = ScreenGlyphs();
  std::string out;
  out.reserve(bytes.size() * 3);
  // Printable ASCII shows as itself in every code page: copied in runs.
  auto printable = [](unsigned char b) { return b >= 0x20 && b < 0x7F; };
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t j = i;
    while (j < bytes.size() && printable(static_cast<unsigned char>(bytes[j]))) ++j;
    out.append(bytes.substr(i, j - i));
    if (j < bytes.size()) AppendUtf8(out, glyphs[static_cast<unsigned char>(bytes[j++])]);
    i = j;
  }
  return out;
}

int ByteOfGlyph(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  const auto& sorted = TheActive().Sorted;
  auto it = std::lower_bound(sorted.begin(), sorted.end(), c,
                             [](const Glyph& g, char32_t code) { return g.Code < code; });
  if (it == sorted.end() || it->Code != c) return -1;
  return it->Byte;
}

}  // namespace telvo
