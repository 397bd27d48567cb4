#include "app/program.h"

#include "screen/services.h"

namespace telvo {

// Until the file panel exists: a screen of every code-page-437 glyph in every
// colour, left with Esc.
int RunProgram() {
  DisplayServices& d = Display();
  for (int i = 0; i < 80 * 25; ++i)
    d.WriteCell(static_cast<std::size_t>(i), Cell{static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i / 80 * 16 + 15)});
  d.SetCursorShape(14, 0);
  while (Keyboard().WaitKey().Char != 0x1B) {
  }
  return 0;
}

}  // namespace telvo
