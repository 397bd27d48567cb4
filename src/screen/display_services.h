// The display services: the PC text display as TELVO's screen library sees
// it, on any platform. The in-memory form here is the whole display for tests;
// the terminal platform derives from it and shows the same cells on a real
// terminal. Nothing above the services knows which one runs.
//
// What a caller can rely on:
// - The text buffer holds BufferCells cells (32 KiB, as the PC's colour text
//   buffer); the screen is its first R x C cells, row after row. Writes past
//   the buffer are dropped, so unclipped output never touches other memory.
// - Columns (BIOS byte 0x4A) and rows minus one (BIOS byte 0x84) are current
//   after every mode or font change.
// - Presence queries leave the preset registers as they were unless an
//   EGA/VGA BIOS would answer, exactly as the adapter tests expect.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace telvo {

// How many columns the character of a cell takes: a wide character's left
// half holds it, and its right half is a cell of its own that shows nothing.
enum CellWidth : uint8_t { CellRightHalf = 0, CellNarrow = 1, CellWide = 2 };

// One screen cell: what the user sees there as one character, and its
// attribute (background in the high nibble, foreground in the low nibble).
// A cell the byte-form writers fill has Text 0 and shows the code page's
// glyph for Char. A cell that shows a user's character the code page lacks
// holds it in Text (see cell_text.h) and in Char the substitute byte, which
// is what the code reading the screen as bytes sees. Both halves of a wide
// character hold the same Char and Text.
struct Cell {
  uint8_t Char = 0x20;
  uint8_t Attr = 0x07;
  uint8_t Width = CellNarrow;
  uint32_t Text = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 8);

// How the cell at `column` (0-based) of a row of cells shows: as it is, or,
// when it is a half of a wide character whose other half is not beside it in
// the row (written over, or cut off by the row's end), as a blank in its own
// attribute. A whole character's right half takes its left half's attribute,
// which is the one it shows in.
Cell ShownHalf(std::span<const Cell> row, int column);
inline Cell ShownCell(std::span<const Cell> row, int column) {
  const Cell cell = row[static_cast<std::size_t>(column)];
  return cell.Width == CellNarrow ? cell : ShownHalf(row, column);
}

// The registers a video BIOS query takes and gives back.
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint8_t al() const { return ax & 0xFF; }
  uint8_t ah() const { return ax >> 8; }
  uint8_t bl() const { return bx & 0xFF; }
  uint8_t bh() const { return bx >> 8; }
  uint8_t cl() const { return cx & 0xFF; }
  uint8_t ch() const { return cx >> 8; }
};

enum AdapterKind : uint8_t {
  AdapterMonochrome = 0,  // text mode 7, no EGA BIOS
  AdapterColour = 1,      // colour text without an EGA/VGA BIOS
  AdapterEga = 2,         // 43 rows with the 8x8 font
  AdapterVga = 3,         // 50 rows with the 8x8 font, colour registers
};

struct CursorState {
  uint8_t Row = 0, Column = 0;  // 0-based, as the BIOS reports them
  uint8_t First = 6, Last = 7;  // scan lines of the cursor's shape
};

using PaletteSet = std::array<uint8_t, 17>;    // registers 0..15, then the border
using ColourTable = std::array<uint8_t, 768>;  // red, green, blue per colour register

// BIOS data area offsets (segment 0040h) that TELVO reads.
inline constexpr uint16_t BiosVideoMode = 0x49;
inline constexpr uint16_t BiosColumns = 0x4A;
inline constexpr uint16_t BiosCrtcPort = 0x63;  // word
inline constexpr uint16_t BiosModeControl = 0x65;
inline constexpr uint16_t BiosRowsMinusOne = 0x84;

// Ports.
inline constexpr uint16_t PortDacWriteIndex = 0x3C8;
inline constexpr uint16_t PortDacData = 0x3C9;
inline constexpr uint16_t PortStatus = 0x3DA;

class DisplayServices {
 public:
  static constexpr std::size_t BufferCells = 16384;

  explicit DisplayServices(AdapterKind adapter = AdapterVga, uint8_t initialMode = 3);
  DisplayServices(const DisplayServices&) = delete;
  DisplayServices& operator=(const DisplayServices&) = delete;
  virtual ~DisplayServices() = default;

