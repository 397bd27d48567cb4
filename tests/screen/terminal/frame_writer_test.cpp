// The frame writer's output read back through a real terminal emulator
// (libvterm): the exact glyph of every byte, the program's own colours in
// 24-bit, 256 and 16 colours, the cursor's place and shape, only changed cells
// sent, and the screen centred in a larger terminal or cut with a notice in a
// smaller one.
#include "screen/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "screen/cell_text.h"
#include "testing/vt_screen.h"
#include "text/cp437.h"
#include "text/unicode.h"

namespace telvo {
namespace {

using testing::VtScreen;

constexpr PaletteSet TelvoPalette{0x00, 0x08, 0x4A, 0x4F, 0x04, 0x28, 0x30, 0x07, 0x38,
                                  0x91, 0x3A, 0x3B, 0x3C, 0x85, 0x3E, 0x3F, 0x00};

struct Presented {
  explicit Presented(FrameOptions o, TerminalSize s = {}) : writer(o), vt(s.Rows, s.Columns), size(s) {}
  std::string Show() {
    std::string frame = writer.Compose(display, size);
    vt.Feed(frame);
    return frame;
  }
  DisplayServices display;
  FrameWriter writer;
  VtScreen vt;
  TerminalSize size;
};

void Fill(DisplayServices& d, const std::string& text, int row, int column, uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i)
    d.WriteCell(static_cast<std::size_t>(row * 80 + column) + i, Cell{static_cast<uint8_t>(text[i]), attr});
}

TEST(FrameWriter, EveryByteShowsItsGlyphAndNoneIsAControl) {
  Presented p(FrameOptions{ColourTrue, false, false});
  for (int i = 0; i < 256; ++i)
    p.display.WriteCell(static_cast<std::size_t>(i), Cell{static_cast<uint8_t>(i), 0x07});
  std::string frame = p.Show();
  for (int row = 0; row < 4; ++row) {
    std::string bytes;
    for (int c = 0; c < 80 && row * 80 + c < 256; ++c) bytes += static_cast<char>(row * 80 + c);
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(p.vt.Text(row, 0, static_cast<int>(bytes.size())), Cp437ToUtf8(bytes));
  }
  EXPECT_EQ(p.vt.Cell(0, 0x1B).Glyph, "\xe2\x86\x90");  // ESC shows as the arrow
  EXPECT_EQ(p.vt.Cell(0, 0).Glyph, " ");
  // Outside TELVO's own sequences only printable bytes are sent.
  for (std::size_t i = 0; i < frame.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(frame[i]);
    if (c == 0x1B) {
      ASSERT_LT(i + 1, frame.size());
      ASSERT_EQ(frame[i + 1], '[') << "at " << i;
      while (i < frame.size() && !(frame[i] >= 0x40 && frame[i] <= 0x7E && frame[i] != '[')) ++i;
      continue;
    }
    ASSERT_GE(c, 0x20) << "control byte at " << i;
    ASSERT_NE(c, 0x7F) << "DEL at " << i;
  }
}

// UTF-8 text into the display from (row, column), 0-based, a wide
// character taking two cells, as the program's text output writes it.
void PutText(DisplayServices& d, std::string_view text, int row, int column, uint8_t attr) {
  auto index = static_cast<std::size_t>(row * 80 + column);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = GraphemeLength(text.substr(at));
    const Cell cell = ClusterCell(text.substr(at, n), attr);
    d.WriteCell(index++, cell);
    if (cell.Width == CellWide) d.WriteCell(index++, RightHalfOf(cell));
    at += n;
  }
}

