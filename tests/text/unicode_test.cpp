// Unicode text: how many columns each character takes, where one character
// ends and the next begins, how a text is cut to its room and how its case
// changes. The layout of every screen that shows a user's text rests on these.
#include "text/unicode.h"

#include <gtest/gtest.h>

#include <string>

#include "text/code_page.h"
#include "text/text_helpers.h"

namespace telvo {
namespace {

// A cluster is what a reader sees as one character, however many code points build it. The family
// is three 4-byte emoji and two 3-byte joiners, 18 bytes in all, yet takes 2 columns. Malformed
// input is never merged: the three bytes of a surrogate count as three clusters of one column.
TEST(UnicodeText, ClustersAndTheirColumns) {
  const struct {
    const char* name;
    // Some literals are split in two because a hexadecimal escape takes in all hex digits after
    // it: "\xBCa" would be read as one oversized escape, not as a byte and a letter.
    std::string text;
    std::size_t clusterBytes;  // of the first cluster
    int columns;               // of the first cluster
    int textColumns;           // of the whole text
  } cases[] = {
      {"ASCII", "ab", 1, 1, 2},
      {"Polish letter",
       "\xC5\xBC"
       "a",
       2, 1, 2},
      {"CJK ideograph", "\xE6\x97\xA5\xE6\x9C\xAC", 3, 2, 4},
      {"full-width Latin", "\xEF\xBC\xA1", 3, 2, 2},
      {"ideographic space", "\xE3\x80\x80", 3, 2, 2},
      {"emoji", "\xF0\x9F\x98\x80 ok", 4, 2, 5},
      {"emoji with skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB", 8, 2, 2},
      {"text heart", "\xE2\x9D\xA4", 3, 1, 1},
      {"heart asked for as emoji", "\xE2\x9D\xA4\xEF\xB8\x8F", 6, 2, 2},
      {"smiley glyph as emoji", "\xE2\x98\xBA\xEF\xB8\x8F", 6, 2, 2},
      {"flag", "\xF0\x9F\x87\xB5\xF0\x9F\x87\xB1", 8, 2, 2},
      {"family joined by ZWJ", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 18,
       2, 2},
      {"e and a combining acute",
       "e\xCC\x81"
       "cole",
       3, 1, 5},
      {"two marks on one letter", "a\xCC\x81\xCC\xA3", 5, 1, 1},
      {"lone combining mark is never 0 wide", "\xCC\x81", 2, 1, 1},
      {"Hangul jamo syllable", "\xE1\x84\x80\xE1\x85\xA1", 6, 2, 2},
      {"CR LF is one character", "\r\nx", 2, 1, 2},
      {"CR LF inside ASCII", "ab\r\ncd", 1, 1, 5},
      {"a mark after ASCII joins its last letter", "abe\xCC\x81x", 1, 1, 4},
      {"invalid byte alone",
       "\xFF"
       "a",
       1, 1, 2},
      {"cut sequence",
       "\xE6\x97"
       "a",
       1, 1, 3},
      {"surrogate's bytes", "\xED\xA0\x80", 1, 1, 3},
      {"overlong slash", "\xC0\xAF", 1, 1, 2},
      {"mark after an invalid byte", "\xFF\xCC\x81", 1, 1, 2},
      {"empty", "", 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t n = GraphemeLength(c.text);
    EXPECT_EQ(n, c.clusterBytes);
    // The empty row has n at 0, so this asks for the width of an empty cluster. That is 1, the
    // same floor a lone combining mark gets, although the whole empty text measures 0.
    EXPECT_EQ(GraphemeColumns(std::string_view(c.text).substr(0, n)), c.columns);
    // The whole text is the sum over its clusters: the emoji followed by " ok" gives 2 + 1 + 1 + 1
    // = 5.
    EXPECT_EQ(TextColumns(c.text), c.textColumns);
  }
}

TEST(UnicodeText, EveryCodePageGlyphIsOneColumn) {
  // The screen draws frames, shades and marks with these: each must stay in
  // its one cell, whichever code page is chosen.
  for (uint16_t page : {uint16_t{437}, uint16_t{866}}) {
    // Stopping here matters: after a failed selection the loop would check another page's glyphs
    // under this page's number.
    ASSERT_TRUE(SelectCodePage(page));
    for (int b = 0; b < 256; ++b) {
      SCOPED_TRACE(::testing::Message() << "code page " << page << " byte " << b);
      // The count-and-character constructor keeps byte 0 as a string of length 1; built from a C
      // string it would be empty.
      const std::string glyph = GlyphsToUtf8(std::string(1, static_cast<char>(b)));
      EXPECT_EQ(GraphemeLength(glyph), glyph.size());
      EXPECT_EQ(GraphemeColumns(glyph), 1);
    }
  }
  // The selected page is shared state that outlives the test, so it is put back for whatever runs
  // next in the process.
  SelectCodePage(DefaultCodePage);
}

// The two functions measure differently. For the two ideographs and an x in 4 columns,
// PrefixFitting returns 6 bytes, since both ideographs fit. CutWithMark first sets one column
// aside for the mark. Of the 3 left the first ideograph takes 2, the second no longer fits, and a
// blank fills the gap: 2 + 1 + 1 = 4.
TEST(UnicodeText, CutsAtWholeCharacters) {
  const std::string tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC";  // 東京, four columns
  const std::string mark(MoreTextMarkUtf8);
  const struct {
    const char* name;
    std::string text;
    int columns;
    // A length in bytes, with no room kept for a mark, so it can pass what CutWithMark retains:
    // "abcd" in 3 columns gives 3 here, but only "ab" before the mark.
    std::size_t prefix;  // PrefixFitting
    std::string cut;     // CutWithMark
  } cases[] = {
      {"fits", "abc", 3, 3, "abc"},
      {"one too many", "abcd", 3, 3, "ab" + mark},
      {"wide fits exactly", tokyo, 4, 6, tokyo},
      {"wide split leaves a blank", tokyo + "x", 4, 6, "\xE6\x9D\xB1 " + mark},
      {"wide half does not fit", "a" + tokyo, 2, 1, "a" + mark},
      {"ASCII before a mark", "abe\xCC\x81x", 3, 5, "ab" + mark},
      {"a letter keeps its marks",
       "e\xCC\x81"
       "e\xCC\x81"
       "e",
       2, 6, "e\xCC\x81" + mark},
      {"invalid bytes are kept", "\xFF\xFE\xFD", 2, 2, "\xFF" + mark},
      {"room of one", "ab", 1, 1, mark},
      {"no room", "ab", 0, 0, ""},
      {"empty", "", 5, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrefixFitting(c.text, c.columns), c.prefix);
    EXPECT_EQ(CutWithMark(c.text, c.columns), c.cut);
    // Text that had to be cut must fill its room exactly, or columns to its right would shift.
    // Text that fits may be narrower, and a room of 0 gives an empty result, so both are left out.
    if (c.columns > 0 && TextColumns(c.text) > c.columns) {
      EXPECT_EQ(TextColumns(c.cut), c.columns);
    }
  }
}

TEST(UnicodeText, CaseAndScalars) {
  EXPECT_EQ(UpperText("za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 gr\xC3\xBC"),
            "ZA\xC5\xBB\xC3\x93\xC5\x81\xC4\x86 GR\xC3\x9C");
  EXPECT_EQ(LowerText("\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91 ABC"),
            "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1 abc");
  EXPECT_EQ(UpperText("\xE6\x97\xA5 \xFF"
                      "a"),
            "\xE6\x97\xA5 \xFF"
            "A");  // no case, and a stray byte, kept
  // Modes differ in what they do after a word's first letter: CaseCapitalize leaves the rest
  // alone, CaseProper lowers it. The accented letters count as letters, so the w after them starts
  // no new word, while the n after the digit 2 does.
  const struct {
    uint8_t mode;
    const char* text;
    const char* changed;
  } rules[] = {
      {CaseCapitalize, "\xC5\xBC\xC3\xB3\xC5\x82w 2nd \xC3\xA9t\xC3\xA9",
       "\xC5\xBB\xC3\xB3\xC5\x82w 2Nd \xC3\x89t\xC3\xA9"},
      {CaseProper, "\xC5\xBB\xC3\x93\xC5\x81W \xC3\x89T\xC3\x89",
       "\xC5\xBB\xC3\xB3\xC5\x82w \xC3\x89t\xC3\xA9"},
      {CaseFlip,
       "\xC5\xBB"
       "a"
       "\xC3\x93"
       "b \xE6\x97\xA5",
       "\xC5\xBC"
       "A"
       "\xC3\xB3"
       "B \xE6\x97\xA5"},
      {9, "aB", "aB"},
  };
  for (const auto& r : rules) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(ChangeTextCase(r.mode, r.text), r.changed);
  }

  const struct {
    std::string text;
    char32_t scalar;
    std::size_t length;
  } scalars[] = {
      {"A", U'A', 1},      {"\xC5\xBC", 0x17C, 2},  {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xFF", 0xFFFD, 1}, {"\xE6\x97", 0xFFFD, 1}, {"", 0, 0},
  };
  for (const auto& s : scalars) {
    SCOPED_TRACE(s.text);
    // No row expects 99, so a DecodeScalar that left the length unset would fail, even for the
    // empty text where 0 is expected.
    std::size_t length = 99;
    // Bad input gives U+FFFD and a length of 1, even when two bytes of a cut sequence are present,
    // so a loop that steps by the length moves on and tries the next byte. Empty input gives
    // length 0, on which such a loop must stop.
    EXPECT_EQ(DecodeScalar(s.text, length), s.scalar);
    EXPECT_EQ(length, s.length);
  }
  EXPECT_TRUE(IsUtf8("\xE6\x97\xA5 ok"));
  // One cut sequence at the end is enough to reject the whole text, however valid its start.
  EXPECT_FALSE(IsUtf8("ok \xE6\x97"));
}

}  // namespace
}  // namespace telvo
