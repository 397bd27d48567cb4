/*
 * Two entry points, one that reads the attribute word and one that writes it, share ReadLayout,
 * which decides whether a value is a blob and where its parts lie. When it finds no blob, reading
 * tries the value as a hex string and writing produces one. Nothing is kept between calls, and
 * offsets count from the start of the value.
 */
#include "dos/dos_attrib.h"

#include <cstdio>

namespace telvo {
namespace {

std::optional<uint32_t> ParseHex(std::string_view s) {
  if (s.size() < 3 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return std::nullopt;
  uint32_t v = 0;
  std::size_t digits = 0;
  for (std::size_t i = 2; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    // Leading zeros count towards the eight digits, so v cannot overflow 32 bits.
    if (d < 0 || ++digits > 8) return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

uint32_t Le32(std::string_view b, std::size_t at) {
  uint32_t v = 0;
  // Goes from the highest byte down: 22 00 00 00 gives 0x22. The caller must have checked that
  // four bytes exist at that offset.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

uint16_t Le16(std::string_view b, std::size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::size_t Align(std::size_t at, std::size_t to) { return (at + to - 1) / to * to; }

// Where a blob's parts are: the record's start, its version, and the offset of
// the attribute word inside it.
struct BlobLayout {
  std::string_view Hex;
  uint16_t Version = 0;
  std::size_t Record = 0;
  std::size_t AttribAt = 0;
  bool HasValidFlags = false;
};

std::optional<BlobLayout> ReadLayout(std::string_view v) {
  std::size_t nul = v.find('\0');
  if (nul == std::string_view::npos || nul + 1 >= v.size()) return std::nullopt;
  BlobLayout l;
  l.Hex = v.substr(0, nul);
  // With an empty hex string the NUL is at 0, the version at 2, its repeat at 4 and the record at
  // 8, so version 3 has its attribute word at 12.
  std::size_t at = Align(nul + 1, 2);
  if (at + 4 > v.size()) return std::nullopt;
  l.Version = Le16(v, at);
  if (Le16(v, at + 2) != l.Version) return std::nullopt;
  l.Record = Align(at + 4, 4);
  switch (l.Version) {
    case 1:
      l.AttribAt = l.Record;
      break;
    case 2:
      l.AttribAt = l.Record + 4;
      break;
    case 3:
    case 4:
    case 5:
      l.AttribAt = l.Record + 4;
      l.HasValidFlags = true;
      break;
    default:
      return std::nullopt;
  }
  if (l.AttribAt + 4 > v.size()) return std::nullopt;
  return l;
}

}  // namespace

std::optional<uint32_t> ParseDosAttrib(std::string_view value) {
  if (auto l = ReadLayout(value)) {
    // When the flag bit is clear the word in the record does not count, and the hex string answers
    // instead; an empty one gives none.
    bool valid = !l->HasValidFlags || (Le32(value, l->Record) & 1) != 0;
    if (valid) return Le32(value, l->AttribAt);
    return ParseHex(l->Hex);
  }
  std::size_t nul = value.find('\0');
  if (nul != std::string_view::npos) {
    if (value.find_first_not_of('\0', nul) != std::string_view::npos) return std::nullopt;
    value = value.substr(0, nul);
  }
  return ParseHex(value);
}

std::string ComposeDosAttrib(std::string_view existing, uint32_t attr) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%x", attr);
  auto l = ReadLayout(existing);
  if (!l || (l->Version != 4 && l->Version != 5)) return hex;
  // Rebuild the head (its hex string may change length), keep the record.
  std::string head = l->Hex.empty() ? std::string() : std::string(hex);
  head += '\0';
  head.resize(Align(head.size(), 2), '\0');
  head += static_cast<char>(l->Version & 0xFF);
  head += static_cast<char>(l->Version >> 8);
  head += static_cast<char>(l->Version & 0xFF);
  head += static_cast<char>(l->Version >> 8);
  head.resize(Align(head.size(), 4), '\0');
  // The record can move: going from "0x2" to "0x22" shifts its start from 8 to 12. Patching
  // therefore uses the new head's size, and ReadLayout has already ensured that the eight bytes
  // touched exist.
  std::string out = head + std::string(existing.substr(l->Record));
  std::size_t rec = head.size();
  out[rec] = static_cast<char>(static_cast<unsigned char>(out[rec]) | 1);  // the attribute is valid
  for (int i = 0; i < 4; ++i)
    out[rec + 4 + static_cast<std::size_t>(i)] = static_cast<char>((attr >> (8 * i)) & 0xFF);
  return out;
}

}  // namespace telvo