// A row of a frame with wide characters in it: each character where the
// program put it, and the frame's cells after them in their own columns,
// also after a character this terminal counts narrower than TELVO does (an
// emoji asked for with U+FE0F, which libvterm takes as one column).
TEST(FrameWriter, WideCharactersKeepEveryCellOfTheRowInPlace) {
  Presented p(FrameOptions{ColourTrue, false, false});
  const std::string border = Cp437ToUtf8("\xBA");
  Fill(p.display, std::string(20, 'X'), 2, 0, 0x07);  // what the row showed before
  p.Show();
  PutText(p.display,
          border + "\xE6\x9D\xB1\xE4\xBA\xAC|\xF0\x9F\x98\x80|\xE2\x9D\xA4\xEF\xB8\x8F|e\xCC\x81|\xC5\xBC", 2,
          0, 0x1F);
  PutText(p.display, border, 2, 79, 0x1F);
  p.Show();
  const struct {
    int column;
    const char* glyph;
  } cells[] = {{0, "\xE2\x95\x91"},
               {1, "\xE6\x9D\xB1"},
               {2, ""},
               {3, "\xE4\xBA\xAC"},
               {5, "|"},
               {6, "\xF0\x9F\x98\x80"},
               {8, "|"},
               {10, " "},  // the half libvterm does not draw the emoji in: blank, not an old X
               {11, "|"},
               {12, "\xC3\xA9"},
               {13, "|"},
               {14, "\xC5\xBC"},
               {15, "X"},
               {79, "\xE2\x95\x91"}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(p.vt.Cell(2, c.column).Glyph, c.glyph);
  }
  EXPECT_EQ(p.vt.Cell(2, 1).Width, 2);
  EXPECT_EQ(p.vt.Cell(2, 9).Glyph.substr(0, 3), "\xE2\x9D\xA4");
  EXPECT_EQ(p.vt.Cell(2, 10).Bg.B, 170) << "in the row's own colours";
  // A change after the wide characters lands in its own cell too.
  p.display.WriteChar(2 * 80 + 15, 'x');
  p.Show();
  EXPECT_EQ(p.vt.Cell(2, 15).Glyph, "x");
  EXPECT_EQ(p.vt.Cell(2, 79).Glyph, "\xE2\x95\x91");
}

// Where the other half of a wide character is gone (written over by a
// frame, cut by the screen's last column, or cut by a smaller terminal),
// the half left shows a blank; a window's area restored brings the whole
// character back.
TEST(FrameWriter, AHalfOfAWideCharacterShowsABlank) {
  const std::string wide = "\xE6\x97\xA5";  // 日
  Presented p(FrameOptions{ColourTrue, false, false});
  PutText(p.display, wide + wide + wide, 4, 10, 0x1F);
  PutText(p.display, wide, 4, 79, 0x1F);  // its right half would be the next row's first cell
  p.Show();
  EXPECT_EQ(p.vt.Text(4, 10, 6), wide + wide + wide);
  EXPECT_EQ(p.vt.Cell(4, 79).Glyph, " ");
  EXPECT_EQ(p.vt.Cell(5, 0).Glyph, " ");

  std::array<Cell, 3> saved{};
  for (std::size_t i = 0; i < saved.size(); ++i) saved[i] = p.display.ReadCell(4 * 80 + 11 + i);
  p.display.WriteCell(4 * 80 + 11, Cell{0xB3, 0x1F});  // a frame's side over a right half
  p.display.WriteCell(4 * 80 + 12, Cell{0xB3, 0x1F});  // and over a left half
  p.Show();
  EXPECT_EQ(p.vt.Text(4, 10, 6), " \xE2\x94\x82\xE2\x94\x82 " + wide);
  for (std::size_t i = 0; i < saved.size(); ++i) p.display.WriteCell(4 * 80 + 11 + i, saved[i]);
  p.Show();
  EXPECT_EQ(p.vt.Text(4, 10, 6), wide + wide + wide);

  Presented small(FrameOptions{ColourTrue, false, false}, TerminalSize{79, 26});
  PutText(small.display, "ab" + wide, 0, 76, 0x1F);
  small.Show();
  EXPECT_EQ(small.vt.Text(0, 76, 3), "ab ");
}

