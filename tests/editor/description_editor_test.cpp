// The six-line buffer and the editor's line operations: each key of the
// editor runs one bounded operation, and at every limit the text is cut or
// the cursor stops, never carried over. Cases are (lines, cursor, mode, key)
// -> (lines, cursor), the lines compared after the trailing blanks go, as
// the editor's next redraw leaves them.
#include "editor/description_editor.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "editor/description_lines.h"
#include "editor/edit_description.h"
#include "screen/keyboard.h"
#include "state/app_state.h"
#include "testing/services_fixture.h"
#include "text/text_helpers.h"
#include "text/unicode.h"

namespace telvo {
namespace {

using Lines = std::array<std::string, 6>;

// The count is in bytes, which equals columns here because this file calls it with one-byte,
// one-column characters. Wide text is built by string concatenation instead.
std::string Rep(std::size_t n, char c) { return std::string(n, c); }
// 40 distinct characters: a..z then A..N.
const std::string Full = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";

// Writes all six lines, so a case that lists fewer still overwrites the rest: the array members it
// leaves out are empty strings. Lines are numbered from 1 and the array from 0, hence the n - 1.
void Load(const Lines& lines) {
  for (uint8_t n = 1; n <= 6; ++n) SetLine(n, lines[n - 1]);
}
// Reading the result also changes it: the trim works on the shared lines in AppState, not on a
// copy. Call it after the key under test, since the blanks it drops are gone for whatever reads
// the lines next. Calling it twice in a row gives the same answer.
Lines Shown() {
  TrimDescriptionLines();
  Lines out;
  for (uint8_t n = 1; n <= 6; ++n) out[n - 1] = GetLine(n);
  return out;
}

// The six lines and the insert mode live in AppState, not in the fixture or the editor object.
// Each test therefore fills the lines itself before it checks them.
class EditorOperations : public testing::ServicesTest {};

TEST_F(EditorOperations, SplitAndJoinArePositional) {
  SplitDescription(Rep(40, 'a') + "b");
  EXPECT_EQ(GetLine(1), Rep(40, 'a'));
  EXPECT_EQ(GetLine(2), "b" + Rep(39, ' ')) << "every line is blank-filled to 40";
  EXPECT_EQ(GetLine(3), Rep(40, ' '));
  EXPECT_EQ(JoinDescription(), Rep(40, 'a') + "b");

  // Blanks at the end of the input cannot be told from the fill, so they do not survive a split
  // and join.
  SplitDescription("ab   ");
  EXPECT_EQ(JoinDescription(), "ab");

  SplitDescription("");
  SetLine(1, "ab");
  SetLine(2, "cd");
  EXPECT_EQ(JoinDescription(), "ab" + Rep(38, ' ') + "cd") << "a short line is a line break";

  std::string long300;
  for (int i = 0; i < 300; ++i) long300 += static_cast<char>('0' + i % 10);
  SplitDescription(long300);
  EXPECT_EQ(GetLine(6), long300.substr(200, 40));
  EXPECT_EQ(JoinDescription(), long300.substr(0, 240));

  SetLine(3, Rep(50, 'x'));
  EXPECT_EQ(GetLine(3), Rep(40, 'x')) << "a line never holds more than 40";
  AppState.DescriptionLines[3] = Rep(60, 'y');
  EXPECT_EQ(GetLine(4), Rep(40, 'y'));

  // Any character may stand in a description, NUL included.
  const std::string text = std::string(1, '\0') + "\xE2\x80\xA2\xC2\xA0 e\xCC\x81z";
  // The NUL is built with a count because a plain literal would end there. The text ends in z, so
  // dropping trailing blanks takes nothing from it and the round trip can be exact.
  SplitDescription(text);
  EXPECT_EQ(JoinDescription(), text);

  // A wide character that would cross column 40 starts the next line; the
  // line before it ends in a blank.
  const std::string wide = "\xE6\x97\xA5";  // 日
  SplitDescription(Rep(39, 'x') + wide + "y");
  EXPECT_EQ(GetLine(1), Rep(39, 'x') + " ");
  EXPECT_EQ(GetLine(2), wide + "y" + Rep(37, ' '));
  // The blank that filled column 40 is now inside the text, so the joined string is one character
  // longer than the one that was split. It has to stay, or the wide character would move to
  // another offset.
  EXPECT_EQ(JoinDescription(), Rep(39, 'x') + " " + wide + "y");
  std::string wides;
  for (int i = 0; i < 130; ++i) wides += wide;
  SplitDescription(wides);
  // 130 characters need 260 columns. Each line holds 20 of them, six lines hold 120, and the last
  // 10 are dropped. The size factor turns characters into bytes, three for each.
  EXPECT_EQ(JoinDescription(), wides.substr(0, 120 * wide.size())) << "240 columns";
}

// Each case runs one key on a freshly loaded buffer with a new editor, then compares the text and
// the cursor, so no case depends on the one before it.
TEST_F(EditorOperations, EveryKeyStopsAtItsBounds) {
  struct Case {
    const char* what;
    Lines before;
    // Both count from 1, and the column may lie behind the end of the line's text: several cases
    // put the cursor on column 10 of a line with three characters or none.
    uint8_t row, column;
    bool insert;
    KeyCode key;
    Lines after;
    uint8_t afterRow, afterColumn;
  };
  const Lines abc6 = {"l1", "abcdef", "l3", "l4", "l5", "l6"};
  // Some expected values, worked out. Del on column 10 behind "abc" keeps 9 columns, so 31 of the
  // 40 z come up and 9 stay below. Ctrl+R puts 40 - 3 = 37 blanks before "abc". Ctrl+E puts half
  // of that, rounded down, which is 18; with 39 characters the half of 1 is 0 and the line stays
  // put. PgUp and PgDn move two rows and stop at rows 1 and 6.
  const std::vector<Case> cases = {
      // Moves never change text.
      {"up on row 1", {"a"}, 1, 5, true, KeyUp, {"a"}, 1, 5},
      {"down on row 6", {}, 6, 5, true, KeyDown, {}, 6, 5},
      {"left on column 1", {}, 3, 1, true, KeyLeft, {}, 3, 1},
      {"right behind the text", {"ab"}, 1, 10, true, KeyRight, {"ab"}, 1, 11},
      {"right on column 40", {}, 1, 40, true, KeyRight, {}, 1, 40},
      {"home", {"abc"}, 1, 3, true, KeyHome, {"abc"}, 1, 1},
      {"end of a full line", {Full}, 1, 3, true, KeyEnd, {Full}, 1, 40},
      {"end of an empty line", {}, 2, 9, true, KeyEnd, {}, 2, 1},
      {"end of abc", {"abc"}, 1, 1, true, KeyEnd, {"abc"}, 1, 4},
      {"pgdn from 4", {}, 4, 2, true, KeyPgDn, {}, 6, 2},
      {"pgdn from 3", {}, 3, 2, true, KeyPgDn, {}, 5, 2},
      {"pgup from 2", {}, 2, 2, true, KeyPgUp, {}, 1, 2},
      {"pgup from 4", {}, 4, 2, true, KeyPgUp, {}, 2, 2},
      // Typing.
      {"insert past the end", {}, 1, 10, true, 'x', {Rep(9, ' ') + "x"}, 1, 11},
      {"overstrike past the end", {}, 1, 10, false, 'x', {Rep(9, ' ') + "x"}, 1, 11},
      {"insert into a full line", {Full}, 1, 1, true, 'x', {"x" + Full.substr(0, 39)}, 1, 2},
      {"overstrike in a full line", {Full}, 1, 1, false, 'x', {"x" + Full.substr(1)}, 1, 2},
      {"insert on column 40", {Full}, 1, 40, true, 'x', {Full.substr(0, 39) + "x"}, 1, 40},
      {"overstrike on column 40", {Full}, 1, 40, false, 'x', {Full.substr(0, 39) + "x"}, 1, 40},
      {"insert in the middle", {"ac"}, 1, 2, true, 'b', {"abc"}, 1, 3},
      {"code 255 in an 8-bit file: its glyph", {"ac"}, 1, 2, false, 0xFF, {"a\xC2\xA0"}, 1, 3},
      // Del.
      {"del inside the text", {"abc"}, 1, 2, true, KeyDelete, {"ac"}, 1, 2},
      {"del on the last character", {"abc"}, 1, 3, true, KeyDelete, {"ab"}, 1, 3},
      {"del pulls a whole line up and closes the gap",
       {"l1", "l2", "", "abc", "l5", "l6"},
       3,
       1,
       true,
       KeyDelete,
       {"l1", "l2", "abc", "l5", "l6", ""},
       3,
       1},
      {"del pulls up what fits",
       {"abc", Rep(40, 'z'), "l3"},
       1,
       10,
       true,
       KeyDelete,
       {"abc" + Rep(6, ' ') + Rep(31, 'z'), Rep(9, 'z'), "l3"},
       1,
       10},
      {"del just behind the text joins", {"abc", "de", "l3"}, 1, 4, true, KeyDelete, {"abcde", "l3"}, 1, 4},
      {"del behind the text of row 6",
       {"", "", "", "", "", "abc"},
       6,
       5,
       true,
       KeyDelete,
       {"", "", "", "", "", "abc"},
       6,
       5},
      {"del behind a full line 5 pulls nothing",
       {"", "", "", "", Full, "abc"},
       5,
       40,
       true,
       KeyDelete,
       {"", "", "", "", Full.substr(0, 39), "abc"},
       5,
       40},
      // Enter.
      {"enter on row 6",
       {"", "", "", "", "", "abcdef"},
       6,
       3,
       true,
       KeyEnter,
       {"", "", "", "", "", "abcdef"},
       6,
       3},
      {"enter splits and pushes down",
       abc6,
       2,
       3,
       true,
       KeyEnter,
       {"l1", "ab", "cdef", "l3", "l4", "l5"},
       3,
       1},
      {"enter behind the text opens an empty line",
       {"abc", "l2"},
       1,
       9,
       true,
       KeyEnter,
       {"abc", "", "l2"},
       2,
       1},
      // Backspace never joins lines.
      {"backspace on row 1 column 1", {"abc"}, 1, 1, true, KeyBackspace, {"abc"}, 1, 1},
      {"backspace to a short line above", {"hello", "abc"}, 2, 1, true, KeyBackspace, {"hello", "abc"}, 1, 6},
      {"backspace to a full line above",
       {Full, "abc"},
       2,
       1,
       true,
       KeyBackspace,
       {Full.substr(0, 39), "abc"},
       1,
       40},
      {"backspace inside the text", {"abc"}, 1, 3, true, KeyBackspace, {"ac"}, 1, 2},
      {"backspace just behind the text", {"abcd"}, 1, 5, true, KeyBackspace, {"abc"}, 1, 4},
      {"backspace far behind the text", {"abc"}, 1, 10, true, KeyBackspace, {"abc"}, 1, 9},
      // Lines.
      {"ctrl+y", abc6, 2, 4, true, KeyCtrlY, {"l1", "l3", "l4", "l5", "l6", ""}, 2, 4},
      {"alt+d on row 6", abc6, 6, 1, true, KeyAltD, {"l1", "abcdef", "l3", "l4", "l5", ""}, 6, 1},
      {"ctrl+l", {"   abc"}, 1, 5, true, KeyCtrlL, {"abc"}, 1, 5},
      {"ctrl+r", {"abc"}, 1, 2, true, KeyCtrlR, {Rep(37, ' ') + "abc"}, 1, 2},
      {"ctrl+r keeps leading blanks", {" a"}, 1, 2, true, KeyCtrlR, {Rep(39, ' ') + "a"}, 1, 2},
      {"ctrl+r on an empty line", {"", "x"}, 1, 2, true, KeyCtrlR, {"", "x"}, 1, 2},
      {"ctrl+e", {"abc"}, 1, 1, true, KeyCtrlE, {Rep(18, ' ') + "abc"}, 1, 1},
      {"ctrl+e trims first", {"     abc"}, 1, 1, true, KeyCtrlE, {Rep(18, ' ') + "abc"}, 1, 1},
      {"ctrl+e on 39 characters", {Full.substr(0, 39)}, 1, 1, true, KeyCtrlE, {Full.substr(0, 39)}, 1, 1},
      // Case in an 8-bit file: ASCII letters only.
      {"alt+1", {"ab\xC3\xA4z1"}, 1, 1, true, KeyAlt1, {"AB\xC3\xA4Z1"}, 1, 1},
      {"alt+2", {"AB\xC3\x84Z1"}, 1, 1, true, KeyAlt2, {"ab\xC3\x84z1"}, 1, 1},
      {"alt+3 capitalizes after blanks and digits",
       {"hELLO wORLD 3rd"},
       1,
       1,
       true,
       KeyAlt3,
       {"HELLO WORLD 3Rd"},
       1,
       1},
      {"alt+4", {"aB-c"}, 1, 1, true, KeyAlt4, {"Ab-C"}, 1, 1},
      // Clearing.
      {"ctrl+d keeps the cursor", abc6, 4, 7, true, KeyCtrlD, {}, 4, 7},
      {"ctrl+backspace goes home", abc6, 4, 7, true, KeyCtrlBackspace, {}, 1, 1},
      // Keys that are no editor command.
      {"tab", abc6, 2, 3, true, KeyTab, abc6, 2, 3},
      {"ctrl+i", abc6, 2, 3, true, KeyCtrlI, abc6, 2, 3},
      {"ctrl+h", abc6, 2, 3, true, KeyCtrlH, abc6, 2, 3},
      {"ctrl+m", abc6, 2, 3, true, KeyCtrlM, abc6, 2, 3},
      {"alt+space", abc6, 2, 3, true, KeyAltSpace, abc6, 2, 3},
      {"ctrl+j", abc6, 2, 3, true, KeyCtrlJ, abc6, 2, 3},
      {"f2", abc6, 2, 3, true, KeyF2, abc6, 2, 3},
  };
  AppState.EntryList = std::make_unique<EntryList>();
  // The case that types 0xFF depends on this: byte 255 of code page 437 is the no-break space
  // U+00A0, which the line holds as the UTF-8 bytes C2 A0.
  AppState.EntryList->Encoding = EncodingCp437;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SplitDescription("");
    Load(c.before);
    AppState.InsertMode = c.insert;
    DescriptionEditor editor;
    editor.Row = c.row;
    editor.Column = c.column;
    EditorKey(editor, c.key);
    EXPECT_EQ(Shown(), c.after);
    EXPECT_EQ(editor.Row, c.afterRow);
    EXPECT_EQ(editor.Column, c.afterColumn);
  }
}

TEST_F(EditorOperations, TypingOnColumn40KeepsReplacingIt) {
  for (bool insert : {true, false}) {
    SCOPED_TRACE(insert ? "insert" : "overstrike");
    SplitDescription("");
    AppState.InsertMode = insert;
    DescriptionEditor editor;
    // The 39 dots bring the cursor to column 40. There x, y and z each replace the one before, in
    // both modes, so only z remains. The cast keeps a signed char from being sign-extended when it
    // becomes a key code.
    for (char c : Rep(39, '.') + "xyz") EditorKey(editor, static_cast<uint8_t>(c));
    EXPECT_EQ(Shown()[0], Rep(39, '.') + "z");
    EXPECT_EQ(editor.Column, 40);
    // Empty rather than 40 blanks, because the call to Shown above has already trimmed the shared
    // lines.
    EXPECT_EQ(GetLine(2), "") << "nothing goes to the next line";
  }
}

// Wide characters are whole: one that does not end by column 40 is not
// typed, none is split over two lines or cut in half, the cursor stands on
// a character's first cell, and every operation counts its two columns. In
// a UTF-8 file the case keys change every letter with a simple other case.
TEST_F(EditorOperations, WideCharactersAreWholeAndCaseIsUnicode) {
  const std::string ri = "\xE6\x97\xA5", hon = "\xE6\x9C\xAC";  // 日本
  const std::string x38 = Rep(38, 'x');
  struct Case {
    const char* what;
    Lines before;
    uint8_t row, column;
    bool insert, unicodeCase;
    std::string typed;  // typed with TypeChar, else the key
    KeyCode key;
    Lines after;
    uint8_t afterRow, afterColumn;
  };
  // Widths, worked out. A wide character typed on column 39 covers 39 and 40, and the cursor stays
  // because there is no column 41. An "a" before 38 x makes 39 columns, so the wide one behind
  // them has one column left and drops out whole. With 37 x there are three columns free: one wide
  // character comes up and the second stays below. Two wide ones take 4 columns, so Ctrl+R puts 36
  // blanks before them and Ctrl+E 18.
  const std::vector<Case> cases = {
      {"a wide character on column 40 does not fit",
       {Rep(39, 'x')},
       1,
       40,
       true,
       false,
       ri,
       0,
       {Rep(39, 'x')},
       1,
       40},
      {"on column 39 it fits; the cursor stays on it",
       {},
       1,
       39,
       true,
       false,
       ri,
       0,
       {Rep(38, ' ') + ri},
       1,
       39},
      {"inserting pushes a wide character out whole",
       {x38 + ri},
       1,
       1,
       true,
       false,
       "a",
       0,
       {"a" + x38},
       1,
       2},
      {"a narrow one over a wide one leaves a blank",
       {ri + hon},
       1,
       1,
       false,
       false,
       "a",
       0,
       {"a " + hon},
       1,
       2},
      {"a wide one over two narrow ones", {"abc"}, 1, 1, false, false, ri, 0, {ri + "c"}, 1, 3},
      {"a wide one over half of another", {"a" + ri + "b"}, 1, 1, false, false, ri, 0, {ri + " b"}, 1, 3},
      {"del takes the whole character",
       {ri + hon + "x"},
       1,
       1,
       true,
       false,
       "",
       KeyDelete,
       {hon + "x"},
       1,
       1},
      {"backspace takes the whole character",
       {ri + hon + "x"},
       1,
       3,
       true,
       false,
       "",
       KeyBackspace,
       {hon + "x"},
       1,
       1},
      {"backspace onto a full line ending in a wide one",
       {x38 + ri, "a"},
       2,
       1,
       true,
       false,
       "",
       KeyBackspace,
       {x38, "a"},
       1,
       39},
      {"right steps over a wide character", {ri + hon}, 1, 1, true, false, "", KeyRight, {ri + hon}, 1, 3},
      {"left lands on its first cell", {ri + hon}, 1, 3, true, false, "", KeyLeft, {ri + hon}, 1, 1},
      {"up onto the second cell of one: its first",
       {"a" + ri, "abc"},
       2,
       3,
       true,
       false,
       "",
       KeyUp,
       {"a" + ri, "abc"},
       1,
       2},
      {"end of a full line ending in a wide one",
       {x38 + ri},
       1,
       1,
       true,
       false,
       "",
       KeyEnd,
       {x38 + ri},
       1,
       39},
      {"enter splits before a wide character",
       {"ab" + ri + "cd"},
       1,
       3,
       true,
       false,
       "",
       KeyEnter,
       {"ab", ri + "cd"},
       2,
       1},
      {"del behind the text pulls up what fits",
       {Rep(37, 'x'), ri + hon},
       1,
       38,
       true,
       false,
       "",
       KeyDelete,
       {Rep(37, 'x') + ri, hon},
       1,
       38},
      {"ctrl+r counts columns", {ri + hon}, 1, 1, true, false, "", KeyCtrlR, {Rep(36, ' ') + ri + hon}, 1, 1},
      {"ctrl+e counts columns", {ri + hon}, 1, 1, true, false, "", KeyCtrlE, {Rep(18, ' ') + ri + hon}, 1, 1},
      {"alt+1 in UTF-8",
       {"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"},
       1,
       1,
       true,
       true,
       "",
       KeyAlt1,
       {"ZA\xC5\xBB\xC3\x93\xC5\x81\xC4\x86"},
       1,
       1},
      {"alt+2 in UTF-8",
       {"ZA\xC5\xBB\xC3\x93\xC5\x81\xC4\x86"},
       1,
       1,
       true,
       true,
       "",
       KeyAlt2,
       {"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"},
       1,
       1},
      {"alt+3 in UTF-8",
       {"\xC4\x87ma \xC5\x82\xC4\x85ka 3\xC5\x9B"},
       1,
       1,
       true,
       true,
       "",
       KeyAlt3,
       {"\xC4\x86ma \xC5\x81\xC4\x85ka 3\xC5\x9A"},
       1,
       1},
      {"alt+4 in UTF-8", {"a\xC4\x84" + ri}, 1, 1, true, true, "", KeyAlt4, {"A\xC4\x85" + ri}, 1, 1},
      {"alt+1 in an 8-bit file",
       {"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"},
       1,
       1,
       true,
       false,
       "",
       KeyAlt1,
       {"ZA\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"},
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SplitDescription("");
    Load(c.before);
    AppState.InsertMode = c.insert;
    DescriptionEditor editor;
    editor.Row = c.row;
    editor.Column = c.column;
    // The same lower-case word runs through Alt+1 with this on and off: on, all its letters
    // change; off, only the z and the a do.
    editor.UnicodeCase = c.unicodeCase;
    if (!c.typed.empty()) {
      const bool typed = editor.TypeChar(c.typed);
      // A changed text can stand for success because no typing case here replaces a character with
      // itself. The lines in before carry no trailing blanks, so the trim in Shown makes no
      // difference of its own.
      EXPECT_EQ(typed, Shown() != c.before) << "false only when it does not fit";
    } else {
      EditorKey(editor, c.key);
    }
    EXPECT_EQ(Shown(), c.after);
    EXPECT_EQ(editor.Row, c.afterRow);
    EXPECT_EQ(editor.Column, c.afterColumn);
  }
}

// Whatever the keys, the cursor stays on the six lines and 40 columns, on a
// character's first cell, no line grows past 40 columns, and no line ends
// in a blank between keys.
TEST_F(EditorOperations, NoKeySequenceLeavesTheBounds) {
  const KeyCode keys[] = {
      KeyUp,    KeyDown,   KeyLeft,      KeyRight,     KeyHome,          KeyEnd,  KeyPgUp,
      KeyPgDn,  KeyInsert, KeyDelete,    KeyEnter,     KeyBackspace,     KeyAltD, KeyCtrlY,
      KeyCtrlL, KeyCtrlR,  KeyCtrlE,     KeyCtrlZ,     KeyCtrlBackspace, KeyAlt3, KeyCtrlD,
      KeyCtrlX, KeyCtrlV,  KeyCode{' '}, KeyCode{'a'}, KeyCode{0xFF},    0};  // 0: a wide character
  // The seed is fixed, so each run of the test presses the same keys, and the run and key numbers
  // in a failure lead back to the same sequence.
  std::mt19937 random(9);
  for (int run = 0; run < 200; ++run) {
    DescriptionEditor editor;
    // The length is 0 to 240, from an empty buffer to six full lines. The editor gets the same
    // text for undo because Ctrl+Z is among the keys and brings it back in the middle of a run.
    editor.UndoText = std::string(static_cast<std::size_t>(random() % 241), 'u');
    SplitDescription(editor.UndoText);
    TrimDescriptionLines();
    for (int k = 0; k < 200; ++k) {
      const KeyCode key = keys[random() % std::size(keys)];
      if (key == 0) {
        editor.TypeChar("\xE6\x97\xA5");
      } else {
        EditorKey(editor, key);
      }
      // Trimming after each key means the next key starts from lines without their fill, and the
      // checks below see the state between two keys.
      TrimDescriptionLines();
      ASSERT_TRUE(editor.Row >= 1 && editor.Row <= 6) << "run " << run << " key " << k;
      ASSERT_TRUE(editor.Column >= 1 && editor.Column <= 40) << "run " << run << " key " << k;
      // A length of 0 is accepted because the cursor may stand behind the text, where there is no
      // character. Where there is one, it must begin on the cursor's own column, not one cell to
      // the left.
      const LineSpot spot = SpotAt(GetLine(editor.Row), editor.Column);
      ASSERT_TRUE(spot.Length == 0 || spot.Column == editor.Column) << "run " << run << " key " << k;
      for (const auto& line : AppState.DescriptionLines) {
        // Counted in columns, not bytes: a line of 20 wide characters is 60 bytes long and still
        // fits.
        ASSERT_LE(TextColumns(line), 40);
        ASSERT_TRUE(line.empty() || line.back() != ' ');
      }
    }
  }
}

TEST_F(EditorOperations, UndoGoesBackToTheTextAsOpened) {
  DescriptionEditor editor;
  editor.UndoText = "first line";
  SplitDescription(editor.UndoText);
  editor.Row = 2;
  editor.Column = 5;
  // Ctrl+Backspace empties the buffer and sends the cursor to row 1, column 1, so after the y the
  // text is just "y" and the cursor is on column 2. That is the place undo must keep.
  for (KeyCode k : {KeyCode{'x'}, KeyEnter, KeyCtrlY, KeyAlt1, KeyCtrlBackspace, KeyCode{'y'}})
    EditorKey(editor, k);
  ASSERT_NE(JoinDescription(), "first line");
  const uint8_t row = editor.Row, column = editor.Column;
  EditorKey(editor, KeyCtrlZ);
  EXPECT_EQ(JoinDescription(), "first line");
  EXPECT_EQ(editor.Row, row) << "the cursor does not move";
  EXPECT_EQ(editor.Column, column);
  // A second undo gives the same text again: it neither brings back the edits nor uses up the
  // saved text.
  EditorKey(editor, KeyCtrlZ);
  EXPECT_EQ(JoinDescription(), "first line");
}

}  // namespace
}  // namespace telvo
