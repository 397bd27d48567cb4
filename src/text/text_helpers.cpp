/*
 * Pads, cuts, trims, recases and splits byte texts, and turns numbers into text and back. Nothing
 * here keeps state between calls. The case changes differ only in the alphabet they hand to one
 * shared routine, which cuts a copy of the text and edits it in place. Reading a number goes in
 * three steps: split off sign and base, add up the digits, then fit the value into 32 signed bits.
 * Writing hexadecimal builds on the padding routines.
 */
#include "text/text_helpers.h"

#include <optional>
#include <string>

namespace telvo {
namespace {

// The longest length whose last position still fits the uint8_t that LastCharPos returns.
constexpr std::size_t MaxText = 255;

std::string Cut(std::string s) {
  if (s.size() > MaxText) s.resize(MaxText);
  return s;
}

bool InRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// An alphabet whose lower-case letters are its upper-case ones + 0x20.
struct Alphabet {
  // Only the upper-case range is stored; 0x41 to 0x5A gives the lower-case range 0x61 to 0x7A.
  unsigned char UpperFirst, UpperLast;
  bool IsUpper(unsigned char c) const { return InRange(c, UpperFirst, UpperLast); }
  bool IsLower(unsigned char c) const {
    return InRange(c, static_cast<unsigned char>(UpperFirst + 0x20),
                   static_cast<unsigned char>(UpperLast + 0x20));
  }
};

void ToUpper(std::string& s, Alphabet a) {
  for (char& ch : s)
    if (a.IsLower(static_cast<unsigned char>(ch))) ch = static_cast<char>(ch - 0x20);
}

void ToLower(std::string& s, Alphabet a) {
  for (char& ch : s)
    if (a.IsUpper(static_cast<unsigned char>(ch))) ch = static_cast<char>(ch + 0x20);
}

// The first letter of each word upper case: a word starts the text or
// follows a blank or a digit.
void Capitalize(std::string& s, Alphabet a) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool starts = i == 0 || s[i - 1] == ' ' || InRange(static_cast<unsigned char>(s[i - 1]), '0', '9');
    if (starts && a.IsLower(static_cast<unsigned char>(s[i]))) s[i] = static_cast<char>(s[i] - 0x20);
  }
}

void Flip(std::string& s, Alphabet a) {
  for (char& ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (a.IsLower(c)) {
      ch = static_cast<char>(c - 0x20);
    } else if (a.IsUpper(c)) {
      ch = static_cast<char>(c + 0x20);
    }
  }
}

// One case change over the letters of one alphabet; Proper is Lower, then
// Capitalize.
std::string ChangeCaseIn(uint8_t mode, std::string_view in, Alphabet a) {
  std::string s = Cut(std::string(in));
  // A mode that matches none of these tests leaves the text as it is, apart from the cut.
  if (mode == CaseUpper) ToUpper(s, a);
  if (mode == CaseLower || mode == CaseProper) ToLower(s, a);
  if (mode == CaseCapitalize || mode == CaseProper) Capitalize(s, a);
  if (mode == CaseFlip) Flip(s, a);
  return s;
}

// A number's text: its sign, its base and its digits.
struct NumberParts {
  bool Negative = false;
  bool Hex = false;  // written with a leading '$'
  std::string_view Digits;
};

// Blanks, sign and '$' are taken in that order, so "  -$1F" gives Negative, Hex and the digits
// "1F". Digits is a view into s, whose bytes must outlive the result. Trailing blanks stay in
// Digits, and DigitsValue then refuses the text.
NumberParts SplitNumber(std::string_view s) {
  NumberParts n;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    n.Negative = s.front() == '-';
    s.remove_prefix(1);
  }
  n.Hex = !s.empty() && s.front() == '$';
  if (n.Hex) s.remove_prefix(1);
  n.Digits = s;
  return n;
}

// The value of one digit in the number's base; -1 for a character that is none.
int DigitValue(unsigned char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The digits' value; none for no digits, a character that is no digit, or
// a value past 32 bits.
std::optional<uint64_t> DigitsValue(std::string_view digits, bool hex) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char ch : digits) {
    const int digit = DigitValue(static_cast<unsigned char>(ch), hex);
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
    // Testing after each digit keeps value within 32 bits before the next multiplication, so the
    // 64-bit sum cannot overflow however long the text is.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return value;
}

}  // namespace

std::string RepeatChar(uint8_t count, char ch) { return std::string(count, ch); }

std::string PadRight(std::string_view s, uint8_t width, char fill) {
  std::string r(s.substr(0, width));
  r.resize(width, fill);
  return r;
}