TEST(FrameWriter, ColoursComeFromPaletteAndColourRegisters) {
  struct Case {
    const char* Name;
    ColourMode Mode;
    bool ProgramPalette;
    uint8_t Attr;
    testing::VtColour Fg, Bg;
  };
  auto rgb = [](uint8_t r, uint8_t g, uint8_t b) { return testing::VtColour{false, false, -1, r, g, b}; };
  auto indexed = [](int i) { return testing::VtColour{false, true, i, 0, 0, 0}; };
  const Case cases[] = {
      {"program dark blue in 24-bit", ColourTrue, true, 0x1F, rgb(255, 255, 255), rgb(0, 0, 85)},
      {"program cyan in 24-bit", ColourTrue, true, 0x30, rgb(0, 0, 0), rgb(170, 170, 255)},
      {"program bright background 9", ColourTrue, true, 0x9E, rgb(255, 255, 85), rgb(0, 85, 170)},
      {"standard blue in 24-bit", ColourTrue, false, 0x1F, rgb(255, 255, 255), rgb(0, 0, 170)},
      {"standard brown in 24-bit", ColourTrue, false, 0x06, rgb(170, 85, 0), rgb(0, 0, 0)},
      {"program dark blue in 256", Colour256, true, 0x1F, indexed(231), indexed(17)},
      {"standard blue in 256", Colour256, false, 0x17, indexed(248), indexed(19)},
      {"yellow on blue in 16", Colour16, true, 0x1E, indexed(11), indexed(4)},
      {"bright background in 16", Colour16, false, 0xC1, indexed(4), indexed(9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Presented p(FrameOptions{c.Mode, false, false});
    if (c.ProgramPalette) p.display.SetPaletteRegisters(TelvoPalette);
    p.display.SetBlinkBit(0);
    p.display.WriteCell(0, Cell{'A', c.Attr});
    p.Show();
    testing::VtCell cell = p.vt.Cell(0, 0);
    auto show = [](const testing::VtColour& v) {
      return v.Indexed ? "index " + std::to_string(v.Index)
                       : std::to_string(v.R) + "," + std::to_string(v.G) + "," + std::to_string(v.B);
    };
    EXPECT_EQ(show(cell.Fg), show(c.Fg));
    EXPECT_EQ(show(cell.Bg), show(c.Bg));
    EXPECT_FALSE(cell.Blink);
  }
}

TEST(FrameWriter, BlinkingTurnsBitSevenIntoBlink) {
  Presented p(FrameOptions{ColourTrue, false, false});
  p.display.WriteCell(0, Cell{'A', 0x9E});
  p.Show();
  testing::VtCell blinking = p.vt.Cell(0, 0);
  EXPECT_TRUE(blinking.Blink);
  EXPECT_EQ(blinking.Bg.B, 170);  // background 1, standard blue
  p.display.SetBlinkBit(0);       // bright backgrounds: every cell restyled
  p.Show();
  EXPECT_FALSE(p.vt.Cell(0, 0).Blink);
  EXPECT_EQ(p.vt.Cell(0, 0).Bg.R, 85);  // background 9, light blue
}

TEST(FrameWriter, CursorPlaceAndShape) {
  Presented p(FrameOptions{ColourTrue, false, false});
  struct Case {
    uint8_t First, Last;
    bool Visible;
    int Shape;
  };
  const Case cases[] = {
      {6, 7, true, 2}, {0, 7, true, 1}, {4, 7, true, 1}, {14, 0, false, 0}, {6, 7, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.First) + "," + std::to_string(c.Last));
    p.display.SetCursorPosition(0, 10, 5);
    p.display.SetCursorShape(c.First, c.Last);
    p.Show();
    testing::VtCursor k = p.vt.Cursor();
    EXPECT_EQ(k.Visible, c.Visible);
    if (c.Visible) {
      EXPECT_EQ(k.Row, 10);
      EXPECT_EQ(k.Column, 5);
      EXPECT_EQ(k.Shape, c.Shape);
    }
  }
}

// A list window as the file panel draws it: a frame column, 78 columns of
// item text, the scroll bar; the item under the highlight in other colours.
void DrawList(DisplayServices& d, int first, int highlighted, int thumb) {
  Fill(d, std::string(80, '='), 1, 0, 0x19);
  for (int r = 0; r < 15; ++r) {
    int item = first + r;
    std::string text = " F" + std::to_string(1000 + item) + "  -----> ";
    for (int k = 0; k < 40; ++k) text += static_cast<char>('a' + (item * 7 + k * (item % 5 + 2)) % 26);
    text.resize(78, ' ');
    d.WriteCell(static_cast<std::size_t>((2 + r) * 80), Cell{0xBA, 0x19});
    Fill(d, text, 2 + r, 1, item == highlighted ? 0x70 : 0x17);
    d.WriteCell(static_cast<std::size_t>((2 + r) * 80 + 79),
                Cell{static_cast<uint8_t>(r == thumb ? 0xDB : 0xB0), 0x17});
  }
  Fill(d, "Name: F" + std::to_string(1000 + highlighted), 18, 2, 0x1E);
}

// A Down that scrolls the list moves its rows with the terminal's own scroll
// (SU, SD, or deleting and inserting a line on the Linux console) and
// writes the row scrolled in, the scroll bar and the highlight; the screen
// then equals, cell for cell and colour for colour, what the frame without
// the scroll shows. Terminals not known to scroll well get no scroll at all.
TEST(FrameWriter, AScrollingListMovesWithTheTerminalAndLooksTheSame) {
  struct Case {
    const char* Name;
    ColourMode Colours;
    ScrollMode Scroll;
    int Step;  // +1 Down at the bottom, -1 Up at the top
    const char* Sequence;
  };
  const Case cases[] = {
      {"Down, 24-bit", ColourTrue, ScrollBySuSd, 1, "\x1b[S"},
      {"Up, 24-bit", ColourTrue, ScrollBySuSd, -1, "\x1b[T"},
      {"Down, 256", Colour256, ScrollBySuSd, 1, "\x1b[S"},
      {"Up, 16, console", Colour16, ScrollByLines, -1, "\x1b[L"},
      {"Down, 16, console", Colour16, ScrollByLines, 1, "\x1b[M"},
      {"Down, not known", Colour256, ScrollNever, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Presented plain(FrameOptions{c.Colours, false, false});
    Presented scrolled(FrameOptions{.Colours = c.Colours, .Scroll = c.Scroll});
    for (Presented* p : {&plain, &scrolled}) {
      p->display.SetCursorShape(14, 0);
      DrawList(p->display, 100, c.Step > 0 ? 114 : 100, 3);
      p->Show();
      DrawList(p->display, 100 + c.Step, c.Step > 0 ? 115 : 99, c.Step > 0 ? 4 : 2);
    }
    std::string before = plain.Show(), after = scrolled.Show();
    if (c.Sequence) {
      EXPECT_NE(after.find(c.Sequence), std::string::npos) << after;
      EXPECT_LT(after.size() * 2, before.size());
    } else {
      EXPECT_EQ(after, before);
    }
    for (int r = 0; r < 25; ++r) {
      for (int col = 0; col < 80; ++col) {
        testing::VtCell a = plain.vt.Cell(r, col), b = scrolled.vt.Cell(r, col);
        ASSERT_EQ(b.Glyph, a.Glyph) << r << "," << col;
        ASSERT_EQ(b.Fg.Index, a.Fg.Index) << r << "," << col;
        ASSERT_EQ(b.Bg.Index, a.Bg.Index) << r << "," << col;
        ASSERT_EQ(std::tie(b.Fg.R, b.Fg.G, b.Fg.B), std::tie(a.Fg.R, a.Fg.G, a.Fg.B)) << r << "," << col;
        ASSERT_EQ(std::tie(b.Bg.R, b.Bg.G, b.Bg.B), std::tie(a.Bg.R, a.Bg.G, a.Bg.B)) << r << "," << col;
        ASSERT_EQ(b.Blink, a.Blink);
      }
    }
    // The next frame starts from the right place: a change after the scroll.
    for (Presented* p : {&plain, &scrolled}) {
      p->display.WriteChar(18 * 80 + 30, 'Z');
      p->Show();
    }
    EXPECT_EQ(scrolled.vt.Text(18), plain.vt.Text(18));
  }
}

// A screen narrower than the terminal is centred with blank margins, which
// a scroll region would move too: no scroll there.
TEST(FrameWriter, NoScrollWhereTheScreenIsNarrowerThanTheTerminal) {
  Presented p(FrameOptions{.Colours = Colour256, .Scroll = ScrollBySuSd}, TerminalSize{100, 25});
  DrawList(p.display, 100, 114, 3);
  p.Show();
  DrawList(p.display, 101, 115, 4);
  EXPECT_EQ(p.Show().find("r\x1b[S"), std::string::npos);
  Presented plain(FrameOptions{Colour256, false, false}, TerminalSize{100, 25});
  DrawList(plain.display, 101, 115, 4);
  plain.Show();
  for (int r = 0; r < 25; ++r) EXPECT_EQ(p.vt.Text(r), plain.vt.Text(r));
}

TEST(FrameWriter, TerminalsThatScrollRegionsWell) {
  struct Case {
    const char* Term;
    bool InTmux, Console;
    ScrollMode Want;
  };
  const Case cases[] = {
      {"xterm-256color", false, false, ScrollBySuSd}, {"xterm", false, false, ScrollBySuSd},
      {"xterm-kitty", false, false, ScrollBySuSd},    {"tmux-256color", false, false, ScrollBySuSd},
      {"screen-256color", true, false, ScrollBySuSd}, {"screen-256color", false, false, ScrollNever},
      {"screen", false, false, ScrollNever},          {"linux", false, true, ScrollByLines},
      {"vt100", false, false, ScrollNever},           {nullptr, false, false, ScrollNever},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Term ? c.Term : "(unset)");
    EXPECT_EQ(ScrollModeFor(c.Term, c.InTmux, c.Console), c.Want);
  }
}

// A visible cursor stays shown through a frame of a few cells (a character
// typed at the end of a line: the cell under the cursor and a counter),
// which starts from where the cursor stands; a longer frame hides it while
// it writes.
TEST(FrameWriter, TheCursorIsHiddenOnlyWhileALongFrameWrites) {
  struct Case {
    const char* Name;
    int Cells;        // written at the cursor's row from its column on
    bool CounterToo;  // and one cell on the last row
    bool Hidden;
  };
  const Case cases[] = {
      {"one cell", 1, true, false}, {"eight", 7, true, false}, {"a long run", 20, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Presented p(FrameOptions{Colour256, false, false});
    p.display.SetCursorPosition(0, 18, 57);
    p.display.SetCursorShape(6, 7);
    Fill(p.display, "counter 0", 24, 40, 0x1F);
    p.Show();
    Fill(p.display, std::string(static_cast<std::size_t>(c.Cells), 'a'), 18, 57, 0x5E);
    if (c.CounterToo) p.display.WriteCell(24 * 80 + 48, Cell{'1', 0x1F});
    p.display.SetCursorPosition(0, 18, 57 + c.Cells);
    std::string frame = p.Show();
    EXPECT_EQ(frame.find("\x1b[?25l") != std::string::npos, c.Hidden) << frame;
    EXPECT_EQ(frame.find("\x1b[19;58H"), std::string::npos) << "no move to where the cursor stands";
    EXPECT_EQ(p.vt.Text(18, 57, c.Cells), std::string(static_cast<std::size_t>(c.Cells), 'a'));
    if (c.CounterToo) {
      EXPECT_EQ(p.vt.Text(24, 40, 9), "counter 1");
    }
    testing::VtCursor k = p.vt.Cursor();
    EXPECT_TRUE(k.Visible);
    EXPECT_EQ(k.Row, 18);
    EXPECT_EQ(k.Column, 57 + c.Cells);
  }
}

TEST(FrameWriter, SendsOnlyWhatChanged) {
  Presented p(FrameOptions{ColourTrue, true, false});
  p.display.SetCursorShape(14, 0);
  Fill(p.display, "Hello", 3, 10, 0x1F);
  std::string first = p.Show();
  EXPECT_EQ(first.rfind("\x1b[?2026h", 0), 0u);  // one synchronized update
  EXPECT_NE(first.find("\x1b[?2026l"), std::string::npos);
  EXPECT_EQ(p.writer.Compose(p.display, p.size), "");
  p.display.WriteChar(3 * 80 + 11, 'a');
  std::string second = p.Show();
  EXPECT_EQ(second, "\x1b[?2026h\x1b[4;12H\x1b[0;38;2;255;255;255;48;2;0;0;170ma\x1b[?2026l");
  EXPECT_EQ(p.vt.Text(3, 10, 5), "Hallo");
  // Neighbouring changes on one row share one move and one SGR; the move
  // starts from where the last frame left the cursor, on that row.
  p.display.WriteChar(3 * 80 + 13, 'x');
  p.display.WriteChar(3 * 80 + 14, 'y');
  EXPECT_EQ(p.Show(), "\x1b[?2026h\x1b[14G\x1b[0;38;2;255;255;255;48;2;0;0;170mxy\x1b[?2026l");
}

// Within a frame only the parts of the colours that change are sent, and a
// few unchanged cells in the current colours are written again rather than
// moved over; every cell must still show its own colours.
TEST(FrameWriter, ColourChangesSendOnlyTheirPartsAndShortSkipsAreWrittenOver) {
  Presented p(FrameOptions{ColourTrue, false, false});
  p.display.SetCursorShape(14, 0);
  const uint8_t attrs[] = {0x1F, 0x1E, 0x2E, 0x9E, 0x1E, 0x17};  // fg, bg, blink on, blink off, fg
  for (std::size_t i = 0; i < std::size(attrs); ++i)
    p.display.WriteCell(80 + i, Cell{static_cast<uint8_t>('A' + i), attrs[i]});
  std::string first = p.Show();
  EXPECT_EQ(first.find("\x1b[0;", first.find("\x1b[0;38")), first.find("\x1b[0;38"))
      << "one SGR from a reset per frame";
  EXPECT_NE(first.find("\x1b[38;2;255;255;85mB"), std::string::npos) << "only the foreground";
  EXPECT_NE(first.find("\x1b[48;2;0;170;0mC"), std::string::npos) << "only the background";
  for (std::size_t i = 0; i < std::size(attrs); ++i) {
    SCOPED_TRACE(i);
    testing::VtCell cell = p.vt.Cell(1, static_cast<int>(i));
    EXPECT_EQ(cell.Glyph, std::string(1, static_cast<char>('A' + i)));
    EXPECT_EQ(cell.Blink, attrs[i] == 0x9E);
    EXPECT_EQ(cell.Bg.G, (attrs[i] & 0x70) == 0x20 ? 170 : 0);
    EXPECT_EQ(cell.Fg.B, (attrs[i] & 0x0F) == 0x0E ? 85 : (attrs[i] & 0x0F) == 0x0F ? 255 : 170);
  }
  Fill(p.display, "Hello", 3, 10, 0x1F);
  p.Show();
  p.display.WriteChar(3 * 80 + 10, 'J');
  p.display.WriteChar(3 * 80 + 13, 'p');
  EXPECT_EQ(p.Show(), "\x1b[11G\x1b[0;38;2;255;255;255;48;2;0;0;170mJelp");
  EXPECT_EQ(p.vt.Text(3, 10, 5), "Jelpo");
}

// The SGR table follows every change of what it is made from: a colour
// register changed after a frame restyles the cells that use it.
TEST(FrameWriter, AColourRegisterChangeRestylesItsCells) {
  for (ColourMode mode : {ColourTrue, Colour256}) {
    SCOPED_TRACE(mode == ColourTrue ? "24-bit" : "256");
    Presented p(FrameOptions{mode, false, false});
    p.display.WriteCell(0, Cell{'A', 0x1F});
    p.display.WriteCell(1, Cell{'B', 0x07});
    p.Show();
    testing::VtColour before = p.vt.Cell(0, 0).Bg;
    p.display.PortOut(0x3C8, 1);  // colour register 1 (blue) becomes pure red
    for (uint8_t v : {63, 0, 0}) p.display.PortOut(0x3C9, v);
    std::string frame = p.Show();
    testing::VtColour after = p.vt.Cell(0, 0).Bg;
    if (mode == ColourTrue) {
      EXPECT_EQ(after.R, 255);
      EXPECT_EQ(after.B, 0);
    } else {
      EXPECT_EQ(after.Index, 196);
    }
    EXPECT_NE(after.Index == before.Index && after.R == before.R && after.B == before.B, true);
    EXPECT_EQ(frame.find('B'), std::string::npos) << "a cell whose colours did not change is not sent";
  }
}

// After the session's set-up has cleared the screen, the first frame does
// not clear it again; later repaints (after a resize) do.
TEST(FrameWriter, AScreenClearedAtSetUpIsNotClearedAgain) {
  Presented p(FrameOptions{ColourTrue, false, false, true});
  p.display.WriteCell(0, Cell{'A', 0x1F});
  EXPECT_EQ(p.Show().find("\x1b[2J"), std::string::npos);
  p.writer.Invalidate();
  EXPECT_NE(p.Show().find("\x1b[2J"), std::string::npos);
}

TEST(FrameWriter, LargerTerminalCentresTheScreen) {
  Presented p(FrameOptions{ColourTrue, false, false}, TerminalSize{100, 30});
  Fill(p.display, "Top", 0, 0, 0x1F);
  Fill(p.display, "End", 24, 77, 0x1F);
  p.display.SetCursorPosition(0, 0, 0);
  p.display.SetCursorShape(6, 7);
  p.Show();
  EXPECT_EQ(p.vt.Text(2, 10, 3), "Top");
  EXPECT_EQ(p.vt.Text(26, 87, 3), "End");
  EXPECT_TRUE(p.vt.Cell(0, 0).Bg.Default);
  EXPECT_EQ(p.vt.Cursor().Row, 2);
  EXPECT_EQ(p.vt.Cursor().Column, 10);
}

// A terminal one row short shows every row but the title, one row up: the
// cells, the cursor, the mouse's cells and a scrolling list alike.
TEST(FrameWriter, ATerminalOneRowShortLeavesOutTheTitle) {
  const TerminalSize size{80, 24};
  Presented p(FrameOptions{.Colours = ColourTrue, .Scroll = ScrollBySuSd}, size);
  Fill(p.display, "Title", 0, 37, 0x0A);
  DrawList(p.display, 100, 114, 3);
  Fill(p.display, "Bottom", 24, 5, 0x19);
  p.display.SetCursorShape(6, 7);
  p.display.SetCursorPosition(0, 18, 9);
  p.Show();
  EXPECT_EQ(p.vt.Text(0), std::string(80, '='));
  EXPECT_EQ(p.vt.Text(17, 2, 11), "Name: F1114");
  EXPECT_EQ(p.vt.Text(23, 5, 6), "Bottom");
  EXPECT_EQ(p.vt.AllText().find("Title"), std::string::npos);
  EXPECT_EQ(p.vt.AllText().find("TELVO needs"), std::string::npos);
  EXPECT_EQ(p.vt.Cursor().Row, 17);
  EXPECT_EQ(p.vt.Cursor().Column, 9);
  p.display.SetCursorPosition(0, 0, 9);
  p.Show();
  EXPECT_FALSE(p.vt.Cursor().Visible) << "on the title row";
  int column = 3, row = 1;
  EXPECT_TRUE(FrameWriter::ScreenCell(p.display, size, column, row));
  EXPECT_EQ(row, 2) << "the terminal's first row is the frame's";
  column = 3, row = 24;
  EXPECT_TRUE(FrameWriter::ScreenCell(p.display, size, column, row));
  EXPECT_EQ(row, 25);
  // Down at the list's bottom: the terminal scrolls the list's rows only.
  DrawList(p.display, 101, 115, 4);
  EXPECT_NE(p.Show().find("\x1b[S"), std::string::npos);
  for (int r = 1; r < 25; ++r) {
    std::string text;
    for (int c = 0; c < 80; ++c)
      text += static_cast<char>(p.display.ReadCell(static_cast<std::size_t>(r * 80 + c)).Char);
    std::size_t end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos ? 0 : end + 1);
    ASSERT_EQ(p.vt.Text(r - 1), Cp437ToUtf8(text)) << "row " << r;
  }
}

TEST(FrameWriter, SmallerTerminalShowsWhatFitsAndANotice) {
  Presented p(FrameOptions{ColourTrue, false, false}, TerminalSize{70, 20});
  Fill(p.display, "Top left", 0, 0, 0x1F);
  Fill(p.display, "Row 25", 24, 0, 0x1F);
  p.Show();
  EXPECT_EQ(p.vt.Text(0, 0, 8), "Top left");
  EXPECT_EQ(p.vt.Text(19), "TELVO needs a terminal of 80x24; this one is 70x20");
  // The whole screen comes back when the terminal grows.
  p.size = TerminalSize{80, 25};
  p.vt.Resize(25, 80);
  p.Show();
  EXPECT_EQ(p.vt.Text(24, 0, 6), "Row 25");
  EXPECT_EQ(p.vt.Text(19).find("TELVO needs"), std::string::npos);
}

}  // namespace
}  // namespace telvo

