// The frame writer: what TELVO sends to show the display's cells on a
// terminal. It remembers the last frame it sent, so a frame carries only the
// cells that changed: cursor moves by CUP/CHA, an SGR only where the colours
// change, each glyph as UTF-8 from the code-page-437 table (no screen byte
// ever reaches the terminal as a control character), then the cursor's
// position and shape. The whole frame is one string, to be sent in one write.
//
// The program's screen is 80 columns by R rows. A larger terminal shows it
// centred with the rest blank; a smaller one shows the part that fits above a
// one-line notice naming the size needed. Nothing of the cells is lost: the
// whole screen comes back on resize.
#pragma once

#include <cstdint>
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

struct FrameOptions {
  ColourMode Colours = ColourTrue;
  bool Synchronized = false;  // wrap frames in mode 2026
  bool LinuxConsole = false;  // its own cursor shapes and palette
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

  const FrameOptions& Options() const { return options_; }

 private:
  struct Shown {
    uint8_t Char = 0;
    int16_t Style = -1;  // index into styles_, -1 when unknown
  };
  struct CursorShown {
    bool Visible = false;
    int Row = -1, Column = -1;
    int Shape = -1;
    friend bool operator==(const CursorShown&, const CursorShown&) = default;
  };

  FrameOptions options_;
  bool valid_ = false;
  TerminalSize size_;
  int screenRows_ = 0;
  std::vector<Shown> shown_;
  std::vector<std::string> styles_;  // SGR per attribute of the last frame
  std::string consolePalette_;
  CursorShown cursor_;
};

// The notice shown under a screen that does not fit the terminal.
std::string SizeNotice(int rowsNeeded, TerminalSize size);

}  // namespace telvo
