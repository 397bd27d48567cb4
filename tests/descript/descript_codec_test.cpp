// The pieces of a description line and of a file's encoding, without the
// disk: which bytes make a file UTF-8, that every code-page-437 character
// survives a trip through UTF-8, how a line splits into name, description
// and other programs' data, and which name a new line gets.
#include <gtest/gtest.h>

#include <algorithm>

#include "descript/descript_encoding.h"
#include "descript/descript_line.h"
#include "text/code_page.h"
#include "text/cp437.h"

namespace telvo {
namespace {

// A UTF-8 line whose description U+00A0 breaks into six lines, or seven,
// and the six 40-column lines TELVO keeps of either.
const std::string SixBrokenLines =
    "A 1\xC2\xA0"
    "2\xC2\xA0"
    "3\xC2\xA0"
    "4\xC2\xA0"
    "5\xC2\xA0"
    "6\xC2\xA0";
// The sixth U+00A0 now has text after it, so it becomes a real break and "7" lands on a seventh
// line. The constant must stay below SixBrokenLines: globals of one source file are constructed
// from top to bottom.
const std::string SevenBrokenLines = SixBrokenLines + "7";
// A digit and 39 blanks fill one 40-column line. The last line gets no padding, so the text is 5 *
// 40 + 1 = 201 characters long.
const std::string SixLinesKept = "1" + std::string(39, ' ') + "2" + std::string(39, ' ') + "3" +
                                 std::string(39, ' ') + "4" + std::string(39, ' ') + "5" +
                                 std::string(39, ' ') + "6";

// DetectEncoding judges the file as a whole but checks sequences line by line. One bad line, such
// as a lone 0xFF after a valid first line, makes the whole file 8-bit. The bytes E2 80 and 94
// would form a dash if joined, but split over two lines they are invalid. A byte order mark
// outweighs all this, even with an invalid byte behind it.
TEST(DescriptEncodingTest, WhichFilesAreUtf8) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    DescriptEncoding encoding;
    bool mark;
    // True as soon as a byte of 0x80 or above occurs, whichever encoding is chosen. It tells a
    // file judged 8-bit by its bytes from a plain ASCII one, where the 8-bit answer is just the
    // default.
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
  // The reference is not const because DetectEncoding edits the lines it is given: it takes the
  // mark off the first one.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copied before the call, so that the comparison below can show that stripping the mark leaves
    // the second line alone.
    std::string second = c.lines.size() > 1 ? c.lines[1] : "";
    DetectedEncoding d = DetectEncoding(c.lines);
    EXPECT_EQ(d.Encoding, c.encoding);
    EXPECT_EQ(d.ByteOrderMark, c.mark);
    EXPECT_EQ(d.HighBytes, c.highBytes);
    // rfind with position 0 can match at the very start only, so a result other than 0 means the
    // line does not begin with the mark.
    EXPECT_NE(c.lines[0].rfind("\xEF\xBB\xBF", 0), 0u) << "the mark is no part of the first line";
    if (c.lines.size() > 1) {
      EXPECT_EQ(c.lines[1], second);
    }
  }
}

// Rewriting an 8-bit file must not alter bytes it did not mean to change, so the mapping from byte
// to character has to be reversible for all 256 values, NUL, line ends and 0x1A included.
TEST(DescriptEncodingTest, EveryByteOfAn8BitFileComesBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string text = TextFromFile(all, EncodingCp437);
  EXPECT_TRUE(IsValidUtf8(text));
  EXPECT_EQ(TextForFile(text, EncodingCp437), all);
  // An empty list means that no glyph produced from a byte would have to be replaced by the
  // substitute on the way back.
  EXPECT_TRUE(CharactersLacking(text).empty());
  // Each byte is the glyph the PC shows for it, the control bytes too.
  EXPECT_EQ(TextFromFile("\x01\x04\x7F\x82\xFF", EncodingCp437),
            "\xE2\x98\xBA\xE2\x99\xA6\xE2\x8C\x82\xC3\xA9\xC2\xA0");
  // Transcode works on a raw line, unlike TextFromFile above: 0x04 stays 0x04 and does not become
  // the diamond glyph E2 99 A6, because it marks the start of other programs' data. The literal is
  // split because a hex escape takes in every hex digit that follows, and "da" would be read as
  // part of it.
  EXPECT_EQ(Transcode("A\x04"
                      "data\x82",
                      EncodingCp437, EncodingUtf8),
            "A\x04"
            "data\xC3\xA9")
      << "a line's bytes below 0x80 mean the same in both";
}

