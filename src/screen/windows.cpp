/*
 * Draws frames, boxes and joining lines, and keeps a stack of the screen areas that windows cover.
 * OpenWindow saves the area under the box and its shadow, then draws over it; CloseWindow puts the
 * newest saved area back. Windows must therefore close in the reverse of their opening order.
 * Lines pick their characters from what already stands on the screen beside them, so the order of
 * drawing decides which joints appear.
 */
#include "screen/windows.h"

#include <algorithm>
#include <new>
#include <string>

#include "errors/run_time_error.h"
#include "screen/keyboard.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "text/text_helpers.h"

namespace telvo {

// One row per style, in the order DrawFrame reads it: top left, top right, bottom left and bottom
// right corners, top edge, bottom edge, and one character for both sides.
const std::array<std::array<uint8_t, 7>, 10> FrameChars{{
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2D, 0x7C},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDC, 0xDB},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDC, 0xDB},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xC4, 0xB3},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xCD, 0xBA},
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xC4, 0xBA},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xCD, 0xB3},
    {0xDA, 0xCF, 0xC0, 0xD9, 0xC4, 0xC4, 0xD3},
    {0xC9, 0xD7, 0xC8, 0xD8, 0xCD, 0xCD, 0xC7},
}};

WindowSettingsRecord WindowSettings;
WindowStackRecord WindowStack;

