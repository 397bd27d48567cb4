// The frame writer: what TELVO sends to show the display's cells on a
// terminal. It remembers the last frame it sent, so a frame carries only the
// cells that changed: cursor moves by CUP/CHA, an SGR only where the colours
// change, each cell's character as UTF-8 (a code-page glyph, or a user's
// character; no screen byte ever reaches the terminal as a control
// character), then the cursor's position and shape, and the bell when it was
// rung. A wide character is sent once for its two cells, and the cell after
// it is placed explicitly. The whole frame is one string, to be sent in one
// write.
//
// The program's screen is 80 columns by R rows. A larger terminal shows it
// centred with the rest blank; one a row short (80x24, as xterm opens and as
// a tmux window with its status line is) shows all of it but its first row,
// the title, everything else a row up; a smaller one shows the part that fits
// above a one-line notice naming the size needed. Nothing of the cells is
// lost: the whole screen comes back on resize.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "screen/display_services.h"
#include "screen/terminal/colours.h"

namespace telvo {

struct TerminalSize {
  int Columns = 80;
  int Rows = 25;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// How a terminal moves a block of rows: not at all (GNU screen, which keeps
// no colours in the rows it scrolls in, and terminals not known), by SU and
// SD inside a scroll region (the xterm family, kitty, tmux), or by deleting
// and inserting a line there (the Linux console, which has no SU or SD).
enum ScrollMode : uint8_t { ScrollNever = 0, ScrollBySuSd = 1, ScrollByLines = 2 };

// From TERM, whether TMUX is set (tmux may name itself "screen"), and
// whether the terminal is a real Linux console.
ScrollMode ScrollModeFor(const char* term, bool inTmux, bool linuxConsole);

struct FrameOptions {
  ColourMode Colours = ColourTrue;
  bool Synchronized = false;  // wrap frames in mode 2026
  bool LinuxConsole = false;  // its own cursor shapes and palette
  // The terminal was cleared, its SGR reset and its cursor hidden just before
  // the first frame, so that frame need not do it again.
  bool StartsCleared = false;
  ScrollMode Scroll = ScrollNever;
  // The terminal's own 16 colours loaded with TELVO's (in 16 colours).
  PaletteLoad Palette = PaletteNone;
};

class FrameWriter {
 public:
  explicit FrameWriter(FrameOptions options) : options_(options) {}

  // The bytes that bring the terminal from the last frame to what `display`
  // holds now; empty when nothing changed.
  std::string Compose(const DisplayServices& display, TerminalSize size);
  // The next frame repaints everything (after a resize, a resume, or anything
  // else that may have changed the terminal behind TELVO's back).
  void Invalidate() { valid_ = false; }
  // Whether the terminal knows mode 2026 may be learnt after the writer began.
  void SetSynchronized(bool on) { options_.Synchronized = on; }
  // The colours may be learnt later too (from the terminal's answers): the
  // next frame repaints everything in them.
  void SetColours(ColourChoice colours);

  const FrameOptions& Options() const { return options_; }

 private:
  // A style is what a cell's colours look like on the terminal: the
  // foreground's and background's colour values and blinking. Two attributes
  // with one style look the same, so a cell that changes from one to the
  // other is not sent again.
  using Style = uint64_t;
  // What the terminal's cell shows: a cell's character and width, and its style.
  struct Shown {
    uint32_t Text = 0;
    uint8_t Char = 0;
    uint8_t Width = CellNarrow;
    bool Known = false;  // false until the cell has been sent
    Style Look = 0;
    bool Shows(const Cell& cell, Style look) const;
  };
  struct CursorShown {
    bool Visible = false;
    int Row = -1, Column = -1;
    int Shape = -1;
    friend bool operator==(const CursorShown&, const CursorShown&) = default;
  };
  // Where the program's screen lies on the terminal.
  struct Placement {
    bool Fits = true;
    int Rows = 0, Columns = 0;  // of the program's screen: rows First .. Rows - 1 are shown
    int First = 0;              // 1 where the title row is left out
    int Top = 0, Left = 0;      // the terminal's row and column of the program's first cell
  };
  // The terminal's SGR state while a frame is composed; unknown at its start.
  struct Pen {
    bool Known = false;
    uint8_t Fg = 0, Bg = 0;  // text colours (nibbles) last set
    bool Blink = false;
    uint8_t Mono = 0;  // MonoStyle under NO_COLOR
  };
  // Where the terminal's cursor and pen are while a frame's cells are sent.
  struct CellPass {
    Pen Drawing;                    // the SGR state
    int AtRow = -1, AtColumn = -1;  // -1: not known
    int Cells = 0;                  // sent so far
  };
  // A block of rows the terminal moves by Shift rows, and what it saves.
  struct ScrollChoice {
    int Gain = 0, Top = 0, Bottom = 0, Shift = 0;
  };
  // The inputs of the style tables, to see when they change.
  struct StyleInputs {
    PaletteSet Palette{};
    ColourTable Dac{};
    bool Blink = false;
    friend bool operator==(const StyleInputs&, const StyleInputs&) = default;
  };