  // Text buffer.
  Cell ReadCell(std::size_t index) const { return index < BufferCells ? cells_[index] : Cell{0xFF, 0xFF}; }
  void WriteCell(std::size_t index, Cell cell) {
    if (index < BufferCells) cells_[index] = cell;
  }
  // A code-page byte in place of what the cell held; its attribute stays.
  void WriteChar(std::size_t index, uint8_t ch) {
    if (index < BufferCells) cells_[index] = Cell{ch, cells_[index].Attr};
  }
  void WriteAttr(std::size_t index, uint8_t attr) {
    if (index < BufferCells) cells_[index].Attr = attr;
  }
  std::span<const Cell> Cells() const { return cells_; }

  // BIOS data area.
  uint8_t BiosByte(uint16_t offset) const;
  uint16_t BiosWord(uint16_t offset) const;
  void SetBiosByte(uint16_t offset, uint8_t value);
  uint8_t Columns() const { return BiosByte(BiosColumns); }
  uint8_t Rows() const { return static_cast<uint8_t>(BiosByte(BiosRowsMinusOne) + 1); }

  // Video BIOS, interrupt 10h.
  void SetMode(uint8_t mode);                                         // AH=00h
  void SetCursorShape(uint8_t first, uint8_t last);                   // AH=01h
  void SetCursorPosition(uint8_t page, uint8_t row, uint8_t column);  // AH=02h
  CursorState GetCursor(uint8_t page) const;                          // AH=03h
  uint8_t ActivePage() const { return 0; }                            // AH=0Fh, BH
  void SetPaletteRegisters(const PaletteSet& set);                    // AX=1002h
  void SetBlinkBit(uint8_t on);                                       // AX=1003h
  void LoadFont8x8(uint8_t block);                                    // AX=1112h
  // AX=1200h BL=10h (EGA information), AX=1200h BL=32h (VGA addressing) and
  // AX=1C00h (VGA state size): the registers change only where an EGA or VGA
  // BIOS would change them.
  void QueryAdapter(Registers& r) const;

  // Ports: the status port, the colour registers, the mode-control port.
  uint8_t PortIn(uint16_t port) const;
  void PortOut(uint16_t port, uint8_t value);

  // BIOS wait (interrupt 15h, AH=86h): shows the frame, then waits.
  void Wait(uint32_t microseconds);
  // The bell (the BIOS's teletype output of BEL): rung with the next frame.
  void RingBell() { ++bells_; }
  uint64_t BellsRung() const { return bells_; }

  // Shows what the buffer holds now. TELVO calls it before every wait for a
  // key and before every delay; the in-memory display has nothing to show.
  virtual void Present() {}
  // Called instead of Present while keys are waiting: a display that shows
  // frames shows one only when the last is some tens of milliseconds old, so
  // that a held key still shows movement while a burst costs few frames.
  virtual void PresentIfDue() {}

  // The state a presenter shows.
  const PaletteSet& PaletteRegisters() const { return palette_; }
  const ColourTable& ColourRegisters() const { return dac_; }
  bool BlinkOn() const { return blink_; }
  AdapterKind Adapter() const { return adapter_; }
  // Whether an access to the text buffer outside the retrace would show as
  // snow, as on a plain colour adapter: the screen library waits for the
  // retrace only where it would. A terminal shows none, whatever it answers as.
  bool ShowsSnow() const { return showsSnow_; }
  uint64_t WaitedMicroseconds() const { return waited_; }

 protected:
  // Rows that the 8x8 font gives on this display, 0 when it cannot condense.
  // A terminal answers from its own size.
  virtual uint8_t CondensedRows() const;
  virtual void Sleep(uint32_t /*microseconds*/) {}
  void SetShowsSnow(bool on) { showsSnow_ = on; }

 private:
  AdapterKind adapter_;
  std::array<Cell, BufferCells> cells_{};
  std::array<uint8_t, 256> bios_{};
  std::array<CursorState, 8> cursors_{};
  PaletteSet palette_{};
  ColourTable dac_{};
  bool blink_ = true;
  uint16_t dacIndex_ = 0;  // colour register * 3 + component
  uint64_t waited_ = 0;
  uint64_t bells_ = 0;
  mutable bool retrace_ = false;  // the status port's phase
  bool showsSnow_ = true;
};

}  // namespace telvo
