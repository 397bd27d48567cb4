// Framed windows with shadows, and the dividing lines of the main screen.
//
// Opening a window saves the screen rectangle it covers (with its shadow) on
// the window stack and draws a framed box over it; closing gives back exactly
// what was there. The window stack guarantees last-opened, first-closed: each
// entry owns the cells it saved, and CloseWindow restores and drops the top
// one. Coordinates are 1-based (column, row) bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "screen/colour_roles.h"
#include "screen/display_services.h"

namespace telvo {

// The ten frame designs. Message boxes and form dialogs carry a style number
// of their own, so the drawing routines take any byte.
enum FrameStyle : uint8_t {
  FrameBlank = 0,
  FrameAscii = 1,
  FrameBlock = 2,
  FrameSolidBlock = 3,
  FrameSingle = 4,
  FrameDouble = 5,
  FrameDoubleSides = 6,  // single top and bottom, double sides
  FrameDoubleEdges = 7,  // double top and bottom, single sides
  FrameMikSingle = 8,    // the MIK code page's frames, seen in code page 437
  FrameMikDouble = 9,
};

// Seven characters per design: top-left, top-right, bottom-left, bottom-right,
// top edge, bottom edge, sides.
extern const std::array<std::array<uint8_t, 7>, 10> FrameChars;

struct WindowSettingsRecord {
  uint8_t WindowShadowOn = 1;  // windows opened meanwhile get a shadow
  uint8_t WindowShadowAttr = RoleAttr(RoleWindowShadow);
};
extern WindowSettingsRecord WindowSettings;

// One saved area, shadow margin included.
struct WindowSave {
  std::vector<Cell> Buffer;  // (x2 - x1 + 1) x (y2 - y1 + 1) cells, row after row
  uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Entries.back() is the top; there is no depth limit.
struct WindowStackRecord {
  std::vector<WindowSave> Entries;
};
extern WindowStackRecord WindowStack;

// The outline only; x2 and y2 are limited to the screen.
void DrawFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attr, uint8_t style);
// The outline with its inside blanked in attr.
void DrawBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attr, uint8_t style);
// Lines that join the frame and line characters they meet; kind 1 or 3 draws
// a double line, anything else a single one.
void DrawHLine(uint8_t x1, uint8_t x2, uint8_t row, uint8_t attr, uint8_t kind);
void DrawVLine(uint8_t column, uint8_t y1, uint8_t y2, uint8_t attr, uint8_t kind);
// Pushes the rectangle's cells (two columns and one row more when shadow is
// set and the shadow fits on the screen).
void SaveWindowArea(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t shadow);
// The box covers (x, y) to (x + w, y + h).
void OpenWindow(uint8_t x, uint8_t y, uint8_t w, uint8_t h, uint8_t attr, uint8_t style);
// OpenWindow with "[ title ]" centred on the top edge, the title in hotAttr;
// an empty title draws nothing there.
void OpenTitledWindow(uint8_t x, uint8_t y, uint8_t w, uint8_t h, uint8_t attr, uint8_t hotAttr,
                      uint8_t style, std::string_view title);
// Restores and drops the top entry; does nothing when no window is open.
void CloseWindow();
// Whether the last key was a left-button press outside the top
// window (its shadow counts as inside); false with no window open.
bool ClickedOutsideWindow();

}  // namespace telvo
