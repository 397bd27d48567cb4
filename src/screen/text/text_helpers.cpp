/*
 * Builds byte strings for screen text: case changes, padding, trimming, path splitting and number
 * conversion. The functions share no state and, apart from OverwriteAt, which edits its target in
 * place, hand back new values. Several results pass through Cut, which holds them to MaxText
 * bytes. Lengths and positions count bytes, so one byte is taken as one character.
 */
#include "screen/text/text_helpers.h"

#include <string>

namespace telvo {
namespace {

// With at most 255 bytes, a 1-based position fits the uint8_t that LastCharPos returns.
constexpr std::size_t MaxText = 255;

std::string Cut(std::string s) {
  if (s.size() > MaxText) s.resize(MaxText);
  return s;
}

bool InRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// One case change over an alphabet whose lower-case letters are upper + 0x20.
std::string ChangeCaseIn(uint8_t mode, std::string_view in, unsigned char upperFirst,
                         unsigned char upperLast) {
  // For ChangeCaseHigh this pairs 0x80..0x9F with 0xA0..0xBF.
  const unsigned char lowerFirst = upperFirst + 0x20;
  const unsigned char lowerLast = upperLast + 0x20;
  auto isUpper = [&](unsigned char c) { return InRange(c, upperFirst, upperLast); };
  auto isLower = [&](unsigned char c) { return InRange(c, lowerFirst, lowerLast); };
  std::string s = Cut(std::string(in));
  auto capitalize = [&] {
    for (std::size_t i = 0; i < s.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      bool starts = i == 0;
      if (i > 0) {
        unsigned char prev = static_cast<unsigned char>(s[i - 1]);
        // A digit also starts a word, so "3rd" becomes "3Rd".
        starts = prev == 0x20 || InRange(prev, '0', '9');
      }
      if (starts && isLower(c)) s[i] = static_cast<char>(c - 0x20);
    }
  };
  switch (mode) {
    case CaseUpper:
      for (char& ch : s)
        if (isLower(static_cast<unsigned char>(ch))) ch = static_cast<char>(ch - 0x20);
      break;
    case CaseLower:
      for (char& ch : s)
        if (isUpper(static_cast<unsigned char>(ch))) ch = static_cast<char>(ch + 0x20);
      break;
    case CaseCapitalize:
      capitalize();
      break;
    case CaseProper:
      // Lowering first leaves upper case at word starts alone: "hELLO" gives "Hello" here but
      // "HELLO" under CaseCapitalize.
      for (char& ch : s)
        if (isUpper(static_cast<unsigned char>(ch))) ch = static_cast<char>(ch + 0x20);
      capitalize();
      break;
    case CaseFlip:
      for (char& ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (isLower(c))
          ch = static_cast<char>(c - 0x20);
        else if (isUpper(c))
          ch = static_cast<char>(c + 0x20);
      }
      break;
    default:
      break;
  }
  return s;
}

}  // namespace

std::string RepeatChar(uint8_t count, char ch) { return std::string(count, ch); }

std::string PadRight(std::string_view s, uint8_t width, char fill) {
  std::string r(s.substr(0, width));
  r.resize(width, fill);
  return r;
}

std::string PadLeft(std::string_view s, uint8_t width, char fill) {
  // Without this return the unsigned width - s.size() below would wrap to a huge count.
  if (s.size() > width) return std::string(s.substr(0, width));
  return std::string(width - s.size(), fill) + std::string(s);
}

std::string CenterText(std::string_view s, uint8_t width, char fill) {
  std::string r(width, fill);
  if (width >= s.size()) {
    // An odd spare byte goes right: 4 bytes in width 7 start at offset 1, with 2 fill bytes after
    // them.
    r.replace((width - s.size()) / 2, s.size(), s);
    return r;
  }
  // Too long a text keeps its middle: 8 bytes in width 5 lose 1 in front and 2 behind.
  return std::string(s.substr((s.size() - width) / 2, width));
}

std::string ChangeCase(uint8_t mode, std::string_view s) { return ChangeCaseIn(mode, s, 0x41, 0x5A); }

std::string ChangeCaseHigh(uint8_t mode, std::string_view s) { return ChangeCaseIn(mode, s, 0x80, 0x9F); }

std::string TrimLeft(std::string_view s, char ch) {
  while (!s.empty() && s.front() == ch) s.remove_prefix(1);
  return Cut(std::string(s));
}

std::string TrimRight(std::string_view s, char ch) {
  while (!s.empty() && s.back() == ch) s.remove_suffix(1);
  return Cut(std::string(s));
}

std::string TrimBoth(std::string_view s, char ch) { return TrimRight(TrimLeft(s, ch), ch); }

std::string RemoveChar(std::string_view s, char ch) {
  std::string r;
  for (char c : s)
    if (c != ch) r += c;
  return Cut(r);
}

std::string CutBytesWithMark(std::string_view s, std::size_t room) {
  if (s.size() <= room) return std::string(s);
  // For zero, room - 1 below would wrap and let the whole text through.
  if (room == 0) return "";
  return std::string(s.substr(0, room - 1)) + MoreTextMark;
}

uint8_t LastCharPos(char ch, std::string_view s) {
  if (s.size() > MaxText) s = s.substr(0, MaxText);
  for (std::size_t i = s.size(); i > 0; --i)
    if (s[i - 1] == ch) return static_cast<uint8_t>(i);
  return 0;
}

void OverwriteAt(uint8_t pos, std::string& dest, std::string_view sub) {
  if (pos == 0 || sub.empty()) return;
  // pos is 1-based: 3 bytes at pos 5 end at 7, so a 2-byte dest first grows to 7, with blanks in
  // places 3 and 4.
  std::size_t last = pos + sub.size() - 1;
  if (last > dest.size()) dest.resize(last, ' ');
  dest.replace(pos - 1, sub.size(), sub);
}

std::string AddBackslash(std::string_view path) {
  std::string r(path);
  if (r.empty() || r.back() != '\\') r += '\\';
  return Cut(r);
}

PathPieces SplitPath(std::string_view path) {
  std::size_t dirEnd = 0;  // one past the last "\" or ":"
  for (std::size_t i = 0; i < path.size(); ++i)
    if (path[i] == '\\' || path[i] == ':') dirEnd = i + 1;
  // Searching from dirEnd skips dots in directory names, and the first dot after it splits:
  // "A:\D.X\FILE.TAR.GZ" gives Name "FILE" and Ext ".TAR".
  std::size_t dot = path.find('.', dirEnd);
  std::size_t nameEnd = dot == std::string_view::npos ? path.size() : dot;
  PathPieces p;
  p.Dir = std::string(path.substr(0, dirEnd).substr(0, 67));
  p.Name = std::string(path.substr(dirEnd, nameEnd - dirEnd).substr(0, 8));
  p.Ext = std::string(path.substr(nameEnd).substr(0, 4));
  return p;
}

std::string FileNameOnly(std::string_view path) { return SplitPath(path).Name; }

std::string FileExtOnly(std::string_view path) {
  std::string ext = SplitPath(path).Ext;
  // Ext keeps its dot; substr(1) on an empty string would throw.
  return ext.empty() ? ext : ext.substr(1);
}

std::string IntToStr(int64_t n) { return std::to_string(n); }

std::string IntToStrSep(int64_t n) {
  std::string s = IntToStr(n);
  if (n >= -999 && n <= 999) return s;
  std::size_t first = s[0] == '-' ? 1 : 0;  // index of the first digit
  int digits = 0;
  for (std::size_t i = s.size(); i > first; --i) {
    ++digits;
    // Working from the right, an insertion moves only digits already counted, so i stays valid.
    // The second test keeps a comma from leading: 123456 gives "123,456".
    if (digits % 3 == 0 && i - 1 > first) s.insert(i - 1, 1, ',');
  }
  return s;
}

int32_t StrToInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = i < s.size() && s[i] == '$';
  if (hex) ++i;
  if (i == s.size()) return 0;
  uint64_t value = 0;
  for (; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0;
    value = value * (hex ? 16 : 10) + digit;
    // Checked after each digit, so the next multiplication cannot overflow 64 bits however long
    // the input is.
    if (value > 0xFFFFFFFFull) return 0;
  }
  if (hex) {
    // Hex digits are a 32-bit pattern, not a magnitude: "$FFFFFFFF" gives -1. The unsigned
    // subtraction below negates without signed overflow.
    auto pattern = static_cast<int32_t>(static_cast<uint32_t>(value));
    return negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(pattern)) : pattern;
  }
  // The negative range reaches one further, so "-2147483648" converts while "2147483648" gives 0.
  if (negative) return value > 2147483648ull ? 0 : static_cast<int32_t>(-static_cast<int64_t>(value));
  return value > 2147483647ull ? 0 : static_cast<int32_t>(value);
}

std::string HexStr(uint32_t v) {
  // Zero must leave here: the erase below would strip all its digits. Larger values get an even
  // digit count, as 0x1A3 gives "01A3".
  if (v < 16) return std::string("0") + HexDigits[v];
  std::string s;
  for (int shift = 28; shift >= 0; shift -= 4) s += HexDigits[(v >> shift) & 0xF];
  s.erase(0, s.find_first_not_of('0'));
  if (s.size() % 2 == 1) s.insert(0, 1, '0');
  return s;
}

std::string HexPointer(FarPointer p) {
  return PadLeft(HexStr(p.Segment), 4, '0') + ":" + PadLeft(HexStr(p.Offset), 4, '0');
}

}  // namespace telvo
