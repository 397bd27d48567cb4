#include "screen/display_services.h"

#include <algorithm>

#include "screen/colours.h"

namespace telvo {

// ShownCell for a half of a wide character.
Cell ShownHalf(std::span<const Cell> row, int column) {
  const auto at = static_cast<std::size_t>(column);
  const Cell cell = row[at];
  const bool whole =
      cell.Width == CellWide
          ? at + 1 < row.size() && row[at + 1].Width == CellRightHalf && row[at + 1].Text == cell.Text
          : at > 0 && row[at - 1].Width == CellWide && row[at - 1].Text == cell.Text;
  if (!whole) return Cell{' ', cell.Attr};
  if (cell.Width == CellRightHalf) return Cell{cell.Char, row[at - 1].Attr, CellRightHalf, cell.Text};
  return cell;
}

DisplayServices::DisplayServices(AdapterKind adapter, uint8_t initialMode)
    // A display starts as after power-on: the standard palette registers, and
    // the standard 64 colours in the colour registers (the table TELVO loads).
    : adapter_(adapter), palette_(StandardPalette), dac_(ProgramColourTable) {
  if (adapter_ == AdapterMonochrome) initialMode = 7;
  SetMode(initialMode);
}

uint8_t DisplayServices::BiosByte(uint16_t offset) const { return offset < bios_.size() ? bios_[offset] : 0; }

uint16_t DisplayServices::BiosWord(uint16_t offset) const {
  return static_cast<uint16_t>(BiosByte(offset) | (BiosByte(offset + 1) << 8));
}

void DisplayServices::SetBiosByte(uint16_t offset, uint8_t value) {
  if (offset < bios_.size()) bios_[offset] = value;
}

void DisplayServices::SetMode(uint8_t mode) {
  bool mono = mode == 7;
  bios_[BiosVideoMode] = mode;
  bios_[BiosColumns] = (mode <= 1) ? 40 : 80;
  bios_[BiosRowsMinusOne] = 24;
  uint16_t crtc = mono ? 0x3B4 : 0x3D4;
  bios_[BiosCrtcPort] = crtc & 0xFF;
  bios_[BiosCrtcPort + 1] = crtc >> 8;
  bios_[BiosModeControl] = 0x29;  // 80 columns, video on, blink
  std::fill(cells_.begin(), cells_.end(), Cell{0x20, 0x07});
  cursors_.fill(CursorState{0, 0, static_cast<uint8_t>(mono ? 12 : 6), static_cast<uint8_t>(mono ? 13 : 7)});
  palette_ = StandardPalette;
  blink_ = true;
}

void DisplayServices::SetCursorShape(uint8_t first, uint8_t last) {
  for (CursorState& c : cursors_) {
    c.First = first;
    c.Last = last;
  }
}

void DisplayServices::SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  CursorState& c = cursors_[page & 7];
  c.Row = row;
  c.Column = column;
}

CursorState DisplayServices::GetCursor(uint8_t page) const { return cursors_[page & 7]; }

void DisplayServices::SetPaletteRegisters(const PaletteSet& set) {
  if (adapter_ >= AdapterEga) palette_ = set;
}

void DisplayServices::SetBlinkBit(uint8_t on) {
  if (adapter_ >= AdapterEga) blink_ = on != 0;
}

void DisplayServices::LoadFont8x8(uint8_t /*block*/) {
  uint8_t rows = CondensedRows();
  if (rows != 0) bios_[BiosRowsMinusOne] = static_cast<uint8_t>(rows - 1);
}

uint8_t DisplayServices::CondensedRows() const {
  switch (adapter_) {
    case AdapterVga:
      return 50;
    case AdapterEga:
      return 43;
    default:
      return 0;
  }
}

void DisplayServices::QueryAdapter(Registers& r) const {
  bool ega = adapter_ >= AdapterEga && CondensedRows() != 0;
  bool vga = adapter_ == AdapterVga && CondensedRows() != 0;
  if (r.ax == 0x1C00 && vga) {
    r.ax = (r.ax & 0xFF00) | 0x1C;
  } else if (r.ax == 0x1200 && r.bl() == 0x32 && vga) {
    r.ax = (r.ax & 0xFF00) | 0x12;
  } else if (r.ax == 0x1200 && r.bl() == 0x10 && ega) {
    r.bx = 0x0003;  // BH 0: colour; BL 3: 256 KiB
    r.cx = 0x0009;  // switch settings of a colour EGA/VGA
  }
}

uint8_t DisplayServices::PortIn(uint16_t port) const {
  // A display without a real beam: every read of the status port moves it
  // between a retrace (vertical and horizontal, 0x09) and drawing (0x00), so
  // each wait on the port ends at its next read or the one after.
  if (port == PortStatus) {
    retrace_ = !retrace_;
    return retrace_ ? 0x09 : 0x00;
  }
  return 0xFF;
}

void DisplayServices::PortOut(uint16_t port, uint8_t value) {
  if (port == PortDacWriteIndex) {
    dacIndex_ = static_cast<uint16_t>(value * 3);
  } else if (port == PortDacData) {
    if (adapter_ == AdapterVga) dac_[dacIndex_] = value & 0x3F;
    dacIndex_ = static_cast<uint16_t>((dacIndex_ + 1) % dac_.size());
  } else if (port == BiosWord(BiosCrtcPort) + 4 && !(adapter_ >= AdapterEga && CondensedRows() != 0)) {
    // A display that answers as one without an EGA/VGA BIOS (a terminal too
    // small to condense) switches blinking here, as such adapters do.
    blink_ = (value & 0x20) != 0;
  }
}

void DisplayServices::Wait(uint32_t microseconds) {
  Present();
  waited_ += microseconds;
  Sleep(microseconds);
}

}  // namespace telvo
