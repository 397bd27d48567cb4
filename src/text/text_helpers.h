// Text helpers: the small pure routines that lay out every screen column and
// file name. Their edge behaviour (cut versus filled, which bytes change case,
// where separators go) is relied on by the layouts above them, so each one
// keeps the exact rule it documents. Texts are code-page-437 bytes of at most
// 255 characters; positions are 1-based with 0 meaning "none".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace telvo {

enum CaseMode : uint8_t {
  CaseUpper = 0,
  CaseLower = 1,
  CaseCapitalize = 2,
  CaseProper = 3,
  CaseFlip = 4,
};

// A segment and offset pair, the form in which failure addresses are shown.
struct FarPointer {
  uint16_t Segment = 0;
  uint16_t Offset = 0;
};

inline constexpr char HexDigits[] = "0123456789ABCDEF";
// The mark at the end of a text cut to its room (►): the list's long
// descriptions, the information panel's long names, a message box's long lines.
inline constexpr char MoreTextMark = '\x10';

std::string RepeatChar(uint8_t count, char ch);
std::string PadRight(std::string_view s, uint8_t width, char fill);
std::string PadLeft(std::string_view s, uint8_t width, char fill);
std::string CenterText(std::string_view s, uint8_t width, char fill);
std::string ChangeCase(uint8_t mode, std::string_view s);
std::string ChangeCaseHigh(uint8_t mode, std::string_view s);
std::string TrimLeft(std::string_view s, char ch);
std::string TrimRight(std::string_view s, char ch);
std::string TrimBoth(std::string_view s, char ch);
std::string RemoveChar(std::string_view s, char ch);
// Code-page bytes s as they are when they are at most room bytes; else the
// first room - 1 and the mark of more text (unicode.h's CutWithMark cuts
// UTF-8 text by columns).
std::string CutBytesWithMark(std::string_view s, std::size_t room);
uint8_t LastCharPos(char ch, std::string_view s);
// Copies sub over dest from 1-based pos; dest grows when sub runs past its end.
void OverwriteAt(uint8_t pos, std::string& dest, std::string_view sub);
std::string AddBackslash(std::string_view path);
std::string FileNameOnly(std::string_view path);
std::string FileExtOnly(std::string_view path);
// Numbers are 64-bit so that file sizes above 2 GiB show as they are.
std::string IntToStr(int64_t n);
std::string IntToStrSep(int64_t n);
int32_t StrToInt(std::string_view s);
std::string HexStr(uint32_t v);
std::string HexPointer(FarPointer p);

// The three pieces of a path: directory (with its last "\" or ":"), name, and
// extension (with its dot), each cut to 67, 8 and 4 characters.
struct PathPieces {
  std::string Dir;
  std::string Name;
  std::string Ext;
};
PathPieces SplitPath(std::string_view path);

}  // namespace telvo
