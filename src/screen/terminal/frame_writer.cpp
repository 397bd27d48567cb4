#include "screen/terminal/frame_writer.h"

#include <algorithm>
#include <string_view>

#include "screen/cell_text.h"
#include "text/code_page.h"
#include "text/cp437.h"

namespace telvo {
namespace {

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

void AppendCup(std::string& out, int row, int column) {
  out += "\x1b[";
  AppendNumber(out, row + 1);
  out += ';';
  AppendNumber(out, column + 1);
  out += 'H';
}

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// The bytes of a glyph in UTF-8.
int Utf8Length(char32_t codePoint) { return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : 3; }

// DECSCUSR: 3 blinking underline, 1 blinking block; the Linux console's own
// "CSI ? n c": 2 underline, 4 lower half, 6 full block.
int CursorShape(const CursorState& c, bool linux) {
  int height = c.Last - c.First + 1;
  if (linux) return height <= 2 ? 2 : height <= 4 ? 4 : 6;
  return height <= 2 ? 3 : 1;
}

// An attribute's text colours and blinking as they are shown.
struct AttrParts {
  uint8_t Fg, Bg;
  bool Blink;
};

AttrParts PartsOf(uint8_t attr, bool blinkOn) {
  AttrParts p{static_cast<uint8_t>(attr & 0x0F), static_cast<uint8_t>((attr >> 4) & 0x0F), false};
  if (blinkOn) {
    p.Blink = (attr & 0x80) != 0;
    p.Bg &= 0x07;
  }
  return p;
}

}  // namespace

ScrollMode ScrollModeFor(const char* term, bool inTmux, bool linuxConsole) {
  if (linuxConsole) return ScrollByLines;
  std::string_view t = term ? term : "";
  auto starts = [&](std::string_view prefix) { return t.substr(0, prefix.size()) == prefix; };
  if (starts("xterm") || starts("kitty") || starts("tmux")) return ScrollBySuSd;
  if (starts("screen") && inTmux) return ScrollBySuSd;
  return ScrollNever;
}

std::string SizeNotice(int rowsNeeded, TerminalSize size) {
  return "TELVO needs a terminal of 80x" + std::to_string(rowsNeeded) + "; this one is " +
         std::to_string(size.Columns) + "x" + std::to_string(size.Rows);
}

std::string FrameWriter::Compose(const DisplayServices& display, TerminalSize size) {
  std::string out;
  Restyle(display);
  const bool repaint = StartFrame(display, size, out);
  SendPalette(out);

  const Placement at = Place(display, size);
  if (!repaint) SendScroll(display, at, out);
  bool wrote = SendCells(display, at, out);
  // The notice is repainted with every frame that changes anything else; it
  // is one short line.
  if (!at.Fits && size.Rows >= 1 && (wrote || repaint)) {
    SendSizeNotice(display.Rows() - 1, size, out);
    wrote = true;
  }
  SendCursor(display, at, wrote, out);

  if (!out.empty()) {
    painted_ = true;
    if (options_.Synchronized) out = "\x1b[?2026h" + out + "\x1b[?2026l";
  }
  // One bell for any number rung since the last frame.
  if (display.BellsRung() != bellsSent_) out += '\a';
  bellsSent_ = display.BellsRung();
  return out;
}

// Centred in a terminal that is large enough, without the title row in one a
// row short, else from its top left corner above the notice's row.
FrameWriter::Placement FrameWriter::Place(const DisplayServices& display, TerminalSize size) {
  const int rows = display.Rows(), columns = display.Columns();
  Placement at;
  at.Fits = size.Columns >= columns && size.Rows >= rows - 1 && rows > 1;
  at.First = at.Fits && size.Rows < rows ? 1 : 0;
  at.Rows = at.Fits ? rows : std::clamp(size.Rows - 1, 0, rows);
  at.Columns = std::min(columns, size.Columns);
  at.Top = at.Fits ? (size.Rows - rows) / 2 - at.First : 0;
  at.Left = at.Fits ? (size.Columns - columns) / 2 : 0;
  return at;
}

bool FrameWriter::ScreenCell(const DisplayServices& display, TerminalSize size, int& column, int& row) {
  const Placement at = Place(display, size);
  column -= at.Left;
  row -= at.Top;
  return column >= 1 && column <= at.Columns && row > at.First && row <= at.Rows;
}

// The SGR text of every attribute, when the palette, the colour registers or
// blinking changed since it was last worked out (the mode never changes).
void FrameWriter::Restyle(const DisplayServices& display) {
  if (styled_ && styleInputs_.Blink == display.BlinkOn() &&
      styleInputs_.Palette == display.PaletteRegisters() && styleInputs_.Dac == display.ColourRegisters())
    return;
  styled_ = true;
  styleInputs_ = StyleInputs{display.PaletteRegisters(), display.ColourRegisters(), display.BlinkOn()};
  AttrColours colours{&styleInputs_.Palette, &styleInputs_.Dac, styleInputs_.Blink, options_.Colours};
  for (uint8_t n = 0; n < 16; ++n) {
    fgSgr_[n] = ColourSgr(false, n, colours);
    bgSgr_[n] = ColourSgr(true, n, colours);
    colourValue_[n] = ColourValue(n, colours);
  }
  for (int a = 0; a < 256; ++a) {
    auto attr = static_cast<std::size_t>(a);
    AttrParts p = PartsOf(static_cast<uint8_t>(a), styleInputs_.Blink);
    mono_[attr] = options_.Colours == ColourNone ? MonoStyleOf(static_cast<uint8_t>(a)) : 0;
    looks_[attr] = static_cast<Style>(colourValue_[p.Fg]) << 33 |
                   static_cast<Style>(colourValue_[p.Bg]) << 9 | static_cast<Style>(mono_[attr]) << 1 |
                   p.Blink;
  }
  palette_.clear();
  if (options_.Colours == Colour16 && options_.Palette == PaletteConsole)
    palette_ = LinuxConsolePalette(styleInputs_.Palette, styleInputs_.Dac);
  if (options_.Colours == Colour16 && options_.Palette == PaletteOsc4)
    palette_ = Osc4Palette(styleInputs_.Palette, styleInputs_.Dac);
}

// Whether this frame repaints everything: the first one, and any after a
// change of size or an Invalidate. Then the terminal is cleared first,
// unless the session's set-up has just done so.
bool FrameWriter::StartFrame(const DisplayServices& display, TerminalSize size, std::string& out) {
  const int cells = display.Rows() * display.Columns();
  if (valid_ && size == size_ && display.Rows() == screenRows_ && static_cast<int>(shown_.size()) == cells)
    return false;
  if (!(options_.StartsCleared && !painted_)) out += "\x1b[0m\x1b[2J\x1b[?25l";
  shown_.assign(static_cast<std::size_t>(cells), Shown{});
  size_ = size;
  screenRows_ = display.Rows();
  cursor_ = CursorShown{};
  termRow_ = termColumn_ = -1;
  sentPalette_.clear();
  valid_ = true;
  return true;
}

void FrameWriter::SendPalette(std::string& out) {
  if (palette_ == sentPalette_) return;
  out += palette_;
  sentPalette_ = palette_;
}

void FrameWriter::SetColours(ColourChoice colours) {
  options_.Colours = colours.Mode;
  options_.Palette = colours.Palette;
  styled_ = false;
  Invalidate();
}

// The SGR that takes the terminal from pen to attr: the whole of it when the
// terminal's state is unknown, else only the parts that change.
void FrameWriter::SendStyle(uint8_t attr, Pen& pen, std::string& out) const {
  AttrParts p = PartsOf(attr, styleInputs_.Blink);
  const uint8_t mono = mono_[attr];
  if (!pen.Known || mono != pen.Mono) {
    out += "\x1b[0";
    out += fgSgr_[p.Fg];
    out += bgSgr_[p.Bg];
    out += MonoSgr(mono);
    if (p.Blink) out += ";5";
    out += 'm';
  } else {
    // The parts go straight after "CSI"; the first one's leading ';' goes.
    const std::size_t start = out.size();
    out += "\x1b[";
    if (colourValue_[p.Fg] != colourValue_[pen.Fg]) out += fgSgr_[p.Fg];
    if (colourValue_[p.Bg] != colourValue_[pen.Bg]) out += bgSgr_[p.Bg];
    if (p.Blink != pen.Blink) out += p.Blink ? ";5" : ";25";
    if (out.size() == start + 2) {
      out.resize(start);
      return;
    }
    out.erase(start + 2, 1);
    out += 'm';
  }
  pen = Pen{true, p.Fg, p.Bg, p.Blink, mono};
}

bool FrameWriter::Shown::Shows(const Cell& cell, Style look) const {
  return Known && Char == cell.Char && Text == cell.Text && Width == cell.Width && Look == look;
}

// Whether the terminal's cell at index (and, for a wide character, the one
// after it) shows anything else than cell.
bool FrameWriter::Changed(std::size_t index, const Cell& cell) const {
  const Style look = looks_[cell.Attr];
  if (!shown_[index].Shows(cell, look)) return true;
  return cell.Width == CellWide && !shown_[index + 1].Shows(RightHalfOf(cell), look);
}

void FrameWriter::Remember(std::size_t index, const Cell& cell) {
  const Style look = looks_[cell.Attr];
  shown_[index] = Shown{cell.Text, cell.Char, cell.Width, true, look};
  if (cell.Width == CellWide) shown_[index + 1] = Shown{cell.Text, cell.Char, CellRightHalf, true, look};
}

// Writes the count unchanged cells from `from` again instead of moving over
// them, when they are all code-page glyphs in the pen's style and that takes
// fewer bytes than the move. Answers whether it did.
bool FrameWriter::RewriteSkipped(const DisplayServices& display, std::size_t from, int count, Style look,
                                 int moveBytes, std::string& out) const {
  int bytes = 0;
  for (int i = 0; i < count; ++i) {
    Cell cell = display.ReadCell(from + static_cast<std::size_t>(i));
    if (cell.Text != 0 || cell.Width != CellNarrow || looks_[cell.Attr] != look) return false;
    bytes += Utf8Length(ScreenGlyphs()[cell.Char]);
    if (bytes >= moveBytes) return false;
  }
  for (int i = 0; i < count; ++i)
    AppendUtf8(out, ScreenGlyphs()[display.ReadCell(from + static_cast<std::size_t>(i)).Char]);
  return true;
}

// The cells of the display's row r that the terminal shows.
std::span<const Cell> FrameWriter::RowCells(const DisplayServices& display, int r, int columns) {
  return display.Cells().subspan(static_cast<std::size_t>(r * display.Columns()),
                                 static_cast<std::size_t>(columns));
}

// About what sending the display's row costs where the terminal shows
// shownRow: a cell for each changed cell, a few for each move to the next
// run of them (a short gap is written over instead).
int FrameWriter::RowChanges(const DisplayServices& display, int row, int shownRow) const {
  constexpr int MoveCost = 5, GapWrittenOver = 3;
  const int columns = display.Columns();
  const std::span<const Cell> cells = RowCells(display, row, columns);
  int cost = 0, gap = -1;  // unchanged cells since the last changed one; -1: none changed yet
  for (int c = 0; c < columns; ++c) {
    const Cell cell = ShownCell(cells, c);
    if (shown_[static_cast<std::size_t>(shownRow * columns + c)].Shows(cell, looks_[cell.Attr])) {
      if (gap >= 0) ++gap;
      continue;
    }
    cost += 1 + (gap < 0 || gap > GapWrittenOver ? MoveCost : gap);
    gap = 0;
  }
  return cost;
}

// When a block of rows moved up or down by one row as a whole (the list
// scrolled by a line), the terminal moves it too, inside a scroll region,
// if that leaves less to send; the row it scrolls in is then written
// whole, so its colours never depend on how the terminal fills it. Only a
// screen as wide as the terminal: a region's rows are the terminal's whole
// width.
void FrameWriter::SendScroll(const DisplayServices& display, const Placement& at, std::string& out) {
  if (options_.Scroll == ScrollNever || !at.Fits || at.Columns != size_.Columns || at.Rows - at.First < 3)
    return;
  const ScrollChoice best = BestScroll(display, at.First, at.Rows, at.Columns);
  if (best.Gain <= 0) return;
  SendScrollRegion(best, at.Top, out);
  MoveShownRows(best, at.Columns);
}

// The block of rows whose move saves the most, if any saves anything.
FrameWriter::ScrollChoice FrameWriter::BestScroll(const DisplayServices& display, int first, int rows,
                                                  int columns) const {
  std::vector<int> same(static_cast<std::size_t>(rows));
  int changedRows = 0;
  for (int r = first; r < rows; ++r)
    changedRows += (same[static_cast<std::size_t>(r)] = RowChanges(display, r, r)) > 0;
  if (changedRows < 2) return {};
  ScrollChoice best;
  for (int shift : {1, -1}) {
    const ScrollChoice choice = BestBlock(display, same, first, shift, columns);
    if (choice.Gain > best.Gain) best = choice;
  }
  return best;
}

// The best block to move by shift rows, given what each row costs unmoved.
FrameWriter::ScrollChoice FrameWriter::BestBlock(const DisplayServices& display, const std::vector<int>& same,
                                                 int first, int shift, int columns) const {
  // What the scroll costs besides the row scrolled in, counted as above.
  constexpr int Overhead = 14;
  const int rows = static_cast<int>(same.size());
  // moved[r]: what row r still costs once the rows have moved, the
  // terminal's row r then showing what its row r + shift showed.
  std::vector<int> moved(same.size(), 0);
  for (int r = first; r < rows; ++r)
    if (r + shift >= first && r + shift < rows)
      moved[static_cast<std::size_t>(r)] = RowChanges(display, r, r + shift);
  ScrollChoice best;
  for (int top = first; top < rows; ++top) {
    int kept = 0;  // saved on the rows that moved
    for (int bottom = top + 1; bottom < rows; ++bottom) {
      // Up: rows top..bottom-1 move and bottom comes in; down: rows
      // top+1..bottom move and top comes in.
      const auto movedRow = static_cast<std::size_t>(shift > 0 ? bottom - 1 : bottom);
      kept += same[movedRow] - moved[movedRow];
      const auto incoming = static_cast<std::size_t>(shift > 0 ? bottom : top);
      const int gain = kept + same[incoming] - (columns + 5) - Overhead;
      if (gain > best.Gain) best = ScrollChoice{gain, top, bottom, shift};
    }
  }
  return best;
}

// Moves the terminal's rows of the block, the program's screen starting at
// the terminal's row offset.
void FrameWriter::SendScrollRegion(const ScrollChoice& best, int offset, std::string& out) {
  const int top = offset + best.Top, bottom = offset + best.Bottom;
  // The cursor goes home and back: not where the user can see it.
  if (cursor_.Visible && !options_.Synchronized) out += "\x1b[?25l";
  cursor_.Visible = cursor_.Visible && options_.Synchronized;
  out += "\x1b[";
  AppendNumber(out, top + 1);
  out += ';';
  AppendNumber(out, bottom + 1);
  out += 'r';
  if (options_.Scroll == ScrollBySuSd) {
    out += best.Shift > 0 ? "\x1b[S" : "\x1b[T";
  } else {
    // Deleting the region's top line moves the rest up; inserting one there
    // moves the rest down.
    AppendCup(out, top, 0);
    out += best.Shift > 0 ? "\x1b[M" : "\x1b[L";
  }
  out += "\x1b[r";  // which also puts the cursor home
  termRow_ = 0;
  termColumn_ = 0;
}

// What the terminal shows after the block moved: its rows moved, the row
// scrolled in not known.
void FrameWriter::MoveShownRows(const ScrollChoice& best, int columns) {
  auto row = [&](int r) { return shown_.begin() + static_cast<std::ptrdiff_t>(r * columns); };
  if (best.Shift > 0) {
    std::copy(row(best.Top + 1), row(best.Bottom + 1), row(best.Top));
    std::fill(row(best.Bottom), row(best.Bottom + 1), Shown{});
  } else {
    std::copy_backward(row(best.Top), row(best.Bottom), row(best.Bottom + 1));
    std::fill(row(best.Top), row(best.Top + 1), Shown{});
  }
}

// Every cell that differs from what the terminal shows; answers whether any did.
bool FrameWriter::SendCells(const DisplayServices& display, const Placement& at, std::string& out) {
  // The terminal's cursor is where the last frame left it.
  CellPass pass{Pen{}, termRow_, termColumn_, 0};
  const std::size_t start = out.size();
  for (int r = at.First; r < at.Rows; ++r) SendRow(display, at, r, pass, out);
  termRow_ = pass.AtRow;
  termColumn_ = pass.AtColumn;
  // A visible cursor is seen passing through the cells a long frame writes
  // (a terminal may draw it in parts); a frame of a few cells, such as a
  // character typed at the end of a line, is one short write that no
  // terminal shows half done, and a synchronized frame is never shown half
  // done at all.
  if (cursor_.Visible && pass.Cells > QuietCells && !options_.Synchronized) {
    out.insert(start, "\x1b[?25l");
    cursor_.Visible = false;
  }
  return pass.Cells > 0;
}

// The changed cells of the display's row r. A wide character is sent from
// its left half and covers both; after it, and after a character whose width
// terminals count differently, the next cell sent is placed explicitly, so a
// terminal that counts otherwise cannot shift the rest of the row. The cells
// a terminal may have drawn such a character over are sent again too.
void FrameWriter::SendRow(const DisplayServices& display, const Placement& at, int r, CellPass& pass,
                          std::string& out) {
  const std::span<const Cell> row = RowCells(display, r, at.Columns);
  const auto first = static_cast<std::size_t>(r * display.Columns());
  int overdrawnTo = -1;  // the last column the terminal may have drawn over
  for (int c = 0; c < at.Columns; ++c) {
    const Cell cell = ShownCell(row, c);
    const std::size_t index = first + static_cast<std::size_t>(c);
    if (cell.Width == CellRightHalf || (c > overdrawnTo && !Changed(index, cell))) continue;
    const int termRow = at.Top + r, termColumn = at.Left + c;
    MoveTo(display, index, termRow, termColumn, pass, out);
    SendStyle(cell.Attr, pass.Drawing, out);
    // ECH: blanks in the cell's colours, the cursor staying, under a
    // character the terminal may draw narrower than it takes.
    if (WidthVariesByTerminal(cell)) {
      out += cell.Width == CellWide ? "\x1b[2X" : "\x1b[X";
      overdrawnTo = std::max(overdrawnTo, c + WidestColumns(cell) - 1);
    }
    AppendCellText(out, cell);
    Remember(index, cell);
    ++pass.Cells;
    pass.AtRow = termRow;
    pass.AtColumn = cell.Width == CellWide || WidthVariesByTerminal(cell) ? -1 : termColumn + 1;
    // At the margin terminals differ on the column (not on the row).
    if (pass.AtColumn >= size_.Columns) pass.AtColumn = -1;
  }
}

// Brings the terminal's cursor from where the pass left it to the cell at
// index, which the terminal shows at (termRow, termColumn), 0-based.
void FrameWriter::MoveTo(const DisplayServices& display, std::size_t index, int termRow, int termColumn,
                         CellPass& pass, std::string& out) const {
  if (pass.AtRow >= 0 && termRow == pass.AtRow + 1 && termColumn == 0) {
    // The start of the next row: CNL, shorter than a CUP (and it never
    // scrolls), also from the margin.
    out += "\x1b[E";
    pass.AtRow = termRow;
    pass.AtColumn = 0;
  }
  if (pass.AtRow == termRow && pass.AtColumn != termColumn) {
    // CHA, or the cells in between again when that is shorter.
    const int moveBytes = 3 + Digits(termColumn + 1);
    const int gap = termColumn - pass.AtColumn;
    const Pen& pen = pass.Drawing;
    const bool rewritten =
        pass.AtColumn >= 0 && gap > 0 && pen.Known &&
        RewriteSkipped(display, index - static_cast<std::size_t>(gap), gap,
                       looks_[static_cast<std::size_t>((pen.Blink ? 0x80 : 0) | pen.Bg << 4 | pen.Fg)],
                       moveBytes, out);
    if (!rewritten) {
      out += "\x1b[";
      AppendNumber(out, termColumn + 1);
      out += 'G';
    }
  } else if (pass.AtRow != termRow) {
    AppendCup(out, termRow, termColumn);
  }
}

void FrameWriter::SendSizeNotice(int rows, TerminalSize size, std::string& out) {
  std::string notice = SizeNotice(rows, size);
  notice.resize(static_cast<std::size_t>(std::max(size.Columns, 0)), ' ');
  if (cursor_.Visible) out += "\x1b[?25l";
  cursor_.Visible = false;
  AppendCup(out, size.Rows - 1, 0);
  out += "\x1b[0;7m";
  out += notice;
  out += "\x1b[0m";
  termRow_ = termColumn_ = -1;  // at the margin terminals differ
}

void FrameWriter::SendCursor(const DisplayServices& display, const Placement& at, bool wrote,
                             std::string& out) {
  CursorState c = display.GetCursor(0);
  CursorShown want;
  want.Visible =
      c.First <= c.Last && c.First < 0x20 && c.Row >= at.First && c.Row < at.Rows && c.Column < at.Columns;
  if (want.Visible) {
    want.Row = at.Top + c.Row;
    want.Column = at.Left + c.Column;
    want.Shape = CursorShape(c, options_.LinuxConsole);
  } else {
    want.Shape = cursor_.Shape;
  }
  if (want == cursor_ && !(want.Visible && wrote)) return;
  if (want.Visible) {
    if (want.Shape != cursor_.Shape) {
      out += options_.LinuxConsole ? "\x1b[?" + std::to_string(want.Shape) + "c"
                                   : "\x1b[" + std::to_string(want.Shape) + " q";
    }
    if (termRow_ != want.Row || termColumn_ != want.Column) AppendCup(out, want.Row, want.Column);
    termRow_ = want.Row;
    termColumn_ = want.Column;
    if (!cursor_.Visible) out += "\x1b[?25h";
  } else if (cursor_.Visible) {
    out += "\x1b[?25l";
  }
  cursor_ = want;
}

}  // namespace telvo