  static Placement Place(const DisplayServices& display, TerminalSize size);

 public:
  // The program's cell (1-based) that a terminal's cell (1-based) shows:
  // false outside the program's screen (the blank around it in a larger
  // terminal, the notice's row in a smaller one).
  static bool ScreenCell(const DisplayServices& display, TerminalSize size, int& column, int& row);

 private:
  void Restyle(const DisplayServices& display);
  bool StartFrame(const DisplayServices& display, TerminalSize size, std::string& out);
  void SendPalette(std::string& out);
  static std::span<const Cell> RowCells(const DisplayServices& display, int r, int columns);
  void SendScroll(const DisplayServices& display, const Placement& at, std::string& out);
  // Over the rows first .. rows - 1, the ones the terminal shows.
  ScrollChoice BestScroll(const DisplayServices& display, int first, int rows, int columns) const;
  ScrollChoice BestBlock(const DisplayServices& display, const std::vector<int>& same, int first, int shift,
                         int columns) const;
  void SendScrollRegion(const ScrollChoice& best, int offset, std::string& out);
  void MoveShownRows(const ScrollChoice& best, int columns);
  int RowChanges(const DisplayServices& display, int row, int shownRow) const;
  bool SendCells(const DisplayServices& display, const Placement& at, std::string& out);
  void SendRow(const DisplayServices& display, const Placement& at, int r, CellPass& pass, std::string& out);
  void MoveTo(const DisplayServices& display, std::size_t index, int termRow, int termColumn, CellPass& pass,
              std::string& out) const;
  bool Changed(std::size_t index, const Cell& cell) const;
  void Remember(std::size_t index, const Cell& cell);
  void SendSizeNotice(int rows, TerminalSize size, std::string& out);
  void SendCursor(const DisplayServices& display, const Placement& at, bool wrote, std::string& out);
  void SendStyle(uint8_t attr, Pen& pen, std::string& out) const;
  bool RewriteSkipped(const DisplayServices& display, std::size_t from, int count, Style look, int moveBytes,
                      std::string& out) const;

  FrameOptions options_;
  bool valid_ = false;
  bool painted_ = false;  // a frame has been sent since the writer began
  TerminalSize size_;
  int screenRows_ = 0;
  std::vector<Shown> shown_;
  // Derived from the palette, colour registers, blinking and colour mode;
  // computed again only when one of them changes.
  bool styled_ = false;
  StyleInputs styleInputs_;
  std::array<std::string, 16> fgSgr_, bgSgr_;  // ";38;..." and ";48;..." per text colour
  std::array<uint32_t, 16> colourValue_{};     // per text colour, as ColourValue gives it
  std::array<Style, 256> looks_{};
  std::array<uint8_t, 256> mono_{};  // MonoStyleOf each attribute under NO_COLOR, else 0
  std::string palette_;              // the palette to load (Options().Palette); else empty
  std::string sentPalette_;          // the palette the terminal has
  CursorShown cursor_;
  uint64_t bellsSent_ = 0;  // the display's bells already rung on the terminal
  // Where the terminal's cursor is after the last frame; -1: not known.
  int termRow_ = -1, termColumn_ = -1;
  // The most cells a frame writes with the cursor left visible.
  static constexpr int QuietCells = 8;
};

// The notice shown under a screen that does not fit the terminal.
std::string SizeNotice(int rowsNeeded, TerminalSize size);

}  // namespace telvo
