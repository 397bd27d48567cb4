// Code page 437: the byte-to-glyph table of TELVO's screen as it starts
// (code_page.h chooses another). Every byte has a printable glyph, control
// bytes included, so no screen byte ever reaches a terminal as a control
// character.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace telvo {

extern const std::array<char32_t, 256> Cp437ToUnicode;

std::string Cp437ToUtf8(std::string_view bytes);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace telvo