std::string PadLeft(std::string_view s, uint8_t width, char fill) {
  // A longer text keeps its first bytes. This must come first, since the unsigned width - s.size()
  // below would wrap.
  if (s.size() > width) return std::string(s.substr(0, width));
  return std::string(width - s.size(), fill) + std::string(s);
}

std::string CenterText(std::string_view s, uint8_t width, char fill) {
  std::string r(width, fill);
  // An odd spare cell goes to the right: "abc" in 6 gets one fill before it and two after. A
  // longer text keeps its middle: "abcdef" in 3 gives "bcd".
  if (width >= s.size()) {
    r.replace((width - s.size()) / 2, s.size(), s);
    return r;
  }
  return std::string(s.substr((s.size() - width) / 2, width));
}

std::string ChangeCase(uint8_t mode, std::string_view s) { return ChangeCaseIn(mode, s, {0x41, 0x5A}); }

std::string ChangeCaseHigh(uint8_t mode, std::string_view s) { return ChangeCaseIn(mode, s, {0x80, 0x9F}); }

std::string TrimLeft(std::string_view s, char ch) {
  while (!s.empty() && s.front() == ch) s.remove_prefix(1);
  return Cut(std::string(s));
}

std::string TrimRight(std::string_view s, char ch) {
  while (!s.empty() && s.back() == ch) s.remove_suffix(1);
  return Cut(std::string(s));
}

// The left trim also cuts to 255 bytes, so the right trim works on the end of the cut text.
std::string TrimBoth(std::string_view s, char ch) { return TrimRight(TrimLeft(s, ch), ch); }

std::string RemoveChar(std::string_view s, char ch) {
  std::string r;
  for (char c : s)
    if (c != ch) r += c;
  return Cut(r);
}

std::string CutBytesWithMark(std::string_view s, std::size_t room) {
  if (s.size() <= room) return std::string(s);
  // Without this, room - 1 below would wrap to a huge length.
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
  // The 1-based position of the last byte written. With pos 5, "xy" over "abc" gives 6, so dest
  // first grows with blanks and ends as "abc xy"; replace would throw on a start past the end. sub
  // must not view dest, whose bytes may move as it grows.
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
  // The search starts after the directory, so a dot in a directory's name does not count. The
  // first dot ends the name: "READ.ME.TXT" gives "READ" and ".ME.".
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
  return ext.empty() ? ext : ext.substr(1);
}

std::string IntToStr(int64_t n) { return std::to_string(n); }

std::string IntToStrSep(int64_t n) {
  std::string s = IntToStr(n);
  if (n >= -999 && n <= 999) return s;
  std::size_t first = s[0] == '-' ? 1 : 0;  // index of the first digit
  int digits = 0;
  // Going from right to left keeps the indexes still to be visited valid after an insertion.
  // -1234567 becomes -1234,567 and then -1,234,567; the test against first keeps a comma from
  // preceding the leading digit.
  for (std::size_t i = s.size(); i > first; --i) {
    ++digits;
    if (digits % 3 == 0 && i - 1 > first) s.insert(i - 1, 1, ',');
  }
  return s;
}

int32_t StrToInt(std::string_view s) {
  const NumberParts n = SplitNumber(s);
  const std::optional<uint64_t> value = DigitsValue(n.Digits, n.Hex);
  // Text that is no number gives 0, just as "0" does.
  if (!value) return 0;
  if (n.Hex) {  // a hexadecimal number is a 32-bit pattern
    const auto pattern = static_cast<uint32_t>(*value);
    // "$FFFFFFFF" gives -1, and so does "-$1", as the unsigned subtraction wraps within 32 bits.
    return static_cast<int32_t>(n.Negative ? 0u - pattern : pattern);
  }
  // The negative side reaches one further, to -2147483648. The sign is changed in 64 bits because
  // 2147483648 does not fit an int32_t.
  if (n.Negative) return *value > 2147483648ull ? 0 : static_cast<int32_t>(-static_cast<int64_t>(*value));
  return *value > 2147483647ull ? 0 : static_cast<int32_t>(*value);
}

std::string HexStr(uint32_t v) {
  // This also takes care of 0, which the zero stripping below would turn into an empty text.
  if (v < 16) return std::string("0") + HexDigits[v];
  std::string s;
  for (int shift = 28; shift >= 0; shift -= 4) s += HexDigits[(v >> shift) & 0xF];
  s.erase(0, s.find_first_not_of('0'));
  // Keeps whole bytes: 0xABC is stripped to "ABC" and comes out as "0ABC".
  if (s.size() % 2 == 1) s.insert(0, 1, '0');
  return s;
}

std::string HexPointer(FarPointer p) {
  return PadLeft(HexStr(p.Segment), 4, '0') + ":" + PadLeft(HexStr(p.Offset), 4, '0');
}

}  // namespace telvo
