#include "text/unicode.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "text/cp437.h"
#include "text/text_helpers.h"

namespace telvo {
namespace {

constexpr char32_t Replacement = 0xFFFD;
constexpr char32_t EmojiVariation = 0xFE0F;

// One scalar of a text: its value and bytes; Valid false for a byte that
// starts no valid UTF-8 sequence.
struct Scalar {
  char32_t Code = 0;
  std::size_t Length = 0;
  bool Valid = false;
};

Scalar ScalarAt(std::string_view s, std::size_t at) {
  if (at >= s.size()) return {};
  utf8proc_int32_t code = 0;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(s.data() + at);
  const utf8proc_ssize_t n = utf8proc_iterate(bytes, static_cast<utf8proc_ssize_t>(s.size() - at), &code);
  if (n <= 0) return {Replacement, 1, false};
  return {static_cast<char32_t>(code), static_cast<std::size_t>(n), true};
}

int BoundClass(char32_t c) { return utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass; }

// Whether the cluster's scalars after the first make it an emoji shown wide:
// a pictograph asked for as emoji (U+FE0F), or a flag's second indicator.
bool WidenedByRest(char32_t first, std::string_view rest) {
  const int firstClass = BoundClass(first);
  for (std::size_t at = 0; at < rest.size();) {
    const Scalar next = ScalarAt(rest, at);
    if (next.Code == EmojiVariation && firstClass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC) return true;
    if (firstClass == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR &&
        BoundClass(next.Code) == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR)
      return true;
    at += next.Length;
  }
  return false;
}

template <typename Map>
std::string MapScalars(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t at = 0; at < s.size();) {
    const Scalar c = ScalarAt(s, at);
    if (c.Valid)
      AppendUtf8(out, static_cast<char32_t>(map(static_cast<utf8proc_int32_t>(c.Code))));
    else
      out += s[at];
    at += c.Length;
  }
  return out;
}

utf8proc_int32_t OtherCase(utf8proc_int32_t c) {
  const utf8proc_int32_t upper = utf8proc_toupper(c);
  return upper != c ? upper : utf8proc_tolower(c);
}

// Each letter first in s, or after a blank or a digit, in upper case.
std::string Capitalized(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  char32_t previous = U' ';
  for (std::size_t at = 0; at < s.size();) {
    const Scalar c = ScalarAt(s, at);
    if (!c.Valid) {
      out += s[at];
      previous = Replacement;
    } else {
      const bool starts = previous == U' ' || (previous >= U'0' && previous <= U'9');
      const auto code = static_cast<utf8proc_int32_t>(c.Code);
      AppendUtf8(out, static_cast<char32_t>(starts ? utf8proc_toupper(code) : code));
      previous = c.Code;
    }
    at += c.Length;
  }
  return out;
}

}  // namespace

std::size_t AsciiRun(std::string_view s) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = 0;
  // Eight bytes at a time while none of them is above 0x7F or a CR: a byte
  // of x is zero where the word has a CR, and the high bit of each byte of
  // that test is set exactly there.
  constexpr uint64_t Ones = 0x0101010101010101ULL, Highs = 0x8080808080808080ULL;
  for (uint64_t w; n + 8 <= s.size(); n += 8) {
    std::memcpy(&w, bytes + n, 8);
    const uint64_t x = w ^ (Ones * '\r');
    if ((w & Highs) != 0 || ((x - Ones) & ~x & Highs) != 0) break;
  }
  while (n < s.size() && bytes[n] < 0x80 && bytes[n] != '\r') ++n;
  // A CR (which may begin CR LF) ends the run; before a byte that is not
  // ASCII, the last ASCII one may begin a character with the marks or
  // joiners that follow it.
  return n < s.size() && bytes[n] != '\r' && n > 0 ? n - 1 : n;
}

