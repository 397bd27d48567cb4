// Video state, screen modes and the hardware cursor.
//
// The video state is fixed once by ScreenInit at start-up: which text buffer
// TELVO writes, and whether every access to it waits for the display's
// retrace (plain colour adapters without an EGA/VGA BIOS show "snow"
// otherwise). Screen geometry is never stored: ScreenColumns() and
// ScreenRows() read the BIOS data at every call, so every layout follows a
// switch between the normal and the condensed screen at once.
//
// Coordinates are 1-based (column, row) bytes; the cursor stack holds the
// BIOS's 0-based positions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/display_services.h"

namespace telvo {

struct VideoStateRecord {
  uint8_t InitialMode = 3;          // the BIOS video mode at start-up
  uint8_t SnowCheck = 0;            // 1: every text-buffer access waits for the retrace
  uint16_t VideoSegment = 0xB800;   // B000h for monochrome mode 7
  uint16_t ScreenSegment = 0xB800;  // where all text output goes; equal to VideoSegment
  uint16_t ScreenOffset = 0;        // offset of the first cell (display page 0)
};
extern VideoStateRecord VideoState;

// One saved cursor: position as the BIOS reports it (0-based) and its shape.
struct CursorStackEntry {
  uint8_t Column = 0;
  uint8_t Row = 0;
  uint8_t First = 0;
  uint8_t Last = 0;
};

// The cursor save stack: Depth 0..15; entry k (1-based) holds the k-th push.
// A push onto a full stack is dropped, so a later pop restores an older entry.
inline constexpr uint8_t CursorStackSize = 15;
struct CursorStackRecord {
  uint8_t Depth = 0;
  std::array<CursorStackEntry, CursorStackSize> Entries{};
};
extern CursorStackRecord CursorStack;

enum CursorType : uint8_t {
  CursorNormal = 0,  // underline
  CursorHidden = 1,
  CursorHalfBlock = 2,
  CursorFullBlock = 3,
};

// Records the video state; runs once, before anything is drawn.
void ScreenInit();
// Whether an EGA or VGA BIOS answers; the screen-size switch needs one.
bool EgaVgaPresent();
void SetVideoMode(uint8_t mode);
// Back to the start-up mode and its standard font (25 rows), screen blanked.
void NormalScreen();
// The 8x8 font: 50 rows on a VGA, 43 on an EGA; no mode is set.
void CondensedScreen();
// 1: attribute bit 7 blinks; 0: it selects a bright background.
void SetBlink(uint8_t on);
void SetPaletteRegisters(const PaletteSet& set);
// Places the cursor of the active page; no range check.
void GotoXY(uint8_t column, uint8_t row);
void SetCursorShape(uint8_t first, uint8_t last);
// A kind above CursorFullBlock leaves the cursor as it is.
void SetCursorType(uint8_t kind);
void PushCursor();
void PopCursor();
// Shows the current frame, then waits about ms milliseconds.
void DelayMs(uint16_t ms);
// Sounds the bell: what TELVO does when a key cannot do what it asks.
void Beep();
constexpr uint8_t MakeAttr(uint8_t foreground, uint8_t background) {
  return static_cast<uint8_t>((background << 4) | foreground);
}

// C and R, as the BIOS data holds them now.
uint8_t ScreenColumns();
uint8_t ScreenRows();

// The display cell index of (column, row) in the text buffer TELVO writes.
// Coordinates off the screen give an index the display drops or reads as
// nothing, never memory outside the buffer.
std::size_t CellIndex(int column, int row);

// The screen side of the run-time error report: a blank light-grey screen,
// the standard palette registers and the normal cursor, shown at once.
void ResetScreenForErrorReport();
// Registers ResetScreenForErrorReport as the report's screen reset. A platform
// with more to give back (a terminal) registers its own reset, which calls it.
void InstallScreenErrorReset();

}  // namespace telvo
