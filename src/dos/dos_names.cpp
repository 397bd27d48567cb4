/*
 * Tests names against the 8.3 form, upper-cases ASCII letters and derives hashed aliases. Results
 * depend on the arguments alone, so settling clashes is left to the caller, who asks for further
 * rounds. The validity tests accept either case.
 */
#include "dos/dos_names.h"

#include <cstdint>
#include <cstring>

namespace telvo {

bool IsShortNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the string's closing NUL, so zero has to be ruled out first.
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool IsValidShortName(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  // A dot needs something after it: "README." fails.
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  for (unsigned char c : base)
    if (!IsShortNameChar(c)) return false;
  for (unsigned char c : ext)
    if (!IsShortNameChar(c)) return false;  // a second dot fails here too
  return true;
}

bool KnownByDosName(std::string_view hostName, std::string_view dosName) {
  return IsValidShortName(hostName) && UpperAsciiEquals(hostName, dosName);
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 0x20);
  return out;
}

bool UpperAsciiEquals(std::string_view s, std::string_view upper) {
  if (s.size() != upper.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char ch = s[i];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 0x20);
    // A lower-case letter in upper can never match, since only s is converted.
    if (ch != upper[i]) return false;
  }
  return true;
}

std::string ShortAlias(std::string_view hostName, unsigned round) {
  // 64-bit FNV-1a over the exact bytes: cheap, stable across runs and builds.
  uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : hostName) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  // Round 0 skips this loop, leaving the hash of the name alone; round 256 takes two turns.
  for (unsigned r = round; r != 0; r >>= 8) {
    h ^= 0x100u | (r & 0xFFu);  // never a byte of a name
    h *= 1099511628211ULL;
  }
  static constexpr char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  char digits[6];
  for (char& d : digits) {
    d = Digits[h % 36];
    h /= 36;
  }
  std::string alias;
  unsigned char first = hostName.empty() ? '_' : static_cast<unsigned char>(hostName[0]);
  alias += (first != '.' && IsShortNameChar(first)) ? UpperAscii(std::string_view(hostName.data(), 1)) : "_";
  // One character, five digits, "~" and a digit make exactly eight, the longest base allowed.
  alias.append(digits, 5);
  alias += '~';
  alias += digits[5];
  std::size_t dot = hostName.rfind('.');
  // The last dot counts, so "a.tar.gz" keeps GZ, while ".txt" has its only dot in front and gets
  // no extension.
  if (dot != std::string_view::npos && dot > 0) {
    std::string_view ext = hostName.substr(dot + 1);
    bool ok = !ext.empty() && ext.size() <= 3;
    for (unsigned char c : ext) ok = ok && IsShortNameChar(c);
    if (ok) {
      alias += '.';
      alias += UpperAscii(ext);
    }
  }
  return alias;
}

}  // namespace telvo
