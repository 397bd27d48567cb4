#include "descript/descript_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "text/code_page.h"
#include "text/cp437.h"
#include "text/unicode.h"

namespace telvo {
namespace {

// The UTF-8 form of each byte of the active code page as a description
// writes it; made again when the code page changes.
const std::array<std::string, 256>& Utf8OfByte() {
  static uint16_t page = 0;
  static std::array<std::string, 256> table;
  if (page != ActiveCodePage()) {
    page = ActiveCodePage();
    const auto& glyphs = ScreenGlyphs();
    for (std::size_t b = 0; b < 256; ++b) {
      table[b].clear();
      AppendUtf8(table[b], b == 0 ? char32_t(0) : glyphs[b]);
    }
  }
  return table;
}

char32_t DecodeSequence(std::string_view s, std::size_t len) {
  auto u = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
  if (len == 2) return (u(0) & 0x1F) << 6 | (u(1) & 0x3F);
  if (len == 3) return (u(0) & 0x0F) << 12 | (u(1) & 0x3F) << 6 | (u(2) & 0x3F);
  return (u(0) & 0x07) << 18 | (u(1) & 0x3F) << 12 | (u(2) & 0x3F) << 6 | (u(3) & 0x3F);
}

}  // namespace

bool IsAscii(std::string_view s) {
  // Eight bytes at a time: a whole description file is looked at this way.
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080u) return false;
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

bool LocaleIsUtf8() {
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) {
      value = v;
      break;
    }
  }
  if (!value) return false;
  std::string lower;
  for (const char* p = value; *p; ++p) {
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != '-') lower += c;
  }
  return lower.find("utf8") != std::string::npos;
}

DescriptFormat NewDescriptFormat() {
  DescriptFormat f;
  f.Encoding = LocaleIsUtf8() ? EncodingUtf8 : EncodingCp437;
  return f;
}

std::size_t Utf8SequenceLength(std::string_view s) {
  if (s.empty()) return 0;
  auto u = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = u(0);
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < len || u(1) < lo || u(1) > hi) return 0;
  for (std::size_t i = 2; i < len; ++i)
    if (u(i) < 0x80 || u(i) > 0xBF) return 0;
  return len;
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = Utf8SequenceLength(s.substr(i));
    if (len == 0) return false;
    i += len;
  }
  return true;
}

DetectedEncoding DetectEncoding(std::vector<std::string>& lines) {
  DetectedEncoding d;
  if (!lines.empty() && lines[0].compare(0, 3, Utf8ByteOrderMark) == 0) {
    lines[0].erase(0, 3);
    d.ByteOrderMark = true;
  }
  bool valid = true;
  for (const std::string& line : lines) {
    if (IsAscii(line)) continue;
    d.HighBytes = true;
    if (!IsValidUtf8(line)) {
      valid = false;
      break;
    }
  }
  d.Encoding = d.ByteOrderMark || (d.HighBytes && valid) ? EncodingUtf8 : EncodingCp437;
  return d;
}

DetectedEncoding DetectTextEncoding(std::string_view text) {
  DetectedEncoding d;
  d.ByteOrderMark = text.compare(0, 3, Utf8ByteOrderMark) == 0;
  if (d.ByteOrderMark) text.remove_prefix(3);
  d.HighBytes = !IsAscii(text);
  // A UTF-8 sequence holds no line end: the whole text is valid UTF-8 when
  // each of its lines is.
  d.Encoding = d.ByteOrderMark || (d.HighBytes && IsValidUtf8(text)) ? EncodingUtf8 : EncodingCp437;
  return d;
}

std::string TextFromFile(std::string_view bytes, DescriptEncoding encoding) {
  if (encoding == EncodingUtf8) return std::string(bytes);
  // The control bytes too are the glyphs the PC shows for them.
  const auto printable = [](unsigned char c) { return c >= 0x20 && c < 0x7F; };
  if (std::all_of(bytes.begin(), bytes.end(), printable)) return std::string(bytes);
  const auto& table = Utf8OfByte();
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (unsigned char c : bytes) {
    if (printable(c)) {
      out += static_cast<char>(c);
    } else {
      out += table[c];
    }
  }
  return out;
}

int CodePageByteOf(std::string_view cluster) {
  std::size_t length = 0;
  char32_t c = DecodeScalar(cluster, length);
  if (length == 0) return -1;
  if (length != cluster.size()) {
    // A letter with marks is the code page's letter where it composes to one
    // (e and U+0301 as é, 0x82 in code page 437), as the screen shows it.
    const std::string composed = ComposedText(cluster);
    c = DecodeScalar(composed, length);
    if (length != composed.size()) return -1;
  }
  // A control character (from a UTF-8 file) is the byte of its own code.
  if (c < 0x20 || c == 0x7F) return static_cast<int>(c);
  // A byte that is no UTF-8 decodes as U+FFFD, which no code page has.
  return ByteOfGlyph(c);
}

unsigned char CodePageSubstitute() {
  const int b = ByteOfGlyph(SubstituteGlyph);
  return b < 0 ? '?' : static_cast<unsigned char>(b);
}

std::string TextForFile(std::string_view text, DescriptEncoding encoding) {
  if (encoding == EncodingUtf8 || IsAscii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = GraphemeLength(text.substr(i));
    const int b = CodePageByteOf(text.substr(i, n));
    out += static_cast<char>(b < 0 ? CodePageSubstitute() : b);
    i += n;
  }
  return out;
}

std::vector<std::string> CharactersLacking(std::string_view text) {
  std::vector<std::string> out;
  if (IsAscii(text)) return out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = GraphemeLength(text.substr(i));
    const std::string_view cluster = text.substr(i, n);
    if (CodePageByteOf(cluster) < 0 && std::find(out.begin(), out.end(), cluster) == out.end())
      out.emplace_back(cluster);
    i += n;
  }
  return out;
}

std::string Transcode(std::string_view bytes, DescriptEncoding from, DescriptEncoding to) {
  if (from == to || IsAscii(bytes)) return std::string(bytes);
  if (from == EncodingCp437) {
    const auto& table = Utf8OfByte();
    std::string out;
    for (unsigned char c : bytes) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        out += table[c];
      }
    }
    return out;
  }
  // Character by character, so that one the code page lacks is one '?'.
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const std::size_t len = c < 0x80 ? 0 : Utf8SequenceLength(bytes.substr(i));
    const int byte = c < 0x80 ? c : len ? ByteOfGlyph(DecodeSequence(bytes.substr(i), len)) : -1;
    out += static_cast<char>(byte < 0 ? '?' : byte);
    i += len ? len : 1;
  }
  return out;
}

}  // namespace telvo
