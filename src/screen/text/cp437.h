// Code page 437: the byte-to-glyph table of TELVO's screen. Every byte has a
// printable glyph, control bytes included, so no screen byte ever reaches a
// terminal as a control character.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace telvo {

extern const std::array<char32_t, 256> Cp437ToUnicode;

std::string Cp437ToUtf8(std::string_view bytes);
void AppendUtf8(std::string& out, char32_t c);
// The code-page-437 byte that shows c, or -1 when none does. Printable ASCII
// maps to itself; the control-byte glyphs map back to their bytes.
int UnicodeToCp437(char32_t c);

}  // namespace telvo