// Under code page 866 the bytes of an 8-bit file are Cyrillic, a UTF-8
// file's Cyrillic letters are those bytes, and every byte still survives a
// trip through UTF-8; the frames' bytes show as in code page 437.
TEST(DescriptEncodingTest, CodePage866IsCyrillic) {
  // The active code page is shared by the whole process. The destructor puts the default back even
  // when an ASSERT leaves the test early, so later tests do not run under 866.
  struct Back {
    ~Back() { SelectCodePage(DefaultCodePage); }
  } back;
  ASSERT_FALSE(SelectCodePage(850)) << "no table, no change";
  EXPECT_EQ(ActiveCodePage(), 437);
  // An ASSERT, because the expectations that follow make no sense under another code page.
  ASSERT_TRUE(SelectCodePage(866));
  EXPECT_EQ(ActiveCodePage(), 866);
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
  const std::string privet866 = "\x8F\xE0\xA8\xA2\xA5\xE2";
  // EncodingCp437 stands for the 8-bit form in general: the bytes come from the active code page,
  // so the same constant yields Cyrillic bytes here. The first letter, U+041F, becomes 0x8F, and
  // U+2116 becomes 0xFC.
  EXPECT_EQ(TextForFile(privet + " \xD0\x81\xD1\x91 \xE2\x84\x96", EncodingCp437),
            privet866 + " \xF0\xF1 \xFC");  // Ёё №
  EXPECT_TRUE(CharactersLacking(privet).empty());
  EXPECT_EQ(TextFromFile(privet866, EncodingCp437), privet);
  EXPECT_EQ(Transcode("\x82", EncodingCp437, EncodingUtf8), "\xD0\x92") << "0x82 is В, not é";
  // Code page 866 has no é, so the letter turns into the substitute 0xFE, and CharactersLacking
  // names it. Under 437 the same text would give 0x82.
  EXPECT_EQ(TextForFile("caf\xC3\xA9", EncodingCp437), "caf\xFE");
  EXPECT_EQ(CharactersLacking("caf\xC3\xA9"), std::vector<std::string>{"\xC3\xA9"});
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(TextForFile(TextFromFile(all, EncodingCp437), EncodingCp437), all);
  for (int b = 0; b < 256; ++b) {
    // The two code pages share ASCII with the control glyphs, the shades and frames from 0xB0 to
    // 0xDF, and the end of the table from 0xF8. Within that end 0xFC and 0xFD differ (0xFC is the
    // numero sign in 866), so the next line leaves them out.
    const bool sameAs437 = b < 0x80 || (b >= 0xB0 && b <= 0xDF) || b >= 0xF8;
    if (sameAs437 && b != 0xFC && b != 0xFD) {
      EXPECT_EQ(ScreenGlyphs()[static_cast<std::size_t>(b)], Cp437ToUnicode[static_cast<std::size_t>(b)])
          << b;
    }
  }
  // The reverse lookup answers for the active page and gives -1 for a glyph the page lacks. After
  // the switch to 437 below, the answers for these two letters change places, which a lookup table
  // kept from the earlier page would fail.
  EXPECT_EQ(ByteOfGlyph(U'\u0436'), 0xA6);  // ж
  EXPECT_EQ(ByteOfGlyph(U'\u00E9'), -1);
  ASSERT_TRUE(SelectCodePage(437));
  EXPECT_EQ(ByteOfGlyph(U'\u00E9'), 0x82);
  EXPECT_EQ(ByteOfGlyph(U'\u0436'), -1);
}

