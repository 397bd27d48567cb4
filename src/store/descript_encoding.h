// How a description file's bytes are characters.
//
// TELVO keeps every description as bytes of the screen's code page
// (code_page.h: 437 unless another is chosen), one byte per character,
// because that is what the screen shows and the editor edits. The file
// itself is either 8-bit, in that code page (the DOS programs' files), or
// UTF-8 (the files of Linux file managers); "code page 437" below stands for
// the active code page:
//  - a file that starts with the UTF-8 byte-order mark is UTF-8, and is
//    written back with the mark;
//  - a file in which every byte above 0x7F belongs to a valid UTF-8 sequence,
//    with at least one such sequence, is UTF-8;
//  - any other file is code page 437;
//  - a new file, and one that holds no byte above 0x7F at all, follows the
//    user's locale: UTF-8 under a UTF-8 locale, else code page 437.
// In a UTF-8 file each character that code page 437 has stands for its byte
// (U+00A0, the no-break space, is 0xFF, the mark of a blank at the start of a
// 40-column line). A character that code page 437 lacks, and a byte that is
// no valid UTF-8, reads as the one substitute glyph; the line that holds it is
// written back unchanged as long as its description is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace telvo {

enum DescriptEncoding : uint8_t {
  EncodingCp437 = 0,  // 8-bit, in the active code page
  EncodingUtf8 = 1,
};

inline constexpr char Utf8ByteOrderMark[] = "\xEF\xBB\xBF";
// The glyph shown for a character that code page 437 lacks (a small square).
inline constexpr unsigned char SubstituteByte = 0xFE;

// How a description file is written back.
struct DescriptFormat {
  DescriptEncoding Encoding = EncodingCp437;
  bool ByteOrderMark = false;
  std::string LineEnd = "\r\n";
};

// The format of a file that does not exist yet.
DescriptFormat NewDescriptFormat();
// True when the locale of the environment (LC_ALL, LC_CTYPE, LANG, the
// first one set) names UTF-8 as its character set.
bool LocaleIsUtf8();

// Length of the valid UTF-8 sequence at the start of s (a multi-byte one:
// no overlong forms, no surrogates, nothing above U+10FFFF); 0 for none.
std::size_t Utf8SequenceLength(std::string_view s);
bool IsValidUtf8(std::string_view s);
// True when no byte of s is above 0x7F: the same characters in either encoding.
bool IsAscii(std::string_view s);

// What a file's lines say about its encoding. lines[0] loses the byte-order
// mark when it has one. Detection stops at nothing: every line counts.
struct DetectedEncoding {
  DescriptEncoding Encoding = EncodingCp437;
  bool ByteOrderMark = false;
  bool HighBytes = false;  // some byte above 0x7F: the content decided
};
DetectedEncoding DetectEncoding(std::vector<std::string>& lines);
// The same for a whole text, which keeps its mark (when it has one, the text
// proper starts 3 bytes on).
DetectedEncoding DetectTextEncoding(std::string_view text);

// The characters of a description that the code page lacks, each shown as
// the substitute glyph: where each stands in the text For, and its UTF-8
// bytes. They go wherever that text goes unchanged (the clipboard, another
// entry), so that a UTF-8 file gets them back.
struct LackingChars {
  std::string For;
  std::vector<std::pair<uint8_t, std::string>> Chars;
  bool Fit(std::string_view text) const { return !Chars.empty() && text == For; }
};

// File bytes to code-page-437 characters. substituted, when given, gets one
// flag per character of the result: true where the substitute glyph stands
// for a character that code page 437 lacks; lackingBytes, when given, the
// file's bytes of each such character in order.
std::string DecodeText(std::string_view bytes, DescriptEncoding encoding,
                       std::vector<bool>* substituted = nullptr,
                       std::vector<std::string>* lackingBytes = nullptr);
// Code-page-437 characters to file bytes. In UTF-8 every byte is written as
// the glyph TELVO shows for it (0x01 as U+263A, 0xFF as U+00A0), but 0x00
// stays NUL.
std::string EncodeText(std::string_view cp437, DescriptEncoding encoding);
// Bytes of one file made bytes of the other without a loss where that is
// possible: from code page 437 each byte above 0x7F becomes its character and
// the rest stay as they are (they mean the same in both); from UTF-8 each
// character code page 437 has becomes its byte, and the others '?'.
std::string Transcode(std::string_view bytes, DescriptEncoding from, DescriptEncoding to);

}  // namespace telvo