namespace {

// A line table: the plain line, then three groups of six (first end, middle,
// last end), each group in the order both-single, first-single, both-double,
// first-double, second-single, second-double.
using LineTable = std::array<uint8_t, 19>;
constexpr LineTable HorizontalSingle{0xC4, 0xC3, 0xC0, 0xC7, 0xD3, 0xDA, 0xD6, 0xC5, 0xC1, 0xD7,
                                     0xD0, 0xC2, 0xD2, 0xB4, 0xD9, 0xB6, 0xBD, 0xBF, 0xB7};
constexpr LineTable HorizontalDouble{0xCD, 0xC6, 0xD4, 0xCC, 0xC8, 0xD5, 0xC9, 0xD8, 0xCF, 0xCE,
                                     0xCA, 0xD1, 0xCB, 0xB5, 0xBE, 0xB9, 0xBC, 0xB8, 0xBB};
constexpr LineTable VerticalSingle{0xB3, 0xC2, 0xBF, 0xD1, 0xB8, 0xDA, 0xD5, 0xC5, 0xB4, 0xD8,
                                   0xB5, 0xC3, 0xC6, 0xC1, 0xD9, 0xCF, 0xBE, 0xC0, 0xD4};
constexpr LineTable VerticalDouble{0xBA, 0xD2, 0xB7, 0xCB, 0xBB, 0xD6, 0xC9, 0xD7, 0xB6, 0xCE,
                                   0xB9, 0xC7, 0xCC, 0xD0, 0xBD, 0xCA, 0xBC, 0xD3, 0xC8};

// Each value is the index of its group's first entry in a LineTable, after the plain line at 0; a
// LineEntry of 0..5 is added to it.
enum LineGroup : int { GroupFirstEnd = 1, GroupMiddle = 7, GroupLastEnd = 13 };
enum LineEntry : int {
  EntryBothSingle = 0,
  EntryFirstSingle = 1,
  EntryBothDouble = 2,
  EntryFirstDouble = 3,
  EntrySecondSingle = 4,
  EntrySecondDouble = 5,
};

// Every code-page-437 character with a line of one weight leaving the cell in
// one direction.
using NeighbourSet = std::array<uint8_t, 13>;
// Each set is matched against the neighbour lying opposite its direction: the Down sets test the
// cell above, the Up sets the cell below, the Right sets the cell to the left and the Left sets
// the cell to the right.
constexpr NeighbourSet DownSingle{0xDA, 0xC2, 0xBF, 0xB3, 0xC3, 0xC5, 0xB4,
                                  0xD5, 0xD1, 0xB8, 0xC6, 0xD8, 0xB5};
constexpr NeighbourSet DownDouble{0xC9, 0xCB, 0xBB, 0xBA, 0xCC, 0xCE, 0xB9,
                                  0xD6, 0xD2, 0xB7, 0xC7, 0xD7, 0xB6};
constexpr NeighbourSet UpSingle{0xB3, 0xC3, 0xC5, 0xB4, 0xC0, 0xC1, 0xD9, 0xC6, 0xD8, 0xB5, 0xD4, 0xCF, 0xBE};
constexpr NeighbourSet UpDouble{0xBA, 0xCC, 0xCE, 0xB9, 0xC8, 0xCA, 0xBC, 0xC7, 0xD7, 0xB6, 0xD3, 0xD0, 0xBD};
constexpr NeighbourSet RightSingle{0xDA, 0xC4, 0xC2, 0xC3, 0xC5, 0xC0, 0xC1,
                                   0xD6, 0xD2, 0xC7, 0xD7, 0xD3, 0xD0};
constexpr NeighbourSet RightDouble{0xC9, 0xCD, 0xCB, 0xCC, 0xCE, 0xC8, 0xCA,
                                   0xD5, 0xD1, 0xC6, 0xD8, 0xD4, 0xCF};
constexpr NeighbourSet LeftSingle{0xC4, 0xC2, 0xBF, 0xC5, 0xB4, 0xC1, 0xD9,
                                  0xD2, 0xB7, 0xD7, 0xB6, 0xD0, 0xBD};
constexpr NeighbourSet LeftDouble{0xCD, 0xCB, 0xBB, 0xCE, 0xB9, 0xCA, 0xBC,
                                  0xD1, 0xB8, 0xD8, 0xB5, 0xCF, 0xBE};

bool InSet(const NeighbourSet& set, uint8_t ch) { return std::find(set.begin(), set.end(), ch) != set.end(); }

// The character of a cell off the screen counts as a blank.
uint8_t CharAt(int column, int row) {
  // Needed because CellIndex does not clip: column 0 would read the last cell of the row above.
  if (column < 1 || column > ScreenColumns() || row < 1 || row > ScreenRows()) return ' ';
  return ReadChar(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

// The entry of a group that joins what the first neighbour (above or left)
// and the second neighbour (below or right) link towards the cell.
uint8_t Junction(const LineTable& table, LineGroup group, uint8_t first, const NeighbourSet& firstSingle,
                 const NeighbourSet& firstDouble, uint8_t second, const NeighbourSet& secondSingle,
                 const NeighbourSet& secondDouble) {
  int entry;
  // The first neighbour's weight wins. A second neighbour of the other weight is ignored, so
  // single above and double below gives EntryFirstSingle.
  if (InSet(firstSingle, first)) {
    entry = InSet(secondSingle, second) ? EntryBothSingle : EntryFirstSingle;
  } else if (InSet(firstDouble, first)) {
    entry = InSet(secondDouble, second) ? EntryBothDouble : EntryFirstDouble;
  } else if (InSet(secondSingle, second)) {
    entry = EntrySecondSingle;
  } else if (InSet(secondDouble, second)) {
    entry = EntrySecondDouble;
  } else {
    return table[0];
  }
  // In HorizontalSingle, a middle cell with single links above and below takes 7 + 0, which is
  // 0xC5; with a link above alone it takes 7 + 1, which is 0xC1.
  return table[group + entry];
}

void PutChar(int column, int row, uint8_t attr, uint8_t ch) {
  WriteStr(static_cast<uint8_t>(column), static_cast<uint8_t>(row), attr,
           std::string_view(reinterpret_cast<const char*>(&ch), 1));
}

bool DoubleKind(uint8_t kind) { return kind == 1 || kind == 3; }

// Whether a window whose box ends at (x2, y2) has room for its shadow.
bool ShadowFits(int x2, int y2) { return x2 <= ScreenColumns() - 2 && y2 < ScreenRows(); }

}  // namespace

void DrawFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attr, uint8_t style) {
  // Pulled in so that the right border lands in the last column instead of running on into the
  // next row. x1 and y1 are not limited.
  if (x2 > ScreenColumns()) x2 = ScreenColumns();
  if (y2 > ScreenRows()) y2 = ScreenRows();
  // An unknown style falls back to style 0, the blank frame.
  const auto& f = FrameChars[style < FrameChars.size() ? style : 0];
  int inner = x2 - x1 - 1;
  // The test against zero matters when x1 equals x2: inner is then -1, which as a uint8_t would
  // ask for 255 characters.
  std::string top = RepeatChar(static_cast<uint8_t>(inner > 0 ? inner : 0), static_cast<char>(f[4]));
  std::string bottom = RepeatChar(static_cast<uint8_t>(inner > 0 ? inner : 0), static_cast<char>(f[5]));

  PutChar(x1, y1, attr, f[0]);
  WriteStr(static_cast<uint8_t>(x1 + 1), y1, attr, top);
  PutChar(x2, y1, attr, f[1]);
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    PutChar(x1, row, attr, f[6]);
    PutChar(x2, row, attr, f[6]);
  }
  PutChar(x1, y2, attr, f[2]);
  WriteStr(static_cast<uint8_t>(x1 + 1), y2, attr, bottom);
  PutChar(x2, y2, attr, f[3]);
}

void DrawBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attr, uint8_t style) {
  // Limited here as well as in DrawFrame, because the interior is derived from x2 and y2. With x2
  // = 90 on 80 columns, ClearRect would otherwise blank the border just drawn in column 80.
  if (x2 > ScreenColumns()) x2 = ScreenColumns();
  if (y2 > ScreenRows()) y2 = ScreenRows();
  DrawFrame(x1, y1, x2, y2, attr, style);
  ClearRect(static_cast<uint8_t>(x1 + 1), static_cast<uint8_t>(y1 + 1), static_cast<uint8_t>(x2 - 1),
            static_cast<uint8_t>(y2 - 1), attr);
}

// Looks at the rows above and below, not at the cells it overwrites, so crossing an existing
// vertical line yields a joint. Lines drawn later do not update this one. When x1 equals x2 the
// cell is drawn twice and the last-end character remains.
void DrawHLine(uint8_t x1, uint8_t x2, uint8_t row, uint8_t attr, uint8_t kind) {
  const LineTable& table = DoubleKind(kind) ? HorizontalDouble : HorizontalSingle;
  auto draw = [&](int column, LineGroup group) {
    uint8_t ch = Junction(table, group, CharAt(column, row - 1), DownSingle, DownDouble,
                          CharAt(column, row + 1), UpSingle, UpDouble);
    PutChar(column, row, attr, ch);
  };
  draw(x1, GroupFirstEnd);
  for (int column = x1 + 1; column <= x2 - 1; ++column) draw(column, GroupMiddle);
  draw(x2, GroupLastEnd);
}

// The counterpart of DrawHLine: the left and right neighbours decide the joint, and a line of one
// cell again ends as a last end.
void DrawVLine(uint8_t column, uint8_t y1, uint8_t y2, uint8_t attr, uint8_t kind) {
  const LineTable& table = DoubleKind(kind) ? VerticalDouble : VerticalSingle;
  auto draw = [&](int row, LineGroup group) {
    uint8_t ch = Junction(table, group, CharAt(column - 1, row), RightSingle, RightDouble,
                          CharAt(column + 1, row), LeftSingle, LeftDouble);
    PutChar(column, row, attr, ch);
  };
  draw(y1, GroupFirstEnd);
  for (int row = y1 + 1; row <= y2 - 1; ++row) draw(row, GroupMiddle);
  draw(y2, GroupLastEnd);
}

