/*
 * Keeps the video state and drives the display through the DisplayServices object that Display()
 * returns. ScreenInit must run first, because CellIndex, SetCursorType and NormalScreen work from
 * what it records in VideoState. Size queries go to the display at each call, so text positions
 * follow a change of rows or columns. PushCursor and PopCursor share CursorStack to save and
 * restore the hardware cursor.
 */
#include "screen/video.h"

#include "errors/error_report.h"
#include "screen/colour_roles.h"
#include "screen/colours.h"
#include "screen/services.h"
#include "screen/text_output.h"

namespace telvo {

VideoStateRecord VideoState;
CursorStackRecord CursorStack;

namespace {

// Scan lines (first, last) of each cursor kind on a colour and a monochrome screen.
struct CursorShape {
  uint8_t First, Last;
};
// Indexed by CursorType, so the order must match that enum.
constexpr CursorShape ColourShapes[] = {{6, 7}, {14, 0}, {4, 7}, {0, 7}};
constexpr CursorShape MonoShapes[] = {{12, 13}, {14, 0}, {8, 13}, {0, 13}};

// Asks for EGA information with the given presets; an EGA/VGA BIOS changes them.
Registers EgaInformation(uint16_t bx, uint16_t cx) {
  Registers r;
  r.ax = 0x1200;
  r.bx = bx;
  r.cx = cx;
  Display().QueryAdapter(r);
  return r;
}

}  // namespace

void ResetScreenForErrorReport() {
  ClearScreen(RoleAttr(RolePlain));
  SetPaletteRegisters(StandardPalette);
  SetCursorType(CursorNormal);
  // Comes last so that the blanked screen, palette and cursor are shown together.
  Display().Present();
}

uint8_t ScreenColumns() { return Display().Columns(); }
uint8_t ScreenRows() { return Display().Rows(); }

std::size_t CellIndex(int column, int row) {
  // ScreenOffset counts bytes, two per cell. With offset 0 and 80 columns, column 5 of row 2 gives
  // 80 + 4 = 84.
  long index = VideoState.ScreenOffset / 2 + static_cast<long>(row - 1) * ScreenColumns() + (column - 1);
  // A negative index becomes one far past the buffer, which the display drops.
  return static_cast<std::size_t>(index);
}

void ScreenInit() {
  VideoState.InitialMode = Display().BiosByte(BiosVideoMode);
  // Stays 0 unless the mode is not 7 and the query leaves CX at its preset 0xFFFF, meaning no
  // EGA/VGA BIOS answered.
  VideoState.SnowCheck = 0;
  VideoState.VideoSegment = 0xB800;
  if (VideoState.InitialMode == 7) {
    VideoState.VideoSegment = 0xB000;
  } else if (EgaInformation(0x0010, 0xFFFF).cx == 0xFFFF) {
    VideoState.SnowCheck = 1;  // a plain colour adapter
  }
  VideoState.ScreenSegment = VideoState.VideoSegment;
  VideoState.ScreenOffset = 0;
}

// Tries three queries in turn; the first that shows an answer, by an echoed function number in AL
// or a changed CX, settles it.
bool EgaVgaPresent() {
  Registers state;
  state.ax = 0x1C00;
  state.cx = 0x0007;
  Display().QueryAdapter(state);
  if (state.al() == 0x1C) return true;

  Registers addressing;
  addressing.ax = 0x1200;
  addressing.bx = 0x0032;
  Display().QueryAdapter(addressing);
  if (addressing.al() == 0x12) return true;

  return EgaInformation(0x0010, 0xFFFF).cx != 0xFFFF;
}

void SetVideoMode(uint8_t mode) { Display().SetMode(mode); }

void NormalScreen() {
  ClearScreen(RoleAttr(RolePlain));
  SetVideoMode(VideoState.InitialMode);
}

void CondensedScreen() {
  ClearScreen(RoleAttr(RolePlain));
  Display().LoadFont8x8(0);
  Display().LoadFont8x8(1);
  // The font change can add rows that the first clear did not reach; ClearScreen reads the row
  // count afresh.
  ClearScreen(RoleAttr(RolePlain));
}

void SetBlink(uint8_t on) {
  // The presets BH = 0xFF and CL = 0x0F both fail the test below, so an unanswered query falls
  // through to the mode-control port.
  Registers r = EgaInformation(0xFF10, 0x000F);
  if (r.cl() < 0x0C && r.bh() <= 1) {
    Display().SetBlinkBit(on);
    return;
  }
  DisplayServices& d = Display();
  uint8_t value = d.BiosByte(BiosModeControl);
  value = on == 1 ? static_cast<uint8_t>(value | 0x20) : static_cast<uint8_t>(value & ~0x20);
  d.PortOut(static_cast<uint16_t>(d.BiosWord(BiosCrtcPort) + 4), value);
  // Stored back because the BIOS byte is the source of the next read-modify-write.
  d.SetBiosByte(BiosModeControl, value);
}

void SetPaletteRegisters(const PaletteSet& set) { Display().SetPaletteRegisters(set); }

void GotoXY(uint8_t column, uint8_t row) {
  DisplayServices& d = Display();
  d.SetCursorPosition(d.ActivePage(), static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
}

void SetCursorShape(uint8_t first, uint8_t last) { Display().SetCursorShape(first, last); }

void SetCursorType(uint8_t kind) {
  if (kind > CursorFullBlock) return;
  const CursorShape& s = VideoState.VideoSegment == 0xB800 ? ColourShapes[kind] : MonoShapes[kind];
  SetCursorShape(s.First, s.Last);
}

void PushCursor() {
  if (CursorStack.Depth == CursorStackSize) return;
  ++CursorStack.Depth;
  DisplayServices& d = Display();
  CursorState c = d.GetCursor(d.ActivePage());
  CursorStack.Entries[CursorStack.Depth - 1] = CursorStackEntry{c.Column, c.Row, c.First, c.Last};
}

void PopCursor() {
  if (CursorStack.Depth == 0) return;
  CursorStackEntry e = CursorStack.Entries[CursorStack.Depth - 1];
  --CursorStack.Depth;
  DisplayServices& d = Display();
  // The position goes to the page active now, which need not be the one active at the push.
  d.SetCursorPosition(d.ActivePage(), e.Row, e.Column);
  d.SetCursorShape(e.First, e.Last);
}

// Widened before multiplying: 65535 ms becomes 65,535,000, far beyond 16 bits.
void DelayMs(uint16_t ms) { Display().Wait(static_cast<uint32_t>(ms) * 1000u); }

void Beep() { Display().RingBell(); }

void InstallScreenErrorReset() { SetErrorReportScreenReset(&ResetScreenForErrorReport); }

}  // namespace telvo
