#include "app/main_screen.h"

#include "app/file_panel.h"
#include "editor/description_lines.h"
#include "editor/edit_description.h"
#include "screen/colour_roles.h"
#include "screen/colours.h"
#include "screen/text/text_helpers.h"
#include "screen/text/unicode.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "store/app_state.h"

namespace telvo {
namespace {

constexpr uint8_t LineSingle = 0;
constexpr char Blank = ' ';
constexpr char DoubleLine = static_cast<char>(0xCD);
const std::string Dash = std::string("-").append(RepeatChar(19, ' '));

uint8_t R() { return ScreenRows(); }

struct Flag {
  uint8_t Column;
  uint8_t Bit;
  const char* Set;
  const char* Clear;
};
constexpr Flag Flags[] = {
    {16, 0x20, "ARC", "arc"}, {20, 0x01, "R/O", "r/o"}, {24, 0x02, "HID", "hid"},
    {28, 0x04, "SYS", "sys"}, {32, 0x10, "DIR", "dir"},
};

// Date and time of a packed DOS time stamp: day-month-year hour:minute.
std::string DateTimeText(uint32_t time) {
  const uint16_t date = static_cast<uint16_t>(time >> 16), clock = static_cast<uint16_t>(time & 0xFFFF);
  const uint16_t year = static_cast<uint16_t>(1980 + (date >> 9)), month = (date >> 5) & 0x0F,
                 day = date & 0x1F;
  const uint16_t hour = clock >> 11, minute = (clock >> 5) & 0x3F;
  return TwoDigits(day) + "-" + TwoDigits(month) + "-" + TwoDigits(year) + " " + TwoDigits(hour) + ":" +
         TwoDigits(minute);
}

constexpr int ValueColumns = 20;

// The Name: value: the host name in 20 columns, a longer one as its first 19
// columns and the list's mark for more text, in UTF-8.
std::string NameValue(const FileEntry& entry) { return CutWithMark(HostNameOf(entry), ValueColumns); }

}  // namespace

std::string TwoDigits(uint16_t n) {
  std::string s = IntToStr(n).substr(0, 5);
  return s.size() == 1 ? "0" + s : s;
}

void DrawMainScreen() {
  const uint8_t r = R();
  SetCursorType(CursorHidden);
  SetBlink(0);
  SetPaletteRegisters(StartPalette);
  LoadProgramColours();
  WriteStr(1, 1, RoleAttr(RoleTitleLine), CenterText(ProgramTitle, 80, Blank));
  DrawBox(1, 2, 80, r, RoleAttr(RoleScreenFrame), FrameDouble);
  DrawHLine(1, 80, r - 7, RoleAttr(RoleScreenFrame), LineSingle);
  DrawVLine(37, r - 7, r - 1, RoleAttr(RoleScreenFrame), LineSingle);
  WriteStr(4, 2, RoleAttr(RoleScreenHeader), " Filename ");
  WriteStr(20, 2, RoleAttr(RoleScreenHeader), " Size ");
  WriteStr(52, 2, RoleAttr(RoleScreenHeader), " Description ");
  WriteStr(40, r - 7, RoleAttr(RoleScreenHeader), " Full Description ");
  const char* labels[] = {
      "       Name:", "       Size:", "  Date&Time:", " Attributes:", "Total files:", "Total sizes:"};
  for (uint8_t k = 0; k < 6; ++k)
    WriteStr(3, static_cast<uint8_t>(r - 6 + k), RoleAttr(RoleInfoLabel), labels[k]);
  GotoXY(80, r);
}

void ShowInfo(int16_t index) {
  const uint8_t r = R();
  std::string pathLine(1, Blank);
  pathLine += PadRight(AppState.CurrentPath.str() + " ", 70, DoubleLine);
  WriteStr(5, r, RoleAttr(RoleScreenFrame), pathLine);
  const FileEntry& entry = AppState.EntryList->At(index - 1);
  std::string name = NameValue(entry);
  std::string size = entry.Size == 0 ? Dash : PadRight(IntToStrSep(entry.Size), 20, Blank);
  std::string dateTime = PadRight(DateTimeText(entry.Time), 20, Blank);
  std::string files = PadRight(IntToStrSep(AppState.EntryList->Count()), 20, Blank);
  std::string sizes = PadRight(IntToStrSep(AppState.TotalSize), 20, Blank);
  if (!IsPlaceholder(entry)) {
    for (const Flag& f : Flags) {
      const bool set = (entry.Attr & f.Bit) != 0;
      WriteStr(f.Column, r - 3, set ? RoleAttr(RoleInfoValue) : RoleAttr(RoleInfoFlagOff),
               set ? f.Set : f.Clear);
    }
  } else {
    WriteStr(16, r - 3, RoleAttr(RoleInfoValue), Dash);
    name = size = dateTime = files = sizes = Dash;
  }
  const int used = WriteText(16, r - 6, RoleAttr(RoleInfoValue), name, ValueColumns);
  WriteStr(static_cast<uint8_t>(16 + used), r - 6, RoleAttr(RoleInfoValue),
           std::string(static_cast<std::size_t>(ValueColumns - used), Blank));
  WriteStr(16, r - 5, RoleAttr(RoleInfoValue), size);
  WriteStr(16, r - 4, RoleAttr(RoleInfoValue), dateTime);
  WriteStr(16, r - 2, RoleAttr(RoleInfoValue), files);
  WriteStr(16, r - 1, RoleAttr(RoleInfoValue), sizes);
  ShowFullDescription(GetDescription(entry));
  if (AppState.Modified)
    WriteStr(78, r, RoleAttr(RoleModifiedMark), "\x0F");
  else
    WriteStr(78, r, RoleAttr(RoleScreenFrame), std::string(1, DoubleLine));
}

void ShowFullDescription(std::string_view text) {
  const uint8_t r = R();
  if (text.empty()) {
    ClearRect(39, r - 6, 78, r - 1, RoleAttr(RoleFullDescription));
    return;
  }
  SplitDescription(text);
  DrawEditorLines(39, static_cast<uint8_t>(r - 6), RoleAttr(RoleFullDescription));
}

void ToggleScreen() {
  if (!EgaVgaPresent()) return;
  AppState.IsNormalScreen = !AppState.IsNormalScreen;
  if (AppState.IsNormalScreen)
    NormalScreen();
  else
    CondensedScreen();
  const uint8_t r = R();
  SetCursorType(CursorHidden);
  GotoXY(80, r);
  DrawMainScreen();
  FilePanel* running = RunningFilePanel();
  if (!running) return;
  FilePanel& panel = *running;
  panel.SearchY = r - 7;
  panel.ScrollBottom = r - 8;
  panel.SetRowsAndCount(r - 10, static_cast<int16_t>(AppState.EntryList->Count()));
}

}  // namespace telvo
