// The text helpers lay out every column of the screen, so these tests pin the
// edges: cut versus filled, which bytes change case, where separators go.
#include "text/text_helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "text/bounded_text.h"
#include "text/short_text.h"

namespace telvo {
namespace {

// The call is held as a closure, so helpers with different parameters share one table and each
// runs inside the loop, after its name is on the trace.
struct TextCase {
  const char* name;
  std::function<std::string()> run;
  std::string expected;
};

// Where a width leaves an odd number of cells, CenterText puts the smaller half on the left: "abc"
// in 6 has 3 spare, 1 before and 2 after. Cutting splits the same way: "abcdefg" in 4 loses 1 byte
// on the left and 2 on the right, giving "bcde". Separators are counted from the digits alone, so
// -100000 gives "-100,000" with no comma after the sign. ChangeCaseHigh moves A0..BF down by 20
// hex to 80..9F, and leaves C0 and the ASCII z as they were.
TEST(TextHelpers, Edges) {
  // One case a line, each named, however long: a failure names its line.
  // clang-format off
  const TextCase cases[] = {
      {"RepeatChar 0", [] { return RepeatChar(0, 'x'); }, ""},
      {"RepeatChar 3", [] { return RepeatChar(3, '-'); }, "---"},
      {"PadRight cuts", [] { return PadRight("abcdef", 4, ' '); }, "abcd"},
      {"PadRight fills", [] { return PadRight("ab", 4, '.'); }, "ab.."},
      {"PadRight width 0", [] { return PadRight("ab", 0, ' '); }, ""},
      {"PadLeft cuts on the right", [] { return PadLeft("abcdef", 4, '0'); }, "abcd"},
      {"PadLeft fills", [] { return PadLeft("F", 4, '0'); }, "000F"},
      {"PadLeft width 0", [] { return PadLeft("ab", 0, '0'); }, ""},
      {"CenterText small half left", [] { return CenterText("abc", 6, '*'); }, "*abc**"},
      {"CenterText two in five", [] { return CenterText("ab", 5, '*'); }, "*ab**"},
      {"CenterText cuts", [] { return CenterText("abcdefg", 4, '*'); }, "bcde"},
      {"Capitalize after digit and blank", [] { return ChangeCase(CaseCapitalize, "2nd file.txt"); }, "2Nd File.txt"},
      {"Proper", [] { return ChangeCase(CaseProper, "HELLO wORLD"); }, "Hello World"},
      {"Flip", [] { return ChangeCase(CaseFlip, "aBc"); }, "AbC"},
      {"Lower", [] { return ChangeCase(CaseLower, "ABC def"); }, "abc def"},
      {"Unknown mode unchanged", [] { return ChangeCase(9, "aB"); }, "aB"},
      {"Accents untouched", [] { return ChangeCase(CaseUpper, "\x81\x82\xA4"); }, "\x81\x82\xA4"},
      {"High upper", [] { return ChangeCaseHigh(CaseUpper, "\xA0\xBF\xC0z"); }, "\x80\x9F\xC0z"},
      {"High lower", [] { return ChangeCaseHigh(CaseLower, "\x9F"); }, "\xBF"},
      {"TrimBoth all blanks", [] { return TrimBoth("   ", ' '); }, ""},
      {"TrimLeft only given char", [] { return TrimLeft("  a ", ' '); }, "a "},
      {"TrimRight", [] { return TrimRight(" a  ", ' '); }, " a"},
      {"RemoveChar adjacent", [] { return RemoveChar("~A~~B~", '~'); }, "AB"},
      {"AddBackslash root", [] { return AddBackslash("C:\\"); }, "C:\\"},
      {"AddBackslash empty", [] { return AddBackslash(""); }, "\\"},
      {"AddBackslash dir", [] { return AddBackslash("C:\\DIR"); }, "C:\\DIR\\"},
      {"FileExtOnly none", [] { return FileExtOnly("README"); }, ""},
      {"FileExtOnly first dot", [] { return FileExtOnly("A.TAR.GZ"); }, "TAR"},
      {"FileNameOnly cut", [] { return FileNameOnly("C:\\X\\LONGFILENAME.TXT"); }, "LONGFILE"},
      {"FileNameOnly after colon", [] { return FileNameOnly("C:NAME.EXT"); }, "NAME"},
      {"IntToStr negative", [] { return IntToStr(-42); }, "-42"},
      {"IntToStrSep -999", [] { return IntToStrSep(-999); }, "-999"},
      {"IntToStrSep -1000", [] { return IntToStrSep(-1000); }, "-1,000"},
      {"IntToStrSep 100000", [] { return IntToStrSep(100000); }, "100,000"},
      {"IntToStrSep seven digits", [] { return IntToStrSep(1234567); }, "1,234,567"},
      {"IntToStrSep -100000", [] { return IntToStrSep(-100000); }, "-100,000"},
      {"IntToStrSep most negative", [] { return IntToStrSep(-2147483648LL); }, "-2,147,483,648"},
      {"IntToStrSep 3 GiB", [] { return IntToStrSep(3221225472LL); }, "3,221,225,472"},
      {"HexStr 0", [] { return HexStr(0); }, "00"},
      {"HexStr 16", [] { return HexStr(16); }, "10"},
      {"HexStr FF", [] { return HexStr(0xFF); }, "FF"},
      {"HexStr 100", [] { return HexStr(0x100); }, "0100"},
      {"HexStr ABC", [] { return HexStr(0xABC); }, "0ABC"},
      {"HexPointer", [] { return HexPointer({0, 0x1F}); }, "0000:001F"},
      {"HexPointer both", [] { return HexPointer({0xA3F, 0x12}); }, "0A3F:0012"},
  };
  // clang-format on
  for (const TextCase& c : cases) {
    // The closure says nothing about itself, so the trace is what ties a failure in the shared
    // check below to its row.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(), c.expected);
  }
}

// Positions count from 1. In "<SUB-DIR>" position 2 is the S, so "UP-" replaces S, U and B and the
// length stays 9.
TEST(TextHelpers, OverwriteAtKeepsOrGrowsLength) {
  std::string s = "<SUB-DIR>";
  OverwriteAt(2, s, "UP-");
  EXPECT_EQ(s, "<UP--DIR>");
  std::string t = "abc";
  // Text running past the end lengthens the string: X replaces the c at position 3, then Y and Z
  // are appended, taking the length from 3 to 5.
  OverwriteAt(3, t, "XYZ");
  EXPECT_EQ(t, "abXYZ");
}

TEST(TextHelpers, LastCharPos) {
  // The result counts from 1, which leaves 0 free to mean not found. The second backslash is the
  // seventh character.
  EXPECT_EQ(LastCharPos('\\', "C:\\DIR\\SUB"), 7);
  EXPECT_EQ(LastCharPos('\\', ""), 0);
  // Trying the other 255 byte values covers those that are negative where char is signed, and 0,
  // which must not match the literal's terminator.
  for (int ch = 0; ch < 256; ++ch) {
    if (ch != 'a') {
      EXPECT_EQ(LastCharPos(static_cast<char>(ch), "aaa"), 0) << ch;
    }
  }
}

// Leading blanks are skipped, but a trailing blank or stray letter makes the whole text invalid.
// Failure gives 0, the same as a real zero, so a caller cannot tell the two apart. Decimal input
// must fit a signed 32-bit value, while hexadecimal is taken as a 32-bit pattern: $FFFFFFFF gives
// -1 and the ninth digit in $100000000 makes it fail.
TEST(TextHelpers, StrToInt) {
  const struct {
    const char* in;
    int32_t out;
  } cases[] = {
      {"", 0},           {"  42", 42},
      {"42 ", 0},        {"$1F", 31},
      {"$1f", 31},       {"-7", -7},
      {"+7", 7},         {"2147483647", 2147483647},
      {"2147483648", 0}, {"-2147483648", INT32_MIN},
      {"$FFFFFFFF", -1}, {"$100000000", 0},
      {"-", 0},          {"$", 0},
      {"12a", 0},        {"-$10", -16},
  };
  // The quotes in the message make leading and trailing blanks in a failing input visible.
  for (const auto& c : cases) EXPECT_EQ(StrToInt(c.in), c.out) << '"' << c.in << '"';
}

// The template argument is the capacity in characters: 12 of the 16 are kept. The second
// assignment is shorter than the first, so a size of 3 shows that nothing of the old text remains.
TEST(BoundedText, AssignmentCuts) {
  BoundedText<12> name = "LONGFILENAME.TXT";
  EXPECT_EQ(name.str(), "LONGFILENAME");
  name = std::string(3, 'x');
  EXPECT_EQ(name.size(), 3u);
}

// BoundedText serves as the reference here, so a change to how it cuts must be made in both types.
// The inputs are 0, 5, 12 and 16 characters long, which lie below, exactly at and above the
// capacity.
TEST(ShortText, AssignmentCutsAsBoundedTextDoes) {
  for (const char* s : {"", "A.TXT", "LONGFILE.TXT", "LONGFILENAME.TXT"}) {
    SCOPED_TRACE(s);
    const BoundedText<12> bounded = s;
    ShortText<12> name = s;
    EXPECT_EQ(name.view(), bounded.str());
    // Adding four characters takes the 12-character name over the limit, and assigns to an object
    // that already holds text. The source is a temporary that is gone by the next line, so name
    // must hold its own characters.
    name = std::string(s) + "more";
    EXPECT_EQ(name.view(), std::string_view(BoundedText<12>(std::string(s) + "more")));
  }
}

}  // namespace
}  // namespace telvo