void SaveWindowArea(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t shadow) {
  int right = x2, bottom = y2;
  // Must agree with the test in OpenWindow, or the shadow would be painted over cells that were
  // not saved.
  if (shadow != 0 && ShadowFits(right, bottom)) {
    right += 2;
    bottom += 1;
  }
  int width = right - x1 + 1, height = bottom - y1 + 1;
  try {
    WindowSave entry;
    entry.x1 = x1;
    entry.y1 = y1;
    entry.x2 = static_cast<uint8_t>(right);
    entry.y2 = static_cast<uint8_t>(bottom);
    // An empty or inverted rectangle gets no cells; a negative size converted to size_t would be
    // enormous.
    entry.Buffer.resize(width > 0 && height > 0 ? static_cast<std::size_t>(width) * height : 0);
    SaveRect(entry.x1, entry.y1, entry.x2, entry.y2, entry.Buffer);
    // Pushed only once the cells are read, so a failed allocation leaves no half-filled entry on
    // the stack.
    WindowStack.Entries.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
    RunError(ErrorHeapOverflow);
  }
}

void OpenWindow(uint8_t x, uint8_t y, uint8_t w, uint8_t h, uint8_t attr, uint8_t style) {
  // w and h are distances to the last column and row, not counts: x = 10 with w = 20 covers
  // columns 10..30, which is 21 cells.
  int x2 = x + w, y2 = y + h;
  uint8_t shadow = WindowSettings.WindowShadowOn;
  // Has to come before DrawBox, since it reads the cells that the box is about to replace.
  SaveWindowArea(x, y, static_cast<uint8_t>(x2), static_cast<uint8_t>(y2), shadow);
  DrawBox(x, y, static_cast<uint8_t>(x2), static_cast<uint8_t>(y2), attr, style);
  if (shadow == 0 || !ShadowFits(x2, y2)) return;
  // The box's outline moved two columns right and one row down, in dark grey
  // over the characters beneath.
  uint8_t shade = WindowSettings.WindowShadowAttr;
  // ShadowFits has ensured that x2 + 2 and y2 + 1 are on the screen. This strip and the one below
  // overlap at the corner, where both write the same attribute.
  for (int row = y + 1; row <= y2 + 1; ++row)
    WriteAttr(static_cast<uint8_t>(x2 + 1), static_cast<uint8_t>(row), shade, 2);
  // With x = 10 and x2 = 30 this covers columns 12..32, as wide as the box.
  WriteAttr(static_cast<uint8_t>(x + 2), static_cast<uint8_t>(y2 + 1), shade,
            static_cast<uint16_t>(x2 - x + 1));
}

void OpenTitledWindow(uint8_t x, uint8_t y, uint8_t w, uint8_t h, uint8_t attr, uint8_t hotAttr,
                      uint8_t style, std::string_view title) {
  OpenWindow(x, y, w, h, attr, style);
  if (title.empty()) return;
  std::string t = "[ ~" + std::string(title) + "~ ]";
  int length = static_cast<int>(t.size());
  // length includes the two tildes, which take no cell; the final + 1 makes up for them. With x =
  // 10, w = 20 and "Help", length is 10 and column 16, so the 8 visible cells leave 6 box cells on
  // the left and 7 on the right.
  int column = x + (w + 1 - length) / 2 + 1;
  WriteHotkey(static_cast<uint8_t>(column), y, attr, hotAttr, t);
}

bool ClickedOutsideWindow() {
  if (WindowStack.Entries.empty()) return false;
  const WindowSave& w = WindowStack.Entries.back();
  // The saved rectangle includes the shadow when one was saved, so a click on the shadow does not
  // count as outside.
  return LeftPressed() && !ClickedIn(w.x1, w.y1, w.x2, w.y2);
}

void CloseWindow() {
  if (WindowStack.Entries.empty()) return;
  const WindowSave& top = WindowStack.Entries.back();
  // Restored before the pop, because top refers to the entry that pop_back destroys.
  RestoreRect(top.x1, top.y1, top.x2, top.y2, top.Buffer);
  WindowStack.Entries.pop_back();
}

}  // namespace telvo
