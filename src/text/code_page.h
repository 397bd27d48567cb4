// The code page of TELVO's screen: which character each of the 256 bytes
// shows. A PC showed text in the code page its screen font was loaded with,
// and so does TELVO: the one chosen at start-up (TELVO_CODEPAGE or
// --codepage; 437 without either) is what the screen draws, what the ASCII
// pickers offer, what the bytes of an 8-bit description file mean, and which
// byte each character of a UTF-8 description file becomes.
//
// The program draws its frames, shadows and marks with bytes below 0x80 and
// with the line-drawing bytes 0xB0..0xDF, so a code page is added by a table
// of its upper half whose 0xB0..0xDF are code page 437's (checked when it is
// chosen). The bytes below 0x80 show as in code page 437 in every one: the
// PC's glyphs for the control bytes, and ASCII.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace telvo {

inline constexpr uint16_t DefaultCodePage = 437;

// The code page the screen shows and 8-bit description files are read in.
uint16_t ActiveCodePage();
// Makes number the active code page; false (and nothing changes) when TELVO
// has no table for it.
bool SelectCodePage(uint16_t number);
// The code pages TELVO has tables for, as a reader would list them: "437, 866".
std::string KnownCodePages();
// The code page named by text ("866"), or 0 when text names none TELVO has.
uint16_t ParseCodePage(std::string_view text);

// The character each byte shows in the active code page.
const std::array<char32_t, 256>& ScreenGlyphs();
// The bytes as the characters the screen shows for them, in UTF-8.
std::string GlyphsToUtf8(std::string_view bytes);
// The byte of the active code page that shows c, or -1 when none does.
// Printable ASCII maps to itself; the control-byte glyphs map back to their
// bytes.
int ByteOfGlyph(char32_t c);

}  // namespace telvo