std::size_t GraphemeLength(std::string_view s) {
  // ASCII before ASCII (but CR before LF) is a character of its own: most text.
  if (!s.empty() && static_cast<unsigned char>(s[0]) < 0x80 &&
      (s.size() == 1 || (static_cast<unsigned char>(s[1]) < 0x80 && !(s[0] == '\r' && s[1] == '\n'))))
    return 1;
  const Scalar first = ScalarAt(s, 0);
  if (!first.Valid) return first.Length;
  utf8proc_int32_t state = 0;
  char32_t previous = first.Code;
  std::size_t at = first.Length;
  while (at < s.size()) {
    const Scalar next = ScalarAt(s, at);
    if (!next.Valid) break;
    if (utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                         static_cast<utf8proc_int32_t>(next.Code), &state))
      break;
    previous = next.Code;
    at += next.Length;
  }
  return at;
}

int GraphemeColumns(std::string_view cluster) {
  if (cluster.size() == 1) return 1;
  const Scalar first = ScalarAt(cluster, 0);
  if (!first.Valid) return 1;
  if (utf8proc_charwidth(static_cast<utf8proc_int32_t>(first.Code)) >= 2) return 2;
  return WidenedByRest(first.Code, cluster.substr(first.Length)) ? 2 : 1;
}

int TextColumns(std::string_view s) {
  int columns = 0;
  for (std::size_t at = 0; at < s.size();) {
    if (const std::size_t run = AsciiRun(s.substr(at)); run > 0) {
      columns += static_cast<int>(run);
      at += run;
      continue;
    }
    const std::size_t n = GraphemeLength(s.substr(at));
    columns += GraphemeColumns(s.substr(at, n));
    at += n;
  }
  return columns;
}

std::size_t PrefixFitting(std::string_view s, int columns) {
  std::size_t at = 0;
  int used = 0;
  while (at < s.size()) {
    // The run is looked for only as far as the room (and one byte more, to
    // see what follows its last character).
    const auto room = static_cast<std::size_t>(std::max(columns - used, 0));
    if (const std::size_t run = std::min(AsciiRun(s.substr(at, room + 1)), room); run > 0) {
      used += static_cast<int>(run);
      at += run;
      continue;
    }
    const std::size_t n = GraphemeLength(s.substr(at));
    const int width = GraphemeColumns(s.substr(at, n));
    if (used + width > columns) break;
    used += width;
    at += n;
  }
  return at;
}

std::string CutWithMark(std::string_view s, int columns) {
  if (columns <= 0) return "";
  if (TextColumns(s) <= columns) return std::string(s);
  std::string out(s.substr(0, PrefixFitting(s, columns - 1)));
  if (TextColumns(out) < columns - 1) out += ' ';
  out += MoreTextMarkUtf8;
  return out;
}

std::string UpperText(std::string_view s) { return MapScalars(s, utf8proc_toupper); }

std::string LowerText(std::string_view s) { return MapScalars(s, utf8proc_tolower); }

std::string ChangeTextCase(uint8_t mode, std::string_view s) {
  switch (mode) {
    case CaseUpper:
      return UpperText(s);
    case CaseLower:
      return LowerText(s);
    case CaseCapitalize:
      return Capitalized(s);
    case CaseProper:
      return Capitalized(LowerText(s));
    case CaseFlip:
      return MapScalars(s, OtherCase);
    default:
      return std::string(s);
  }
}

char32_t DecodeScalar(std::string_view s, std::size_t& length) {
  const Scalar c = ScalarAt(s, 0);
  length = c.Length;
  return c.Code;
}

bool IsUtf8(std::string_view s) {
  for (std::size_t at = 0; at < s.size();) {
    const Scalar c = ScalarAt(s, at);
    if (!c.Valid) return false;
    at += c.Length;
  }
  return true;
}

std::string ComposedText(std::string_view s) {
  if (AsciiRun(s) == s.size()) return std::string(s);  // most names: nothing to compose
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                                          static_cast<utf8proc_ssize_t>(s.size()), &composed,
                                          static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (n < 0) return std::string(s);
  std::string out(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(n));
  std::free(composed);
  return out;
}

}  // namespace telvo
