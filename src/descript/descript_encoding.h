// How a description file's bytes are characters.
//
// Inside TELVO a description is UTF-8 text (description_layout.h). The file
// itself is either 8-bit, in the screen's code page (code_page.h: 437 unless
// another is chosen; the DOS programs' files), or UTF-8 (the files of Linux
// file managers); "the code page" below stands for the active one:
//  - a file that starts with the UTF-8 byte-order mark is UTF-8, and is
//    written back with the mark;
//  - a file in which every byte above 0x7F belongs to a valid UTF-8 sequence,
//    with at least one such sequence, is UTF-8;
//  - any other file is 8-bit;
//  - a new file, and one that holds no byte above 0x7F at all, follows the
//    user's locale: UTF-8 under a UTF-8 locale, else 8-bit.
// A UTF-8 file holds every character as it is. An 8-bit file's byte is the
// character the code page shows for it, and a character the code page lacks
// has no byte there: it is written as the code page's substitute (the byte
// that shows the small square), which the editor asks about first.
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

// A file's text as TELVO holds it: an 8-bit file's bytes each as the
// character the code page shows for it (0x00 as U+0000, so that it is
// written back as it was); a UTF-8 file's bytes as they are.
std::string TextFromFile(std::string_view bytes, DescriptEncoding encoding);
// The other way: in a UTF-8 file the text as it is; in an 8-bit file each
// character as its byte, and one the code page lacks as CodePageSubstitute.
std::string TextForFile(std::string_view text, DescriptEncoding encoding);
// The byte of the code page that shows one character (a grapheme cluster),
// or -1 when none does: the code page lacks it, or it is a letter with marks.
int CodePageByteOf(std::string_view cluster);
// What an 8-bit file holds in place of a character its code page lacks:
// the byte of the substitute glyph (U+25A0), '?' in a code page without it.
unsigned char CodePageSubstitute();
// The characters of text the code page lacks, each once, in their order.
std::vector<std::string> CharactersLacking(std::string_view text);
// Bytes of one file made bytes of the other without a loss where that is
// possible: from code page 437 each byte above 0x7F becomes its character and
// the rest stay as they are (they mean the same in both); from UTF-8 each
// character code page 437 has becomes its byte, and the others '?'.
std::string Transcode(std::string_view bytes, DescriptEncoding from, DescriptEncoding to);

}  // namespace telvo