namespace telvo {
namespace {

TEST(FrameWriter, LinuxConsoleGetsItsPaletteAndCursorSequences) {
  FrameWriter writer(FrameOptions{.Colours = Colour16, .LinuxConsole = true, .Palette = PaletteConsole});
  DisplayServices display;
  display.SetPaletteRegisters(TelvoPalette);
  display.SetCursorShape(0, 7);
  std::string frame = writer.Compose(display, TerminalSize{});
  EXPECT_NE(frame.find("\x1b]P4000055"), std::string::npos);  // text colour 1: the dark blue
  EXPECT_NE(frame.find("\x1b[?6c"), std::string::npos);       // a full block
  EXPECT_EQ(frame.find(" q"), std::string::npos);
  display.SetCursorShape(6, 7);
  EXPECT_NE(writer.Compose(display, TerminalSize{}).find("\x1b[?2c"), std::string::npos);
}

// The terminal's own palette is loaded in the first frame, again only after
// a repaint of everything (a resume) or a change of the palette registers,
// and only in 16 colours.
TEST(FrameWriter, TheTerminalsPaletteLoadsWithTheFirstFrameAndAfterARepaint) {
  FrameWriter writer(FrameOptions{.Colours = Colour16, .Palette = PaletteOsc4});
  DisplayServices display;
  display.SetPaletteRegisters(TelvoPalette);
  std::string first = writer.Compose(display, TerminalSize{});
  EXPECT_NE(first.find("\x1b]4;4;rgb:00/00/55\x1b\\"), std::string::npos);  // PC colour 1, the dark blue
  display.WriteCell(0, Cell{'x', 0x1E});
  EXPECT_EQ(writer.Compose(display, TerminalSize{}).find("\x1b]4;"), std::string::npos);
  writer.Invalidate();
  EXPECT_NE(writer.Compose(display, TerminalSize{}).find("\x1b]4;4;rgb:00/00/55"), std::string::npos);
  writer.SetColours(ColourChoice{ColourTrue, PaletteNone});
  std::string trueColour = writer.Compose(display, TerminalSize{});
  EXPECT_EQ(trueColour.find("\x1b]4;"), std::string::npos);
  EXPECT_NE(trueColour.find("48;2;0;0;85"), std::string::npos);  // repainted in 24-bit colour
}

// Under NO_COLOR a frame carries no colour parameter at all, and the
// highlight, a dialog's text and its hot key look different.
TEST(FrameWriter, WithoutColourNoColourIsSent) {
  Presented p(FrameOptions{.Colours = ColourNone});
  p.display.SetPaletteRegisters(TelvoPalette);
  Fill(p.display, "item", 0, 0, 0x17);
  Fill(p.display, "current", 1, 0, 0x30);
  Fill(p.display, "dialog", 2, 0, 0x57);
  Fill(p.display, "K", 2, 6, 0x5A);
  Fill(p.display, "item", 3, 0, 0x17);
  std::string frame = p.Show();
  for (std::size_t at = frame.find("\x1b["); at != std::string::npos; at = frame.find("\x1b[", at + 1)) {
    std::size_t end = frame.find_first_of("ABCDEFGHJKLMPSTXZfhlmnqrsu", at + 2);
    if (end == std::string::npos || frame[end] != 'm') continue;
    std::string params = frame.substr(at + 2, end - at - 2);
    for (std::size_t from = 0; from <= params.size();) {
      std::size_t semi = params.find(';', from);
      int v = std::atoi(params.substr(from, semi - from).c_str());
      EXPECT_FALSE((v >= 30 && v <= 49) || (v >= 90 && v <= 107))
          << "colour parameter " << v << " in " << params;
      if (semi == std::string::npos) break;
      from = semi + 1;
    }
  }
  EXPECT_EQ(frame.find("\x1b]"), std::string::npos);
  testing::VtCell item = p.vt.Cell(0, 0), current = p.vt.Cell(1, 0), dialog = p.vt.Cell(2, 0),
                  key = p.vt.Cell(2, 6);
  EXPECT_TRUE(item.Fg.Default && item.Bg.Default && current.Fg.Default && current.Bg.Default);
  EXPECT_FALSE(item.Reverse);
  EXPECT_TRUE(current.Reverse && current.Underline);
  EXPECT_TRUE(dialog.Reverse && !dialog.Underline);
  EXPECT_TRUE(key.Reverse && key.Underline);
  EXPECT_FALSE(p.vt.Cell(3, 0).Reverse);  // back to normal after the dialog's row
}

}  // namespace
}  // namespace telvo
