// A small program on the terminal platform for the end-to-end tests: it shows
// every code-page-437 glyph and every colour in TELVO's own palette, echoes
// the key code ReadKey gives for each key (and for a mouse event, on row 11,
// what it was: "MOUSE action column,row"), and ends in each of
// the ways TELVO can end, so that each way out can be checked from outside.
//
// Keys: Alt+X ends normally with a closing screen and the cursor on row 23;
// "E" raises run-time error 203; "S" crashes with an invalid memory access;
// "C" switches to the condensed screen, "N" back to 25 rows; "U", "B" and "H"
// show an underline cursor, a block cursor at row 11, column 6, or hide it;
// "P" changes to the parent directory; "W" shows "BUSY #n" (n counting the
// keys) and works for 300 ms without reading a key, as TELVO does while it
// scans or saves, and on until more input waits (10 s at most), so that
// what a test sends once it sees BUSY comes while the fixture is busy,
// however loaded the machine is. With TELVO_FIXTURE_KEY_LOG set, each key code is also
// appended to that file, for measuring a real terminal by hand.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/app_main.h"
#include "errors/error_report.h"
#include "errors/run_time_error.h"
#include "screen/keyboard.h"
#include "screen/services.h"
#include "screen/text_output.h"
#include "screen/video.h"

namespace {

using namespace telvo;

constexpr PaletteSet TelvoPalette{0x00, 0x08, 0x4A, 0x4F, 0x04, 0x28, 0x30, 0x07, 0x38,
                                  0x91, 0x3A, 0x3B, 0x3C, 0x85, 0x3E, 0x3F, 0x00};
constexpr PaletteSet PowerOnPalette{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                    0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};

void Put(int row, int column, const char* text, uint8_t attr) {
  DisplayServices& d = Display();
  for (int i = 0; text[i]; ++i)
    d.WriteCell(static_cast<std::size_t>(row * d.Columns() + column + i),
                Cell{static_cast<uint8_t>(text[i]), attr});
}

void Draw() {
  DisplayServices& d = Display();
  d.SetPaletteRegisters(TelvoPalette);
  d.SetBlinkBit(0);
  d.PortOut(PortDacWriteIndex, 0);
  for (int n = 0; n < 256; ++n) {
    auto bit = [n](int b) { return static_cast<uint8_t>((n >> b) & 1); };
    uint8_t r = n < 64 ? static_cast<uint8_t>(42 * bit(2) + 21 * bit(5)) : 0;
    uint8_t g = n < 64 ? static_cast<uint8_t>(42 * bit(1) + 21 * bit(4)) : 0;
    uint8_t b = n < 64 ? static_cast<uint8_t>(42 * bit(0) + 21 * bit(3)) : 0;
    d.PortOut(PortDacData, r);
    d.PortOut(PortDacData, g);
    d.PortOut(PortDacData, b);
  }
  for (int i = 0; i < 256; ++i) d.WriteCell(static_cast<std::size_t>(i), Cell{static_cast<uint8_t>(i), 0x07});
  // Row 6: background colours 0..15 with white text, then foregrounds 0..15 on black.
  for (int c = 0; c < 16; ++c) {
    d.WriteCell(static_cast<std::size_t>(5 * 80 + c), Cell{'X', static_cast<uint8_t>(c << 4 | 0x0F)});
    d.WriteCell(static_cast<std::size_t>(5 * 80 + 16 + c), Cell{'Y', static_cast<uint8_t>(c)});
  }
  Put(7, 0, "READY", 0x1F);
}

int FixtureProgram() {
  InstallScreenErrorReset();
  InstallErrorReport();
  DisplayServices& d = Display();
  d.SetCursorShape(14, 0);
  Draw();
  int count = 0;
  for (;;) {
    KeyCode code = ReadKey();
    char line[64];
    // A typed character's text goes after its code: "KEY FE00 é #3".
    const std::string text = code == KeyText ? " " + LastText() : "";
    std::snprintf(line, sizeof line, "KEY %04X%s #%d   ", code, text.c_str(), ++count);
    WriteText(1, 9, 0x1E, line);
    if (code == KeyMouse) {
      const MouseEvent& m = LastMouse();
      std::snprintf(line, sizeof line, "MOUSE %d %d,%d%s%s%s%s #%d   ", m.Action, m.Column, m.Row,
                    m.Double ? " double" : "", m.Shift ? " shift" : "", m.Ctrl ? " ctrl" : "",
                    m.Alt ? " alt" : "", count);
      Put(10, 0, line, 0x07);
    }
    // For measuring real terminals by hand: each key code (with the mouse
    // event) also to a file.
    const std::string logged = code == KeyMouse ? std::string(" ") + line : "";
    if (const char* log = std::getenv("TELVO_FIXTURE_KEY_LOG"))
      if (std::FILE* f = std::fopen(log, "a")) {
        std::fprintf(f, "%04X%s\n", code, logged.substr(0, logged.find_last_not_of(' ') + 1).c_str());
        std::fclose(f);
      }
    if (code == 0x2D00) break;  // Alt+X
    KeyEvent k{static_cast<uint8_t>(code < 0x100 ? code : 0), 0, false, false};
    if (k.Char == 'E') RunError(ErrorHeapOverflow);
    if (k.Char == 'S') {
      // A page that may not be touched: a genuine invalid access.
      void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      *static_cast<volatile int*>(page) = 1;
    }
    if (k.Char == 'C') {
      d.LoadFont8x8(0);
      std::snprintf(line, sizeof line, "ROWS %d", d.Rows());
      Put(9, 0, line, 0x07);
      Put(d.Rows() - 1, 0, "LAST", 0x07);
    }
    if (k.Char == 'N') {
      d.SetMode(3);
      Draw();
    }
    if (k.Char == 'U' || k.Char == 'B') {
      d.SetCursorPosition(0, 10, 5);
      d.SetCursorShape(k.Char == 'U' ? 6 : 0, 7);
    }
    if (k.Char == 'H') d.SetCursorShape(14, 0);
    if (k.Char == 'P' && ::chdir("..") == 0) Put(9, 0, "PARENT", 0x07);
    if (k.Char == 'W') {
      std::snprintf(line, sizeof line, "BUSY #%d", count);
      Put(9, 0, line, 0x07);
      d.Present();
      timespec busy{0, 300 * 1000 * 1000};
      while (::nanosleep(&busy, &busy) != 0) {
      }
      pollfd input{STDIN_FILENO, POLLIN, 0};
      while (::poll(&input, 1, 10000) < 0) {
      }
    }
  }
  // The closing steps: standard colours and blinking back, a closing image,
  // the cursor visible at column 1 of row 23.
  for (std::size_t i = 0; i < 80 * 25; ++i) d.WriteCell(i, Cell{0x20, 0x07});
  d.SetPaletteRegisters(PowerOnPalette);
  d.SetBlinkBit(1);
  Put(4, 20, "Thanks", 0x0E);
  Put(4, 36, "for", 0x0E);
  Put(4, 51, "using", 0x0E);
  Put(10, 20, "BLUE", 0x1F);
  d.SetCursorPosition(0, 22, 0);
  d.SetCursorShape(6, 7);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return telvo::RunTelvo(argc, argv, &FixtureProgram); }
