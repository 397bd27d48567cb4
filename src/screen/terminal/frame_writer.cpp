#include "screen/terminal/frame_writer.h"

#include <algorithm>

#include "screen/cp437.h"

namespace telvo {
namespace {

void AppendCup(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

// DECSCUSR: 3 blinking underline, 1 blinking block; the Linux console's own
// "CSI ? n c": 2 underline, 4 lower half, 6 full block.
int CursorShape(const CursorState& c, bool linux) {
  int height = c.Last - c.First + 1;
  if (linux) return height <= 2 ? 2 : height <= 4 ? 4 : 6;
  return height <= 2 ? 3 : 1;
}

}  // namespace

std::string SizeNotice(int rowsNeeded, TerminalSize size) {
  return "TELVO needs a terminal of 80x" + std::to_string(rowsNeeded) + "; this one is " +
         std::to_string(size.Columns) + "x" + std::to_string(size.Rows);
}

std::string FrameWriter::Compose(const DisplayServices& display, TerminalSize size) {
  const int columns = display.Columns();
  const int rows = display.Rows();
  std::string out;

  // The styles of this frame: a palette or blink change restyles every cell.
  AttrColours colours{&display.PaletteRegisters(), &display.ColourRegisters(), display.BlinkOn(),
                      options_.Colours};
  std::vector<std::string> styles(256);
  for (int a = 0; a < 256; ++a) styles[a] = AttrSgr(static_cast<uint8_t>(a), colours);

  if (!valid_ || size != size_ || rows != screenRows_ || static_cast<int>(shown_.size()) != rows * columns) {
    out += "\x1b[0m\x1b[2J\x1b[?25l";
    shown_.assign(static_cast<std::size_t>(rows * columns), Shown{});
    size_ = size;
    screenRows_ = rows;
    cursor_ = CursorShown{};
    consolePalette_.clear();
    valid_ = true;
  }
  if (options_.LinuxConsole && options_.Colours == Colour16) {
    std::string palette = LinuxConsolePalette(display.PaletteRegisters(), display.ColourRegisters());
    if (palette != consolePalette_) {
      out += palette;
      consolePalette_ = palette;
    }
  }

  const bool fits = size.Columns >= columns && size.Rows >= rows;
  const int shownRows = fits ? rows : std::clamp(size.Rows - 1, 0, rows);
  const int shownColumns = std::min(columns, size.Columns);
  const int top = fits ? (size.Rows - rows) / 2 : 0;
  const int left = fits ? (size.Columns - columns) / 2 : 0;

  std::string sgr;  // the terminal's SGR state is unknown at the start of a frame
  int atRow = -1, atColumn = -1;
  bool wrote = false;
  for (int r = 0; r < shownRows; ++r) {
    for (int c = 0; c < shownColumns; ++c) {
      std::size_t index = static_cast<std::size_t>(r * columns + c);
      Cell cell = display.ReadCell(index);
      Shown& was = shown_[index];
      int16_t style = static_cast<int16_t>(cell.Attr);
      if (was.Style >= 0 && was.Char == cell.Char && styles_[was.Style] == styles[style]) continue;
      if (!wrote) {
        wrote = true;
        if (cursor_.Visible) out += "\x1b[?25l";
        cursor_.Visible = false;
      }
      int termRow = top + r, termColumn = left + c;
      if (atRow != termRow || atColumn != termColumn) {
        if (atRow == termRow) {
          out += "\x1b[";
          out += std::to_string(termColumn + 1);
          out += 'G';
        } else {
          AppendCup(out, termRow, termColumn);
        }
      }
      if (sgr != styles[style]) {
        sgr = styles[style];
        out += sgr;
      }
      AppendUtf8(out, Cp437ToUnicode[cell.Char]);
      was = Shown{cell.Char, style};
      atRow = termRow;
      atColumn = termColumn + 1;
      if (atColumn >= size.Columns) atRow = -1;  // at the margin the position is not certain
    }
  }
  styles_ = std::move(styles);

  if (!fits && size.Rows >= 1) {
    // Repainted every frame that changes anything else; it is one short line.
    if (wrote || out.find("\x1b[2J") != std::string::npos) {
      std::string notice = SizeNotice(rows, size);
      notice.resize(static_cast<std::size_t>(std::max(size.Columns, 0)), ' ');
      AppendCup(out, size.Rows - 1, 0);
      out += "\x1b[0;7m";
      out += notice;
      out += "\x1b[0m";
      wrote = true;
    }
  }

  CursorState c = display.GetCursor(0);
  CursorShown want;
  want.Visible = c.First <= c.Last && c.First < 0x20 && c.Row < shownRows && c.Column < shownColumns;
  if (want.Visible) {
    want.Row = top + c.Row;
    want.Column = left + c.Column;
    want.Shape = CursorShape(c, options_.LinuxConsole);
  } else {
    want.Shape = cursor_.Shape;
  }
  if (want != cursor_ || (want.Visible && wrote)) {
    if (want.Visible) {
      if (want.Shape != cursor_.Shape) {
        out += options_.LinuxConsole ? "\x1b[?" + std::to_string(want.Shape) + "c"
                                     : "\x1b[" + std::to_string(want.Shape) + " q";
      }
      AppendCup(out, want.Row, want.Column);
      if (!cursor_.Visible) out += "\x1b[?25h";
    } else if (cursor_.Visible) {
      out += "\x1b[?25l";
    }
    cursor_ = want;
  }

  if (out.empty()) return out;
  if (options_.Synchronized) out = "\x1b[?2026h" + out + "\x1b[?2026l";
  return out;
}

}  // namespace telvo
