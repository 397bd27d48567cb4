// The pieces of a description line and of a file's encoding, without the
// disk: which bytes make a file UTF-8, that every code-page-437 character
// survives a trip through UTF-8, how a line splits into name, description
// and other programs' data, and which name a new line gets.
#include <gtest/gtest.h>

#include <algorithm>

#include "screen/text/code_page.h"
#include "screen/text/cp437.h"
#include "store/descript_encoding.h"
#include "store/descript_line.h"

namespace telvo {
namespace {

// The lines of a file are judged together: one sequence that is not valid UTF-8 makes the whole
// file code page 437, even when another line holds a well-formed \xC3\xA9. A byte order mark
// overrides that, so the first case stays UTF-8 despite its 0xFF.
TEST(DescriptEncodingTest, WhichFilesAreUtf8) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    DescriptEncoding encoding;
    bool mark;
    bool highBytes;
  } cases[] = {
      {"the mark alone decides", {"\xEF\xBB\xBFREADME.TXT x", "B \xFF"}, EncodingUtf8, true, true},
      {"valid sequences", {"A caf\xC3\xA9", "B \xE2\x80\x94 \xF0\x9F\x98\x80"}, EncodingUtf8, false, true},
      {"a 0xFF mark is code page 437",
       {"A caf\xC3\xA9",
        "B \xFF"
        "x"},
       EncodingCp437,
       false,
       true},
      {"code page 437 letters", {"A caf\x82"}, EncodingCp437, false, true},
      {"overlong form", {"A \xC0\xAF"}, EncodingCp437, false, true},
      {"surrogate", {"A \xED\xA0\x80"}, EncodingCp437, false, true},
      {"above U+10FFFF", {"A \xF4\x90\x80\x80"}, EncodingCp437, false, true},
      {"sequence cut by the line end", {"A \xE2\x80", "\x94"}, EncodingCp437, false, true},
      {"ASCII only: nothing decides", {"A plain", "B text"}, EncodingCp437, false, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // DetectEncoding works on these lines themselves and takes the mark off the first, so the
    // second is copied beforehand to show that it comes back untouched.
    std::string second = c.lines.size() > 1 ? c.lines[1] : "";
    DetectedEncoding d = DetectEncoding(c.lines);
    EXPECT_EQ(d.Encoding, c.encoding);
    EXPECT_EQ(d.ByteOrderMark, c.mark);
    EXPECT_EQ(d.HighBytes, c.highBytes);
    EXPECT_NE(c.lines[0].rfind("\xEF\xBB\xBF", 0), 0u) << "the mark is no part of the first line";
    if (c.lines.size() > 1) {
      EXPECT_EQ(c.lines[1], second);
    }
  }
}

TEST(DescriptEncodingTest, EveryCodePageCharacterSurvivesUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = EncodeText(all, EncodingUtf8);
  EXPECT_TRUE(IsValidUtf8(utf8));
  std::vector<bool> lacking;
  // Control bytes make the trip too: EncodeText gives them glyphs, such as U+2666 for 0x04, and
  // DecodeText must bring the glyph back to its byte.
  EXPECT_EQ(DecodeText(utf8, EncodingUtf8, &lacking), all);
  EXPECT_EQ(std::count(lacking.begin(), lacking.end(), true), 0);
  // Written as the glyphs TELVO shows, so that another program shows the same.
  EXPECT_EQ(EncodeText("\x01\x04\x7F\x82\xFF", EncodingUtf8),
            "\xE2\x98\xBA\xE2\x99\xA6\xE2\x8C\x82\xC3\xA9\xC2\xA0");
  // A code-page-437 file's bytes moved into UTF-8 read back as they were.
  std::string high = all.substr(0x80);
  EXPECT_EQ(DecodeText(Transcode(high, EncodingCp437, EncodingUtf8), EncodingUtf8), high);
  // Transcode leaves 0x04 as it is, where EncodeText makes it a glyph; that byte opens other
  // programs' data on a line. The literal is split after \x04 because the hex escape would
  // otherwise swallow the d and a of "data".
  EXPECT_EQ(Transcode("A\x04"
                      "data\x82",
                      EncodingCp437, EncodingUtf8),
            "A\x04"
            "data\xC3\xA9")
      << "bytes below 0x80 mean the same in both";
}

// Under code page 866 the bytes of an 8-bit file are Cyrillic, a UTF-8
// file's Cyrillic letters are those bytes, and every byte still survives a
// trip through UTF-8; the frames' bytes show as in code page 437.
TEST(DescriptEncodingTest, CodePage866IsCyrillic) {
  // A failed ASSERT returns from the test at once, and this destructor still puts the default page
  // back. Without it later tests in the process would run under code page 866.
  struct Back {
    ~Back() { SelectCodePage(DefaultCodePage); }
  } back;
  ASSERT_FALSE(SelectCodePage(850)) << "no table, no change";
  EXPECT_EQ(ActiveCodePage(), 437);
  ASSERT_TRUE(SelectCodePage(866));
  EXPECT_EQ(ActiveCodePage(), 866);
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
  const std::string privet866 = "\x8F\xE0\xA8\xA2\xA5\xE2";
  std::vector<bool> lacking;
  EXPECT_EQ(DecodeText(privet + " \xD0\x81\xD1\x91 \xE2\x84\x96", EncodingUtf8, &lacking),
            privet866 + " \xF0\xF1 \xFC");  // Ёё №
  EXPECT_EQ(std::count(lacking.begin(), lacking.end(), true), 0);
  EXPECT_EQ(EncodeText(privet866, EncodingUtf8), privet);
  // EncodingCp437 stands for the selected 8-bit page, not for page 437 itself: with 866 active,
  // 0x82 becomes U+0412 and not U+00E9.
  EXPECT_EQ(Transcode("\x82", EncodingCp437, EncodingUtf8), "\xD0\x92") << "0x82 is В, not é";
  EXPECT_EQ(DecodeText("caf\xC3\xA9", EncodingUtf8),
            "caf" + std::string(1, static_cast<char>(SubstituteByte)));
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(DecodeText(EncodeText(all, EncodingUtf8), EncodingUtf8), all);
  for (int b = 0; b < 256; ++b) {
    // The ranges give 184 candidates: 128 below 0x80, 48 for shades and frames, and 8 from 0xF8
    // up. The next line takes out 0xFC and 0xFD, where the pages differ (0xFC is № in 866, as
    // decoded above), so 182 are compared.
    const bool sameAs437 = b < 0x80 || (b >= 0xB0 && b <= 0xDF) || b >= 0xF8;
    if (sameAs437 && b != 0xFC && b != 0xFD) {
      EXPECT_EQ(ScreenGlyphs()[static_cast<std::size_t>(b)], Cp437ToUnicode[static_cast<std::size_t>(b)])
          << b;
    }
  }
  // The lookup gives -1 for a character the selected page lacks. The same two characters are asked
  // for again after the switch to 437 and must swap results, so the lookup has to follow the page
  // and not keep an earlier table.
  EXPECT_EQ(ByteOfGlyph(U'\u0436'), 0xA6);  // ж
  EXPECT_EQ(ByteOfGlyph(U'\u00E9'), -1);
  ASSERT_TRUE(SelectCodePage(437));
  EXPECT_EQ(ByteOfGlyph(U'\u00E9'), 0x82);
  EXPECT_EQ(ByteOfGlyph(U'\u0436'), -1);
}

TEST(DescriptEncodingTest, CharactersCodePage437LacksShowAsOneGlyph) {
  const std::string sub(1, static_cast<char>(SubstituteByte));
  struct Case {
    const char* what;
    std::string bytes;
    std::string shown;
    // One flag per shown character, not per byte: the euro case has five bytes but three flags,
    // since the three bytes of the sign become one substitute.
    std::vector<bool> lacking;
  } cases[] = {
      {"euro sign", "5 \xE2\x82\xAC", "5 " + sub, {false, false, true}},
      {"emoji", "\xF0\x9F\x98\x80!", sub + "!", {true, false}},
      {"a byte that is no UTF-8",
       "a\xFF"
       "b",
       "a" + sub + "b",
       {false, true, false}},
      {"no-break space is 0xFF", "\xC2\xA0x", "\xFFx", {false, false}},
      {"the glyph's own character is no substitute", "\xE2\x96\xA0", sub, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<bool> lacking;
    EXPECT_EQ(DecodeText(c.bytes, EncodingUtf8, &lacking), c.shown);
    // The flags carry what the text alone cannot: U+25A0 is the substitute's own glyph, so it
    // decodes to the same byte as a lacking character, but with its flag false.
    EXPECT_EQ(lacking, c.lacking);
  }
}

// The first variable that is not empty decides, in the order LC_ALL, LC_CTYPE, LANG. With LC_ALL
// at "C" a UTF-8 LANG counts for nothing, and with all three empty the result is code page 437.
TEST(DescriptEncodingTest, NewFilesFollowTheLocale) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    DescriptEncoding encoding;
  } cases[] = {
      {"", "", "C.UTF-8", EncodingUtf8},
      {"", "", "de_DE.utf8", EncodingUtf8},
      {"C", "", "en_US.UTF-8", EncodingCp437},
      {"", "en_US.ISO-8859-1", "en_US.UTF-8", EncodingCp437},
      {"", "", "", EncodingCp437},
      {"POSIX", "", "", EncodingCp437},
  };
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    // Unset and empty are kept apart, so that the end of the test can unset what was not there.
    // The value is copied because the setenv calls below may invalidate the pointer.
    const char* v = getenv(names[i]);
    had[i] = v != nullptr;
    saved[i] = v ? v : "";
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcCtype + "|" + c.lang);
    const char* values[] = {c.lcAll, c.lcCtype, c.lang};
    for (int i = 0; i < 3; ++i) setenv(names[i], values[i], 1);
    DescriptFormat f = NewDescriptFormat();
    EXPECT_EQ(f.Encoding, c.encoding);
    EXPECT_FALSE(f.ByteOrderMark);
    EXPECT_EQ(f.LineEnd, "\r\n");
  }
  for (int i = 0; i < 3; ++i) {
    if (had[i]) {
      setenv(names[i], saved[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

TEST(DescriptLineTest, NamesDescriptionsAndOtherProgramsData) {
  const std::string sub(1, static_cast<char>(SubstituteByte));
  struct Case {
    const char* what;
    std::string raw;
    DescriptEncoding encoding;
    DescriptLineKind kind;
    // The name keeps the bytes of the file, less any enclosing quotes, while the text is turned
    // into the 8-bit page: the last UTF-8 case has C3 A9 in its name and 0x82 in its text.
    std::string name;
    bool quoted;
    // Lines of 40 columns laid end to end. In UTF-8 a U+00A0 after some text fills up its line:
    // "line one" has 8 characters and gets 32 blanks. At the start of a line that no break opened
    // it is a blank instead, and right after a break it ends an empty line.
    std::string text;
    // Starts at the blanks before 0x04 and runs to the end of the line, a trailing blank included.
    // It stays empty when no description stands before the data.
    std::string tail;
    int substitutes;
  } cases[] = {
      {"bare", "README.TXT  Read me", EncodingCp437, LineNamed, "README.TXT", false, "Read me", "", 0},
      {"quoted with blanks", "\"Long File Name.txt\" quoted long name", EncodingCp437, LineNamed,
       "Long File Name.txt", true, "quoted long name", "", 0},
      {"quoted, blanks around", "  \"a b\"   x  ", EncodingCp437, LineNamed, "a b", true, "x", "", 0},
      {"unclosed quote is a bare name", "\"a b x", EncodingCp437, LineNamed, "\"a", false, "b x", "", 0},
      {"quote not followed by a blank", "\"a\"b c", EncodingCp437, LineNamed, "\"a\"b", false, "c", "", 0},
      {"empty quotes", "\"\" x", EncodingCp437, LineNamed, "\"\"", false, "x", "", 0},
      {"quoted name alone", "\"a b\"", EncodingCp437, LineNameOnly, "a b", true, "", "", 0},
      {"other programs' data",
       "B.TXT plain\x04"
       "DATA",
       EncodingCp437, LineNamed, "B.TXT", false, "plain",
       "\x04"
       "DATA",
       0},
      {"blanks before the data go with it",
       "B.TXT plain  \x04\xC2"
       "x ",
       EncodingCp437, LineNamed, "B.TXT", false, "plain",
       "  \x04\xC2"
       "x ",
       0},
      {"data without a description attaches nothing",
       "B.TXT \x04"
       "DATA",
       EncodingCp437, LineNameOnly, "B.TXT", false, "", "", 0},
      {"no-break space in UTF-8 marks a first-column blank and breaks a line elsewhere",
       "A \xC2\xA0"
       "x\xC2\xA0y",
       EncodingUtf8, LineNamed, "A", false, " x" + std::string(38, ' ') + "y", "", 0},
      {"... the same bytes in code page 437",
       "A \xFF"
       "x\xFFy",
       EncodingCp437, LineNamed, "A", false, " x\xFFy", "", 0},
      {"Double Commander's comment lines, a lacking character moved with its line",
       "multi.txt line one\xC2\xA0line \xE2\x82\xAC\xC2\xA0"
       "three",
       EncodingUtf8, LineNamed, "multi.txt", false,
       "line one" + std::string(32, ' ') + "line " + sub + std::string(34, ' ') + "three", "", 1},
      {"an empty line and a leading blank as Double Commander 1.0.10 writes them",
       "A line one\xC2\xA0line two\xC2\xA0\xC2\xA0 four blank first", EncodingUtf8, LineNamed, "A", false,
       "line one" + std::string(32, ' ') + "line two" + std::string(32, ' ') + std::string(40, ' ') +
           " four blank first",
       "", 0},
      {"after a full line U+00A0 first on a line is the blank there",
       "A " + std::string(40, 'x') +
           "\xC2\xA0\xC2\xA0"
           "three",
       EncodingUtf8, LineNamed, "A", false, std::string(40, 'x') + std::string(40, ' ') + "three", "", 0},
      {"a line of 40 then U+00A0: the next line starts with a blank",
       "A " + std::string(40, 'x') + "\xC2\xA0y", EncodingUtf8, LineNamed, "A", false,
       std::string(40, 'x') + " y", "", 0},
      {"more than six lines: the first six, the rest past 240",
       "A 1\xC2\xA0"
       "2\xC2\xA0"
       "3\xC2\xA0"
       "4\xC2\xA0"
       "5\xC2\xA0"
       "6\xC2\xA0"
       "7",
       EncodingUtf8, LineNamed, "A", false,
       "1" + std::string(39, ' ') + "2" + std::string(39, ' ') + "3" + std::string(39, ' ') + "4" +
           std::string(39, ' ') + "5" + std::string(39, ' ') + "6",
       "", 0},
      {"UTF-8 name and lacking characters", "caf\xC3\xA9.txt Caf\xC3\xA9 \xE2\x80\x94 ok", EncodingUtf8,
       LineNamed, "caf\xC3\xA9.txt", false, "Caf\x82 " + sub + " ok", "", 1},
      {"comment", ";x y", EncodingCp437, LineComment, "", false, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DescriptLine l = ParseDescriptLine(c.raw, c.encoding);
    EXPECT_EQ(l.Kind, c.kind);
    EXPECT_EQ(l.Name, c.name);
    EXPECT_EQ(l.Quoted, c.quoted);
    EXPECT_EQ(l.Text, c.text);
    EXPECT_EQ(l.Tail, c.tail);
    EXPECT_EQ(l.Substitutes, c.substitutes);
  }
}

// Only 255 characters of a line count, but a long name takes no room from
// its description; in UTF-8 they are characters, not bytes. A line whose
// description goes on past what TELVO keeps says so.
TEST(DescriptLineTest, TheLineWindow) {
  const std::string longName(40, 'n');
  struct Case {
    const char* what;
    std::string raw;
    DescriptEncoding encoding;
    // The room is 255 less the name, counted as at most 12, and less the blanks after it; the
    // result is held to 240. The 40-character name with 10 blanks leaves 255 - 12 - 10 = 233, with
    // one blank 242, cut to 240. Six broken lines give 5 * 40 + 1 = 201.
    std::size_t textSize;
    // Blanks after the kept text do not count. 238 x's and two blanks fill the 240, and the y's
    // behind them make this true; three blanks behind 240 x's do not, nor does a lone x beyond
    // column 255.
    bool cut;
  } cases[] = {
      {"8.3 name: the description ends at column 255", "A.TXT " + std::string(300, 'x'), EncodingCp437, 240,
       true},
      {"240 characters and blanks", "A.TXT " + std::string(240, 'x') + "   ", EncodingCp437, 240, false},
      {"another program's line past 240", "L.TXT " + std::string(238, 'x') + "  " + std::string(60, 'y'),
       EncodingCp437, 240, true},
      {"blanks past column 255 leave nothing", "A.TXT" + std::string(260, ' ') + "x", EncodingCp437, 0,
       false},
      {"long name keeps the room of a 12-character one", longName + " " + std::string(242, 'x'),
       EncodingCp437, 240, true},
      {"long name, the window after 12 characters", longName + std::string(10, ' ') + std::string(300, 'x'),
       EncodingCp437, 233, true},
      {"long name, blanks as after a 12-character one", longName + std::string(250, ' ') + "xyz",
       EncodingCp437, 0, false},
      {"UTF-8 counts characters",
       "A " +
           [] {
             std::string s;
             // Two bytes for each of the 300 characters. A window counted in bytes would have 253
             // left after "A " and end after 126 characters, not 240.
             for (int i = 0; i < 300; ++i) s += "\xC3\xA9";
             return s;
           }(),
       EncodingUtf8, 240, true},
      {"other programs' data is no description", "A.TXT short \x04" + std::string(300, 'z'), EncodingCp437, 5,
       false},
      {"six lines broken by U+00A0 are all there is",
       "A 1\xC2\xA0"
       "2\xC2\xA0"
       "3\xC2\xA0"
       "4\xC2\xA0"
       "5\xC2\xA0"
       "6",
       EncodingUtf8, 201, false},
      {"a seventh line goes on past what TELVO keeps",
       "A 1\xC2\xA0"
       "2\xC2\xA0"
       "3\xC2\xA0"
       "4\xC2\xA0"
       "5\xC2\xA0"
       "6\xC2\xA0"
       "7",
       EncodingUtf8, 201, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DescriptLine l = ParseDescriptLine(c.raw, c.encoding);
    EXPECT_EQ(l.Text.size(), c.textSize);
    EXPECT_EQ(l.Cut, c.cut);
  }
}

TEST(DescriptLineTest, DescriptionsAsWritten) {
  struct Case {
    const char* what;
    // Bytes of the 8-bit page in lines of 40 columns, a short line filled with blanks: "Line1" and
    // 35 blanks make one line, so "line2" begins at the first column of the next.
    std::string description;
    DescriptEncoding encoding;
    // In code page 437 CR, LF, 0x1A and 0x04 become blanks, since they would break the line, end
    // the file or start other programs' data. In UTF-8 their glyphs are multi-byte characters that
    // do none of this, so they can be kept.
    std::string written;
  } cases[] = {
      {"first-column blanks as 0xFF", " a" + std::string(38, 'x') + " b", EncodingCp437,
       "\xFF"
       "a" +
           std::string(38, 'x') +
           "\xFF"
           "b"},
      {"... as U+00A0 in UTF-8", " a", EncodingUtf8,
       "\xC2\xA0"
       "a"},
      {"line breaks and end of file as blanks",
       "a\rb\nc\x1A"
       "d",
       EncodingCp437, "a b c d"},
      {"... as the glyphs shown in UTF-8",
       "a\rb\nc\x1A"
       "d",
       EncodingUtf8,
       "a\xE2\x99\xAA"
       "b\xE2\x97\x99"
       "c\xE2\x86\x92"
       "d"},
      {"0xFF inside a line: itself in code page 437",
       "a\xFF"
       "b",
       EncodingCp437,
       "a\xFF"
       "b"},
      {"... a blank in UTF-8, where U+00A0 breaks lines",
       "a\xFF"
       "b",
       EncodingUtf8, "a b"},
      {"a short line followed by another ends in U+00A0 in UTF-8", "Line1" + std::string(35, ' ') + "line2",
       EncodingUtf8,
       "Line1\xC2\xA0"
       "line2"},
      {"... and keeps its blanks in code page 437", "Line1" + std::string(35, ' ') + "line2", EncodingCp437,
       "Line1" + std::string(35, ' ') + "line2"},
      {"a full line runs on; an empty line after it is the mark and a break; blanks after a break",
       std::string(40, 'x') + std::string(40, ' ') + "  y" + std::string(37, ' ') + " z", EncodingUtf8,
       std::string(40, 'x') + "\xC2\xA0\xC2\xA0  y\xC2\xA0 z"},
      {"Double Commander's own bytes for an empty line and a leading blank",
       "line one" + std::string(32, ' ') + "line two" + std::string(32, ' ') + std::string(40, ' ') +
           " four blank first",
       EncodingUtf8, "line one\xC2\xA0line two\xC2\xA0\xC2\xA0 four blank first"},
      {"0x04 would hide the rest: a blank",
       "a\x04"
       "b",
       EncodingCp437, "a b"},
      {"... its glyph in UTF-8",
       "a\x04"
       "b",
       EncodingUtf8,
       "a\xE2\x99\xA6"
       "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string written = EncodeDescription(c.description, c.encoding);
    EXPECT_EQ(written, c.written);
    // The parser expects a whole line, hence the name and blank in front. A leading blank of the
    // description must have been written as 0xFF or U+00A0, or it would be lost in the gap after
    // the name.
    const DescriptLine back = ParseDescriptLine("A " + written, c.encoding);
    EXPECT_EQ(back.Tail, "") << "no other programs' data";
    // The comparison is with AsStored and not with the description itself, since some bytes do not
    // survive: in code page 437 the CR and LF between letters come back as blanks.
    EXPECT_EQ(back.Text, AsStored(c.description, c.encoding)) << "reads back as the editor shows it";
  }
}

// The host name is preferred, bare if possible, in quotes when a blank or a leading semicolon
// needs them. A name that needs quotes and holds one itself falls back to the DOS name, while a
// quote inside a bare name stays.
TEST(DescriptLineTest, TheNameOfANewLine) {
  struct Case {
    const char* what;
    std::string dos, host;
    // In a UTF-8 file a host name that is not valid UTF-8 gives way to the DOS name: in a file
    // without a mark its bytes would make DetectEncoding take every line for code page 437.
    DescriptEncoding encoding;
    std::string written;
  } cases[] = {
      {"8.3 upper case", "README.TXT", "README.TXT", EncodingCp437, "README.TXT"},
      {"lower case", "README.TXT", "readme.txt", EncodingCp437, "readme.txt"},
      {"long", "A1B2C~3.JPE", "a-very-long-holiday-photo-name.jpeg", EncodingCp437,
       "a-very-long-holiday-photo-name.jpeg"},
      {"blank: quoted", "L1B2C~3.TXT", "Long File Name.txt", EncodingCp437, "\"Long File Name.txt\""},
      {"leading ';' would be a comment", "_1B2C~3", ";notes", EncodingCp437, "\";notes\""},
      {"leading quote", "_1B2C~3", "\"x", EncodingCp437, "_1B2C~3"},
      {"quote and blank", "A1B2C~3", "a \"b\"", EncodingCp437, "A1B2C~3"},
      {"a quote inside a bare name", "A1B2C~3", "a\"b", EncodingCp437, "a\"b"},
      {"line break in the name", "A1B2C~3", "a\nb", EncodingCp437, "A1B2C~3"},
      {"0x04 in the name", "A1B2C~3",
       "a\x04"
       "b",
       EncodingCp437, "A1B2C~3"},
      {"no UTF-8 in a UTF-8 file", "C1B2C~3.TXT", "caf\xE9.txt", EncodingUtf8, "C1B2C~3.TXT"},
      {"UTF-8 name in a UTF-8 file", "C1B2C~3.TXT", "caf\xC3\xA9.txt", EncodingUtf8, "caf\xC3\xA9.txt"},
      {"no host name known", "A.TXT", "", EncodingCp437, "A.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = LineNameFor(c.dos, c.host, c.encoding);
    EXPECT_EQ(name, c.written);
    // Whatever the name, a line made with it reads back to the same name.
    DescriptLine back = ParseDescriptLine(name + " text", c.encoding);
    // The written name may still have its quotes, the parsed one does not, so the expected value
    // comes from the case: the DOS name if that was written, else the host name.
    EXPECT_EQ(back.Name, name == c.dos ? c.dos : c.host);
  }
}

}  // namespace
}  // namespace telvo
