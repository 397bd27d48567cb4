// Unicode text: the characters TELVO's users read and type. Inside TELVO a
// text is UTF-8 in a std::string; a "character" is an extended grapheme
// cluster (a letter with the marks that follow it, an emoji sequence), which
// the screen shows in one cell, or in two when it is wide. Widths, cluster
// boundaries and case come from utf8proc's own tables, so every terminal and
// every test sees the same layout, whatever the locale says.
//
// Bytes that are not valid UTF-8 are a cluster of one byte, one column wide
// (the screen shows the substitute glyph for it); every routine keeps such
// bytes as they are, so a text is never changed by being measured or cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace telvo {

// The character shown for a byte that is not UTF-8, or for a character the
// screen cannot show (■).
inline constexpr char32_t SubstituteGlyph = 0x25A0;
// The mark at the end of a text cut to its room (►), in UTF-8.
inline constexpr std::string_view MoreTextMarkUtf8 = "\xE2\x96\xBA";

// Bytes of the grapheme cluster at the start of s (an invalid byte: 1); 0 for "".
std::size_t GraphemeLength(std::string_view s);
// Columns of one cluster on the screen: 2 for East Asian wide/full-width and
// emoji presentation (also with U+FE0F, and a flag's pair of regional
// indicators), else 1. Never 0.
int GraphemeColumns(std::string_view cluster);
// Bytes at the start of s that are each a character of their own, one
// column wide: ASCII, each before another ASCII byte or the end (a CR
// before its LF is not). Most text is such a run; it needs no table.
std::size_t AsciiRun(std::string_view s);
// Columns of a whole text, cluster by cluster.
int TextColumns(std::string_view s);
// Bytes of the longest prefix of whole clusters that fits in `columns`.
std::size_t PrefixFitting(std::string_view s, int columns);
// The text cut to `columns`: whole when it fits, else its first columns-1
// columns of whole clusters and the mark ►. When a wide cluster would cross
// column columns-1, a blank takes its place before the mark, so a cut text is
// always exactly `columns` wide; "" when columns <= 0.
std::string CutWithMark(std::string_view s, int columns);
// Simple (one-to-one) upper and lower case of every letter that has one.
std::string UpperText(std::string_view s);
std::string LowerText(std::string_view s);
// s with a case rule of text_helpers.h's CaseMode applied to every letter
// that has a simple case mapping: CaseUpper, CaseLower, CaseCapitalize (a
// letter first in s or after a blank or a digit to upper case), CaseProper
// (lower case, then capitalized) or CaseFlip (each letter to its other
// case); any other mode leaves s as it is.
std::string ChangeTextCase(uint8_t mode, std::string_view s);
// The first scalar of s and its byte length (invalid: U+FFFD, 1; "": 0, 0).
char32_t DecodeScalar(std::string_view s, std::size_t& length);
// Whether s is valid UTF-8 throughout.
bool IsUtf8(std::string_view s);
// s in its composed form (NFC): e and U+0301 as é. A text that is no valid
// UTF-8 comes back as it is.
std::string ComposedText(std::string_view s);

}  // namespace telvo