// A description's text (UTF-8) and a file's bytes, both ways: a UTF-8 file
// holds every character as it is, an 8-bit file each as its byte of the
// code page and one the code page lacks as the substitute 0xFE.
TEST(DescriptEncodingTest, TextAndFileBytes) {
  struct Case {
    const char* what;
    DescriptEncoding encoding;
    std::string text, bytes;
    // False where writing loses something: a substitute 0xFE cannot be turned back into its
    // character, and "e" with a combining accent returns as the single letter é.
    bool both;  // the bytes read back as the text
    // In order of first appearance and without repeats. A base letter and its combining mark count
    // as one character, so "q" with an accent is one entry and one 0xFE. In the Polish word ó is
    // missing from the list because 437 has it as 0xA2.
    std::vector<std::string> lacking;
  } cases[] = {
      {"ASCII is the same in both", EncodingCp437, "plain text", "plain text", true, {}},
      {"Polish, CJK and emoji in UTF-8 as they are",
       EncodingUtf8,
       "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
       "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
       true,
       {}},
      {"a byte that is no UTF-8 stays",
       EncodingUtf8,
       "a\xFF"
       "b",
       "a\xFF"
       "b",
       true,
       {}},
      {"code page letters as their bytes", EncodingCp437, "caf\xC3\xA9 \xC3\xBC", "caf\x82 \x81", true, {}},
      {"the PC's control glyphs as their bytes",
       EncodingCp437,
       "\xE2\x98\xBA\xE2\x99\xAA",
       "\x01\x0D",
       true,
       {}},
      {"NUL stays NUL", EncodingCp437, std::string("a\0b", 3), std::string("a\0b", 3), true, {}},
      {"each character the code page lacks is one 0xFE",
       EncodingCp437,
       "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE6\x97\xA5 \xF0\x9F\x98\x80",
       "Za\xFE\xA2\xFE\xFE \xFE \xFE",
       false,
       {"\xC5\xBC", "\xC5\x82", "\xC4\x87", "\xE6\x97\xA5", "\xF0\x9F\x98\x80"}},
      {"a letter with a mark is the letter it composes to", EncodingCp437, "e\xCC\x81!", "\x82!", false, {}},
      {"... and has no byte where it composes to none",
       EncodingCp437,
       "q\xCC\x81!",
       "\xFE!",
       false,
       {"q\xCC\x81"}},
      {"each lacking character named once",
       EncodingCp437,
       "\xC5\x82\xC5\x82",
       "\xFE\xFE",
       false,
       {"\xC5\x82"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextForFile(c.text, c.encoding), c.bytes);
    if (c.both) {
      EXPECT_EQ(TextFromFile(c.bytes, c.encoding), c.text);
    }
    // CharactersLacking takes no encoding and measures the text against the code page. A UTF-8
    // file lacks nothing, so for those cases an empty list stands in for the call.
    EXPECT_EQ(c.encoding == EncodingCp437 ? CharactersLacking(c.text) : std::vector<std::string>{},
              c.lacking);
  }
}

// The first of LC_ALL, LC_CTYPE and LANG that is not empty decides, and an empty value counts as
// unset. With LC_ALL "C" and LANG "en_US.UTF-8" the result is therefore 8-bit. Both spellings,
// "UTF-8" and "utf8", are recognised.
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
  // Tells a variable that was unset from one that was set but empty, so that the environment is
  // restored exactly.
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = getenv(names[i]);
    had[i] = v != nullptr;
    // The value is copied because the setenv calls below may invalidate the pointer from getenv. A
    // null pointer must not reach std::string.
    saved[i] = v ? v : "";
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcCtype + "|" + c.lang);
    const char* values[] = {c.lcAll, c.lcCtype, c.lang};
    // The last argument makes setenv replace a value that is already there; with 0 the real locale
    // would stay in force.
    for (int i = 0; i < 3; ++i) setenv(names[i], values[i], 1);
    DescriptFormat f = NewDescriptFormat();
    EXPECT_EQ(f.Encoding, c.encoding);
    // A new file carries no mark and uses CR LF in either encoding; the locale chooses the
    // encoding alone.
    EXPECT_FALSE(f.ByteOrderMark);
    EXPECT_EQ(f.LineEnd, "\r\n");
  }
  // The loop above uses EXPECT and not ASSERT, so a failed case still reaches this restore. An
  // ASSERT there would return and leave the altered locale to later tests.
  for (int i = 0; i < 3; ++i) {
    if (had[i]) {
      setenv(names[i], saved[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

TEST(DescriptLineTest, NamesDescriptionsAndOtherProgramsData) {
  struct Case {
    const char* what;
    std::string raw;
    DescriptEncoding encoding;
    // LineNameOnly is a line whose name has no description, even if 0x04 data follows it. A
    // comment line yields neither name nor text.
    DescriptLineKind kind;
    std::string name;
    // Quotes count as quotes when they enclose something and the closing one is followed by a
    // blank or the line's end. Otherwise they belong to a bare name that ends at the first blank:
    // "\"a\"b c" is named "\"a\"b".
    bool quoted;
    // UTF-8 in both encodings, laid out in lines of 40 columns without separators. A break is
    // stored as the blanks that fill its line: "line one" is 8 columns and gets 32, "line €" is 6
    // and gets 34. A two-column character after 39 letters would straddle the edge, so one blank
    // fills column 40.
    std::string text;
    // The raw bytes from the blanks before 0x04 to the end of the line, not converted: a 0xC2 in
    // them stays 0xC2 in an 8-bit file.
    std::string tail;
  } cases[] = {
      {"bare", "README.TXT  Read me", EncodingCp437, LineNamed, "README.TXT", false, "Read me", ""},
      {"quoted with blanks", "\"Long File Name.txt\" quoted long name", EncodingCp437, LineNamed,
       "Long File Name.txt", true, "quoted long name", ""},
      {"quoted, blanks around", "  \"a b\"   x  ", EncodingCp437, LineNamed, "a b", true, "x", ""},
      {"unclosed quote is a bare name", "\"a b x", EncodingCp437, LineNamed, "\"a", false, "b x", ""},
      {"quote not followed by a blank", "\"a\"b c", EncodingCp437, LineNamed, "\"a\"b", false, "c", ""},
      {"empty quotes", "\"\" x", EncodingCp437, LineNamed, "\"\"", false, "x", ""},
      {"quoted name alone", "\"a b\"", EncodingCp437, LineNameOnly, "a b", true, "", ""},
      {"other programs' data",
       "B.TXT plain\x04"
       "DATA",
       EncodingCp437, LineNamed, "B.TXT", false, "plain",
       "\x04"
       "DATA"},
      {"blanks before the data go with it",
       "B.TXT plain  \x04\xC2"
       "x ",
       EncodingCp437, LineNamed, "B.TXT", false, "plain",
       "  \x04\xC2"
       "x "},
      {"data without a description attaches nothing",
       "B.TXT \x04"
       "DATA",
       EncodingCp437, LineNameOnly, "B.TXT", false, "", ""},
      {"8-bit: 0xFF first on a line is a blank, elsewhere the glyph U+00A0",
       "A \xFF"
       "x\xFFy",
       EncodingCp437, LineNamed, "A", false, " x\xC2\xA0y", ""},
      {"8-bit: code page letters as themselves", "A caf\x82", EncodingCp437, LineNamed, "A", false,
       "caf\xC3\xA9", ""},
      {"UTF-8: every U+00A0 is a line break, the first one too",
       "A \xC2\xA0"
       "x\xC2\xA0y",
       EncodingUtf8, LineNamed, "A", false, std::string(40, ' ') + "x" + std::string(39, ' ') + "y", ""},
      {"UTF-8: characters as themselves, lines as Double Commander breaks them",
       "multi.txt line one\xC2\xA0line \xE2\x82\xAC\xC2\xA0"
       "three",
       EncodingUtf8, LineNamed, "multi.txt", false,
       "line one" + std::string(32, ' ') + "line \xE2\x82\xAC" + std::string(34, ' ') + "three", ""},
      {"UTF-8: a wide character that would cross column 40 starts the next line",
       "A " + std::string(39, 'x') + "\xE6\x97\xA5", EncodingUtf8, LineNamed, "A", false,
       std::string(39, 'x') + " \xE6\x97\xA5", ""},
      {"UTF-8: a break after the last line ends nothing more", "A x\xC2\xA0\xC2\xA0", EncodingUtf8, LineNamed,
       "A", false, "x", ""},
      {"UTF-8: more than six lines: the first six", SevenBrokenLines, EncodingUtf8, LineNamed, "A", false,
       SixLinesKept, ""},
      {"UTF-8 name", "caf\xC3\xA9.txt Caf\xC3\xA9 \xE2\x80\x94 ok", EncodingUtf8, LineNamed,
       "caf\xC3\xA9.txt", false, "Caf\xC3\xA9 \xE2\x80\x94 ok", ""},
      {"comment", ";x y", EncodingCp437, LineComment, "", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DescriptLine l = ParseDescriptLine(c.raw, c.encoding);
    EXPECT_EQ(l.Kind, c.kind);
    EXPECT_EQ(l.Name, c.name);
    EXPECT_EQ(l.Quoted, c.quoted);
    EXPECT_EQ(l.Text, c.text);
    EXPECT_EQ(l.Tail, c.tail);
  }
}

// Only 255 characters of a line count, but a long name takes no room from
// its description; in UTF-8 they are characters, not bytes, and what the
// six lines of 40 columns hold is the description. A line whose description
// goes on past what TELVO keeps says so.
TEST(DescriptLineTest, TheLineWindow) {
  // Longer than the 12 characters that a name may use up of the window. With one blank after it,
  // 255 - 12 - 1 = 242 characters of the description are in reach, of which 240 are kept. With ten
  // blanks it is 255 - 12 - 10 = 233, and the window ends the text before the 240 limit does.
  const std::string longName(40, 'n');
  // The repeating constructor of std::string takes a single byte, while these characters are two
  // or three bytes long.
  const auto times = [](int n, const std::string& s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* what;
    std::string raw;
    DescriptEncoding encoding;
    std::string text;
    // True when visible description text was left out. Trailing blanks, data after 0x04 and a
    // final U+00A0 with nothing behind it do not count, nor does text that begins beyond the
    // window, where no description is read at all.
    bool cut;
  } cases[] = {
      {"8.3 name: the description ends at column 255", "A.TXT " + std::string(300, 'x'), EncodingCp437,
       std::string(240, 'x'), true},
      {"240 characters and blanks", "A.TXT " + std::string(240, 'x') + "   ", EncodingCp437,
       std::string(240, 'x'), false},
      {"another program's line past 240", "L.TXT " + std::string(238, 'x') + "  " + std::string(60, 'y'),
       EncodingCp437, std::string(238, 'x') + "  ", true},
      {"blanks past column 255 leave nothing", "A.TXT" + std::string(260, ' ') + "x", EncodingCp437, "",
       false},
      {"long name keeps the room of a 12-character one", longName + " " + std::string(242, 'x'),
       EncodingCp437, std::string(240, 'x'), true},
      {"long name, the window after 12 characters", longName + std::string(10, ' ') + std::string(300, 'x'),
       EncodingCp437, std::string(233, 'x'), true},
      {"long name, blanks as after a 12-character one", longName + std::string(250, ' ') + "xyz",
       EncodingCp437, "", false},
      {"UTF-8 counts characters", "A " + times(300, "\xC3\xA9"), EncodingUtf8, times(240, "\xC3\xA9"), true},
      {"UTF-8: 240 columns are 120 wide characters", "A " + times(121, "\xE6\x97\xA5"), EncodingUtf8,
       times(120, "\xE6\x97\xA5"), true},
      {"other programs' data is no description", "A.TXT short \x04" + std::string(300, 'z'), EncodingCp437,
       "short", false},
      {"six lines broken by U+00A0 are all there is", SixBrokenLines, EncodingUtf8, SixLinesKept, false},
      {"a seventh line goes on past what TELVO keeps", SevenBrokenLines, EncodingUtf8, SixLinesKept, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DescriptLine l = ParseDescriptLine(c.raw, c.encoding);
    EXPECT_EQ(l.Text, c.text);
    EXPECT_EQ(l.Cut, c.cut);
  }
}

// How a description is written after its name, and what a reader makes of
// those bytes again.
TEST(DescriptLineTest, DescriptionsAsWritten) {
  struct Case {
    const char* what;
    std::string description;
    DescriptEncoding encoding;
    // In an 8-bit file a blank in the first column of a 40-column line is written as 0xFF: in the
    // first case these are positions 1 and 41. In UTF-8 a line that ends short gets U+00A0 in
    // place of its padding.
    std::string written;
    // It differs from the description where bytes were replaced. Two wide characters and 36 blanks
    // fill 40 columns; written as two 0xFE they take 2, so 38 blanks follow and "abc" still starts
    // the second line. 0xFE reads back as U+25A0.
    std::string readBack;  // the description the bytes give
  } cases[] = {
      {"8-bit: first-column blanks as 0xFF", " a" + std::string(38, 'x') + " b", EncodingCp437,
       "\xFF"
       "a" +
           std::string(38, 'x') +
           "\xFF"
           "b",
       " a" + std::string(38, 'x') + " b"},
      {"8-bit: line breaks and the end of file as blanks, their glyphs too",
       "a\rb\xE2\x99\xAA"
       "c\xE2\x86\x92"
       "d",
       EncodingCp437, "a b c d", "a b c d"},
      {"8-bit: 0x04 would hide the rest: a blank",
       "a\x04"
       "b",
       EncodingCp437, "a b", "a b"},
      {"8-bit: U+00A0 is 0xFF, a blank first on a line", "\xC2\xA0x\xC2\xA0y", EncodingCp437, "\xFFx\xFFy",
       " x\xC2\xA0y"},
      {"8-bit: what the code page lacks as 0xFE, every line in its place",
       "\xE6\x97\xA5\xE6\x9C\xAC" + std::string(36, ' ') + "abc", EncodingCp437,
       "\xFE\xFE" + std::string(38, ' ') + "abc", "\xE2\x96\xA0\xE2\x96\xA0" + std::string(38, ' ') + "abc"},
      {"UTF-8: characters as typed", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE6\x97\xA5 \xF0\x9F\x98\x80 ok",
       EncodingUtf8, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE6\x97\xA5 \xF0\x9F\x98\x80 ok",
       "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE6\x97\xA5 \xF0\x9F\x98\x80 ok"},
      {"UTF-8: a typed U+00A0 is a blank",
       "a\xC2\xA0"
       "b",
       EncodingUtf8, "a b", "a b"},
      {"UTF-8: control characters that would cut the line are blanks",
       "a\rb\x04"
       "c",
       EncodingUtf8, "a b c", "a b c"},
      {"UTF-8: the glyph of 0x0D is a character like any other", "a\xE2\x99\xAA", EncodingUtf8,
       "a\xE2\x99\xAA", "a\xE2\x99\xAA"},
      {"UTF-8: a wide character on the next line stays there", std::string(39, 'x') + " \xE6\x97\xA5",
       EncodingUtf8, std::string(39, 'x') + "\xC2\xA0\xE6\x97\xA5", std::string(39, 'x') + " \xE6\x97\xA5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string written = EncodeDescription(c.description, c.encoding);
    EXPECT_EQ(written, c.written);
    // EncodeDescription returns the description part alone, so a name and a blank are put before
    // it to form a line the parser accepts.
    const DescriptLine back = ParseDescriptLine("A " + written, c.encoding);
    // A 0x04 that got through the encoder would show up here, with the rest of the description cut
    // off behind it.
    EXPECT_EQ(back.Tail, "") << "no other programs' data";
    EXPECT_EQ(back.Text, c.readBack);
  }
}

// The five layouts of a comment on which TELVO and Double Commander 1.0.10
// used to disagree, as DC's own bytes, and a few more: each description is
// written as DC writes it, and DC's bytes read as DC shows them.
TEST(DescriptLineTest, DoubleCommandersCommentLines) {
  // Exactly 40 columns, the length at which a break does not add an empty line: the first U+00A0
  // after it just ends the line, and a second one makes an empty line of 40 blanks.
  const std::string full = "1234567890123456789012345678901234567890";
  struct Case {
    const char* what;
    std::string bytes;  // after "x.txt "
    std::string description;
    // False for layouts that are understood but not produced. A full line running on without a
    // break reads the same as one with a break, yet the writer puts the U+00A0 in.
    bool writes;        // the description is written as these bytes
    // An empty string means "same as the description". The exceptions are the leading blanks:
    // blanks after the name are skipped as separators, so " indented" reads back as "indented".
    std::string shown;  // what the bytes read as, when not the description
  } cases[] = {
      {"an empty first line", "\xC2\xA0second line", std::string(40, ' ') + "second line", true, ""},
      {"a full line, then a break", full + "\xC2\xA0next", full + "next", true, ""},
      {"a full line runs on into the next only without a break", full + "next", full + "next", false, ""},
      {"an empty first line is one U+00A0", "\xC2\xA0" + full, std::string(40, ' ') + full, true, ""},
      {"blanks that start the first line go", "indented", " indented", true, "indented"},
      {"DC's own leading blank, a second blank after the name, goes too", " indented", " indented", false,
       "indented"},
      {"blanks after a break are plain blanks and stay", "first\xC2\xA0  indented",
       "first" + std::string(35, ' ') + "  indented", true, ""},
      {"an empty line in between and a blank after it",
       "line one\xC2\xA0line two\xC2\xA0\xC2\xA0 four blank first",
       "line one" + std::string(32, ' ') + "line two" + std::string(72, ' ') + " four blank first", true, ""},
      {"two breaks after a full line: one empty line", full + "\xC2\xA0\xC2\xA0three",
       full + std::string(40, ' ') + "three", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.writes) {
      EXPECT_EQ(EncodeDescription(c.description, EncodingUtf8), c.bytes);
    }
    const DescriptLine read = ParseDescriptLine("x.txt " + c.bytes, EncodingUtf8);
    EXPECT_EQ(read.Text, c.shown.empty() ? c.description : c.shown);
  }
}

// A line of an 8-bit file moved into a UTF-8 one by a merge shows what it
// showed: a 0xFF inside its description is the blank TELVO showed for it,
// never U+00A0, which would break the line there.
TEST(DescriptLineTest, ALineMovedIntoUtf8) {
  struct Case {
    const char* what;
    std::string raw, moved;
    // False for a leading 0xFF: in the 8-bit file it shows as a blank in column 1, while in UTF-8
    // a blank there merges with the separator after the name and is dropped.
    bool sameShown;  // the description shows the same cells after the move
  } cases[] = {
      {"0xFF inside a line", "CAFE.TXT Line one\xFF second", "CAFE.TXT Line one  second", true},
      {"0xFF that starts the description goes", "CAFE.TXT \xFFlead", "CAFE.TXT lead", false},
      {"code page letters become their characters", "CAF\x82.TXT caf\x82", "CAF\xC3\xA9.TXT caf\xC3\xA9",
       true},
      {"other programs' data as it is",
       "B.TXT a\xFF"
       "b\x04\xFF",
       "B.TXT a b\x04\xC2\xA0", true},
      {"a comment keeps its bytes' characters", "; caf\x82\xFF", "; caf\xC3\xA9\xC2\xA0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The parts of a line are converted differently: a 0xFF within the description becomes a plain
    // blank, but one in a comment or after 0x04 becomes U+00A0, since no line break is read there.
    const std::string moved = MovedLine(c.raw, EncodingCp437, EncodingUtf8);
    EXPECT_EQ(moved, c.moved);
    // U+00A0 shows as a blank.
    const std::string before = AsStored(ParseDescriptLine(c.raw, EncodingCp437).Text, EncodingUtf8);
    if (c.sameShown) {
      EXPECT_EQ(ParseDescriptLine(moved, EncodingUtf8).Text, before);
    }
  }
}

// LineNameFor prefers the host name and falls back to the DOS name when the host name could not
// stand in a line: a line feed would end the line, 0x04 would start other programs' data, and a
// name with both a blank and a quote can be neither bare nor quoted. Bytes that are not UTF-8 are
// refused for a UTF-8 file.
TEST(DescriptLineTest, TheNameOfANewLine) {
  struct Case {
    const char* what;
    std::string dos, host;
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
    // The parser strips the quotes, so a quoted host name compares equal to the plain one:
    // "\";notes\"" comes back as ";notes". Where the fallback was written, the DOS name is
    // expected instead.
    EXPECT_EQ(back.Name, name == c.dos ? c.dos : c.host);
  }
}

}  // namespace
}  // namespace telvo
