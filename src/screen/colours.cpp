/*
 * Loads the colour registers through the display's ports, timed to a retrace's end.
 */
#include "screen/colours.h"

#include "screen/services.h"

namespace telvo {

void WaitVerticalRetrace() {
  DisplayServices& d = Display();
  // Falls through at once when a retrace is already on.
  while ((d.PortIn(PortStatus) & 0x08) == 0) {
  }
  while ((d.PortIn(PortStatus) & 0x08) != 0) {
  }
}

void LoadColourTable(const ColourTable& table) {
  WaitVerticalRetrace();
  DisplayServices& d = Display();
  // Set once: each data write advances the index, 768 bytes for 256 registers.
  d.PortOut(PortDacWriteIndex, 0);
  for (uint8_t level : table) d.PortOut(PortDacData, level);
}

void LoadProgramColours() { LoadColourTable(ProgramColourTable); }

}  // namespace telvo
