// The two ASCII-table windows: the grid and the list as they stand on the
// normal screen, the grid's moves, jumps and picks (read straight from the
// BIOS, so every character code is a jump), the list's pages, and the
// positions both remember for the next opening.
#include "popups/ascii_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popups/popup_fixture.h"
#include "screen/keyboard_services.h"

namespace telvo {
namespace {

using testing::Frame;
using testing::PopupTest;

// Adds nothing to PopupTest but a suite name. Each test starts on the 25-row display from SetUp,
// and those that loop over cases call Start again for each one.
class AsciiTablesTest : public PopupTest {};

// The grid on code 120 (x), columns 22..56, rows 4..21 of the normal screen.
const char* const GridText =
    "┌─────────[ ASCII Table ]─────────┐\n"
    "│   ☺ ☻ ♥ ♦ ♣ ♠ • ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼ │\n"
    "│ ► ◄ ↕ ‼ ¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔ ▲ ▼ │\n"
    "│   ! \" # $ % & ' ( ) * + , - . / │\n"
    "│ 0 1 2 3 4 5 6 7 8 9 : ; < = > ? │\n"
    "│ @ A B C D E F G H I J K L M N O │\n"
    "│ P Q R S T U V W X Y Z [ \\ ] ^ _ │\n"
    "│ ` a b c d e f g h i j k l m n o │\n"
    "│ p q r s t u v w x y z { | } ~ ⌂ │\n"
    "│ Ç ü é â ä à å ç ê ë è ï î ì Ä Å │\n"
    "│ É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ │\n"
    "│ á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « » │\n"
    "│ ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐ │\n"
    "│ └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧ │\n"
    "│ ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀ │\n"
    "│ α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩ │\n"
    "│ ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■   │\n"
    "└─ Char: x ─ DEC: 120 ─ HEX: 78h ─┘\n";

// Two hex digits give the attribute of one cell, 35 cells to a row. The three 9B cells are the
// highlight: code 120 is row 7, column 8 of the grid, so its character stands at screen column 24
// + 2 * 8 = 40, row 5 + 7 = 12, and the highlight covers columns 39 to 41.
const char* const GridAttrs =
    "5D5D5D5D5D5D5D5D5D5D5D5D5E5E5E5E5E5E5E5E5E5E5E5D5D5D5D5D5D5D5D5D5D5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A9B9B9B5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5A5D5D\n"
    "5D5D575757575757575E575D5757575757575E5E5E575D5757575757575E5E5E575D5D\n";

// The list on page 1, columns 14..64, rows 4..21.
const char* const ListText =
    "┌─────────────────[ ASCII Table ]─────────────────┐\n"
    "│   0     1 ☺   2 ☻   3 ♥   4 ♦   5 ♣   6 ♠   7 • ↑\n"
    "│   8 ◘   9 ○  10 ◙  11 ♂  12 ♀  13 ♪  14 ♫  15 ☼ █\n"
    "│  16 ►  17 ◄  18 ↕  19 ‼  20 ¶  21 §  22 ▬  23 ↨ ░\n"
    "│  24 ↑  25 ↓  26 →  27 ←  28 ∟  29 ↔  30 ▲  31 ▼ ░\n"
    "│  32    33 !  34 \"  35 #  36 $  37 %  38 &  39 ' ░\n"
    "│  40 (  41 )  42 *  43 +  44 ,  45 -  46 .  47 / ░\n"
    "│  48 0  49 1  50 2  51 3  52 4  53 5  54 6  55 7 ░\n"
    "│  56 8  57 9  58 :  59 ;  60 <  61 =  62 >  63 ? ░\n"
    "│  64 @  65 A  66 B  67 C  68 D  69 E  70 F  71 G ░\n"
    "│  72 H  73 I  74 J  75 K  76 L  77 M  78 N  79 O ░\n"
    "│  80 P  81 Q  82 R  83 S  84 T  85 U  86 V  87 W ░\n"
    "│  88 X  89 Y  90 Z  91 [  92 \\  93 ]  94 ^  95 _ ░\n"
    "│  96 `  97 a  98 b  99 c 100 d 101 e 102 f 103 g ░\n"
    "│ 104 h 105 i 106 j 107 k 108 l 109 m 110 n 111 o ░\n"
    "│ 112 p 113 q 114 r 115 s 116 t 117 u 118 v 119 w ░\n"
    "│ 120 x 121 y 122 z 123 { 124 | 125 } 126 ~ 127 ⌂ ↓\n"
    "└─────────────────────────────────────────────────┘\n";

// Each entry takes six cells: four for the number (57), a gap (5D) and the character (5A). Eight
// entries fill 48 cells between the left border and the gap before the scroll bar. No cell is
// highlighted, as the list has pages but no selected character.
const char* const ListAttrs =
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5E5E5E5E5E5E5E5E5E5E5E5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A575757575D5A5D57\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "\n";

TEST_F(AsciiTablesTest, GridOnTheNormalScreen) {
  // Keys are queued before the window opens because the call returns only once the window is
  // closed. The keyboard takes a frame at each wait, so Open() is the window as first drawn,
  // before Esc is read.
  Type({KeyEsc});
  uint8_t last = 120;
  EXPECT_EQ(PickAsciiChar(last), -1);
  EXPECT_EQ(Open().Text(22, 4, 56, 21), GridText);
  EXPECT_EQ(Open().Attrs(22, 4, 56, 21), GridAttrs);
}

// The code the grid highlights in a frame, from the one 0x9B cell triple.
int Highlighted(const Frame& f) {
  // Stays -1 when no cell is highlighted, a value no character code can have.
  int found = -1;
  // Only the character cells are looked at, every second column from 24, so the two outer cells of
  // the triple are skipped and one highlight counts once. A match at column 40, row 12 gives r =
  // 7, c = 8 and the code 16 * 7 + 8 = 120.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      if (f.At(24 + 2 * c, 5 + r).Attr == 0x9B) {
        // A second highlight fails the test but does not stop the scan, so the later one is
        // returned.
        EXPECT_EQ(found, -1) << "two highlights";
        found = 16 * r + c;
      }
  return found;
}

TEST_F(AsciiTablesTest, GridKeys) {
  struct Case {
    const char* name;
    uint8_t start;
    std::vector<KeyEvent> keys;  // the last one ends the grid
    // Wider than the code itself, so that -1 for "nothing picked" stays distinct from all 256
    // codes, including 0 and 255.
    int16_t result;
    // The remembered position, checked apart from the result: after Down and Esc from 120 nothing
    // is picked, yet 120 + 16 = 136 is kept.
    uint8_t last;
  };
  using testing::Key;
  // Codes are easiest to follow in hex, the high digit being the grid row and the low digit the
  // column. From 0x37, Home gives 0x30 and PgUp gives 0x07, while PgDn takes 0x07 to 0xF7. Enter
  // and Esc end the grid, so 13 and 27 can't be typed as jumps and need a move: Right from 12,
  // Down from 11.
  const std::vector<Case> cases = {
      {"Enter picks the code it opened on", 120, {Key(KeyEnter)}, 120, 120},
      {"Esc picks nothing and keeps the code", 120, {Key(KeyDown), Key(KeyEsc)}, -1, 136},
      {"typing 0 jumps to 48", 120, {Key('0'), Key(KeyEnter)}, 48, 48},
      {"Ctrl+A jumps to 1", 200, {Key(KeyCtrlA), Key(KeyEnter)}, 1, 1},
      {"Tab is the character 9", 200, {Key(KeyTab), Key(KeyEnter)}, 9, 9},
      {"Enter on code 0 picks 0", 0, {Key(KeyEnter)}, 0, 0},
      {"13 and 27 are reached by moving", 12, {Key(KeyRight), Key(KeyEnter)}, 13, 13},
      {"27", 11, {Key(KeyDown), Key(KeyEnter)}, 27, 27},
      {"Left on column 0 and Up on row 0 stay", 0, {Key(KeyLeft), Key(KeyUp), Key(KeyEnter)}, 0, 0},
      {"Right and Down stop at 15", 255, {Key(KeyRight), Key(KeyDown), Key(KeyEnter)}, 255, 255},
      {"Home and End keep the row", 0x37, {Key(KeyHome), Key(KeyEnter)}, 0x30, 0x30},
      {"End", 0x30, {Key(KeyEnd), Key(KeyEnter)}, 0x3F, 0x3F},
      {"PgUp and PgDn keep the column", 0x37, {Key(KeyPgUp), Key(KeyEnter)}, 0x07, 0x07},
      {"PgDn", 0x07, {Key(KeyPgDn), Key(KeyEnter)}, 0xF7, 0xF7},
      {"keys without a character do nothing", 65, {Key(KeyAltX), Key(KeyF1), Key(KeyEnter)}, 65, 65},
      {"an upper-half character jumps", 1, {KeyEvent{0xE1, 0}, Key(KeyEnter)}, 0xE1, 0xE1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new keyboard for each case, so that neither frames nor unread keys of the previous case
    // are counted below.
    Start(25);
    // Goes to the keyboard directly because these are whole key events. The fixture's Type takes
    // only key codes in a braced list, and 0xE1 is given here as an event with a zero second
    // field.
    keyboard->Type(c.keys);
    uint8_t last = c.start;
    EXPECT_EQ(PickAsciiChar(last), c.result);
    EXPECT_EQ(last, c.last);
    // One frame per key read. A grid that returned early or waited once more would change the
    // count, and ASSERT stops before front() and back() are used on a wrong set.
    ASSERT_EQ(keyboard->frames.size(), c.keys.size());
    // The highlight follows every move, and the key that ends the grid moves nothing.
    EXPECT_EQ(Highlighted(keyboard->frames.front()), c.start);
    // The last frame is taken before the closing key is read, so it already shows every move made,
    // and its highlight must equal the code that is kept.
    EXPECT_EQ(Highlighted(keyboard->frames.back()), c.last);
    EXPECT_EQ(keyboard->FallbacksUsed(), 0);
  }
}

TEST_F(AsciiTablesTest, GridReadoutsKeepLeadingZeros) {
  Type({KeyEsc});
  // A code below 10 needs padding in both readouts: three places in decimal, 007, and two in hex,
  // 07h.
  uint8_t last = 7;
  PickAsciiChar(last);
  EXPECT_EQ(Open().Text(24, 21, 53, 21), " Char: • ─ DEC: 007 ─ HEX: 07h\n");
}

// The first code a list frame shows, and the scroll indicator's thumb row.
int FirstCode(const Frame& f) { return std::stoi(f.Text(15, 5, 18, 5)); }
// Looks only at the track, rows 6 to 19, between the arrows on rows 5 and 20. Returns 0, which is
// no screen row, when no solid block is found, so a missing thumb can't match an expected row.
int ThumbRow(const Frame& f) {
  for (int row = 6; row <= 19; ++row)
    if (f.At(64, row).Char == 0xDB) return row;
  return 0;
}

TEST_F(AsciiTablesTest, ListOnTheNormalScreen) {
  Type({KeyEsc});
  uint8_t page = 1;
  ShowAsciiList(page);
  EXPECT_EQ(Open().Text(14, 4, 64, 21), ListText);
  EXPECT_EQ(Open().Attrs(14, 4, 64, 21), ListAttrs);
}

// A page shows 16 rows of 8 codes, and each page starts one row later than the one before. Page 17
// starts at 8 * 16 = 128 and ends at 255, which is why it is the last.
TEST_F(AsciiTablesTest, ListPages) {
  struct Case {
    const char* name;
    uint8_t start;
    std::vector<KeyCode> keys;  // then Esc
    uint8_t page;
  };
  // The parentheses matter: they make sixteen copies of KeyDown, where braces would list 16 and
  // KeyDown as two keys. Sixteen steps lead from page 1 to page 17.
  const std::vector<KeyCode> sixteenDowns(16, KeyDown);
  std::vector<KeyCode> seventeenDowns = sixteenDowns;
  seventeenDowns.push_back(KeyDown);
  // Built on the seventeen Downs, so PgUp starts from page 17 after a Down that had no effect.
  std::vector<KeyCode> downsThenPgUp = seventeenDowns;
  downsThenPgUp.push_back(KeyPgUp);
  const std::vector<Case> cases = {
      {"sixteen Downs reach page 17", 1, sixteenDowns, 17},
      {"a further Down does nothing", 1, seventeenDowns, 17},
      {"PgUp goes back to page 1", 1, downsThenPgUp, 1},
      {"Up on page 1 does nothing", 1, {KeyUp}, 1},
      {"End and PgDn", 3, {KeyEnd}, 17},
      {"PgDn", 3, {KeyPgDn}, 17},
      {"Home", 9, {KeyHome}, 1},
      {"other keys do nothing", 9, {'a', KeyLeft, KeyTab}, 9},
      {"a page out of range opens page 1", 0, {}, 1},
      {"a page past 17 opens page 1", 18, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(25);
    // The fixture's Type accepts only a braced list, so the keys of the vector are queued one by
    // one, in order.
    for (KeyCode k : c.keys) Type({k});
    Type({KeyEsc});
    uint8_t page = c.start;
    ShowAsciiList(page);
    // The page is passed by reference and written back. For the starts 0 and 18 this shows that
    // the corrected page 1 is stored as well as displayed.
    EXPECT_EQ(page, c.page);
    const Frame& f = keyboard->frames.back();
    // The frame before Esc must agree with the stored page: page 9 has to begin with code 8 * 8 =
    // 64.
    EXPECT_EQ(FirstCode(f), 8 * (c.page - 1));
    // The indicator shows the page of 17: its thumb on the first track row
    // for page 1, on the last for page 17.
    if (c.page == 1) {
      // Only the two ends are pinned. The track has 14 rows for 17 pages, so some pages in between
      // must share a thumb row.
      EXPECT_EQ(ThumbRow(f), 6);
    } else if (c.page == 17) {
      EXPECT_EQ(ThumbRow(f), 19);
    }
    EXPECT_EQ(keyboard->FallbacksUsed(), 0);
  }
}

TEST_F(AsciiTablesTest, BothRememberWhereTheyWereLeft) {
  uint8_t page = 1;
  // Eight Downs lead from page 1 to page 9. Enter closes the list here, so the page is kept on
  // that way out too.
  Type({KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyEnter});
  ShowAsciiList(page);
  EXPECT_EQ(page, 9);
  // The same keyboard serves both openings. Without clearing, Open() would still return the first
  // frame of the first opening, which shows page 1.
  keyboard->frames.clear();
  Type({KeyEsc});
  ShowAsciiList(page);
  EXPECT_EQ(FirstCode(Open()), 64);
  // The last entry on the page, row 20 and the eighth column of entries: 64 + 127 = 191.
  EXPECT_EQ(Open().Text(57, 20, 62, 20), " 191 ┐\n");

  uint8_t last = 120;
  // The jump to 'A' moves the remembered code to 65 although Esc picks nothing.
  Type({'A', KeyEsc});
  EXPECT_EQ(PickAsciiChar(last), -1);
  keyboard->frames.clear();
  // Enter alone returns the code the grid opens on, so 65 shows that the second opening started
  // where the first was left.
  Type({KeyEnter});
  EXPECT_EQ(PickAsciiChar(last), 65);
}

}  // namespace
}  // namespace telvo
