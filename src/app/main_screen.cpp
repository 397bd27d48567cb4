/*
 * Draws the main screen in two layers: DrawMainScreen lays down the colours, frames and labels,
 * and ShowInfo writes one entry's values beside them. ToggleScreen changes the screen height,
 * draws the fixed layer again and hands the new rows to the running panel. The values are filled
 * up to a fixed width, so that a short one wipes what a longer one left behind.
 */
#include "app/main_screen.h"

#include "app/file_panel.h"
#include "dos/dos_services.h"
#include "editor/description_lines.h"
#include "editor/edit_description.h"
#include "screen/colour_roles.h"
#include "screen/colours.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "state/app_state.h"
#include "text/text_helpers.h"
#include "text/unicode.h"

namespace telvo {
namespace {

constexpr uint8_t LineSingle = 0;
constexpr char Blank = ' ';
constexpr char DoubleLine = static_cast<char>(0xCD);
// A dash and 19 blanks are 20 columns, a value's full width, so this also wipes the attribute
// flags in columns 16 to 34.
const std::string Dash = std::string("-").append(RepeatChar(19, ' '));

uint8_t R() { return ScreenRows(); }

// One word of the attribute line. Set and Clear must be equally long, since each is written over
// the other without clearing.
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
  // The high word is the date and the low word the clock: 0x586F73C0 splits into 0x586F,
  // 15-03-2024, and 0x73C0, 14:30. The clock's lowest five bits, the seconds, are dropped.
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

// The columns from column 5 to 75: a blank, the path, a blank, the line.
constexpr int PathLineColumns = 71, PathColumns = PathLineColumns - 2;

// The current path by shown names, worked out once for each listing.
std::string ShownCurrentPath() {
  const std::string& dos = AppState.CurrentPath.str();
  if (AppState.DosNames) return dos;
  EntryList* list = AppState.EntryList.get();
  // The kept text belongs to the list, so it serves only while the list is of the current path;
  // otherwise the path is worked out and not kept.
  if (!list || list->Directory != AddBackslash(dos)) return ShownPath(dos);
  if (list->ShownDirectory.empty()) list->ShownDirectory = ShownPath(dos);
  return list->ShownDirectory;
}

// Where the text's last `columns` columns of whole characters begin.
std::size_t LastColumnsStart(std::string_view text, int columns) {
  // Whole characters are dropped from the front until the rest fits, so a two-column character at
  // the cut can leave one column unused.
  int left = TextColumns(text);
  std::size_t at = 0;
  while (at < text.size() && left > columns) {
    const std::size_t n = GraphemeLength(text.substr(at));
    left -= GraphemeColumns(text.substr(at, n));
    at += n;
  }
  return at;
}

}  // namespace

std::string FitPath(std::string_view path, int columns) {
  if (TextColumns(path) <= columns) return std::string(path);
  const std::string_view root = path.substr(0, std::min<std::size_t>(3, path.size()));
  const std::string_view rest = path.substr(root.size());
  // The tail gets what the root and one column for the mark leave. "C:\PROJECTS\WORK\NOTES" in 16
  // columns has 12 for it: "S\WORK\NOTES", which the next step cuts to "\WORK\NOTES". A last name
  // too long for the tail holds no backslash and stays cut inside the name.
  std::string_view end = rest.substr(LastColumnsStart(rest, columns - TextColumns(root) - 1));
  if (const std::size_t piece = end.find('\\'); piece != std::string_view::npos) end.remove_prefix(piece);
  return std::string(root).append(MoreTextMarkUtf8).append(end);
}

std::string TwoDigits(uint16_t n) {
  // Five digits hold every uint16_t, so nothing is cut, and a year such as 2024 passes whole.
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
  // With 25 rows this line falls on row 18, the labels below on rows 19 to 24 and the frame's
  // bottom on row 25. The headers come after the lines because they are written over them.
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

namespace {

// UTF-8 text from a column in `columns` columns, filled up with fill.
void WriteFilled(uint8_t column, uint8_t row, uint8_t attr, std::string_view text, int columns, char fill) {
  // The fill starts right after the columns the text took, which may differ from its byte count in
  // UTF-8.
  const int used = WriteText(column, row, attr, text, columns);
  WriteStr(static_cast<uint8_t>(column + used), row, attr,
           std::string(static_cast<std::size_t>(columns - used), fill));
}

void ShowPathLine(uint8_t r) {
  WriteFilled(5, r, RoleAttr(RoleScreenFrame), Blank + FitPath(ShownCurrentPath(), PathColumns) + Blank,
              PathLineColumns, DoubleLine);
}

}  // namespace

void ShowInfo(int16_t index) {
  const uint8_t r = R();
  ShowPathLine(r);
  // Items count from 1 and entries from 0; the placeholder keeps this valid in an empty directory.
  const FileEntry& entry = AppState.EntryList->At(index - 1);
  std::string name = NameValue(entry);
  std::string size = entry.Size == 0 ? Dash : IntToStrSep(entry.Size);
  std::string dateTime = DateTimeText(entry.Time);
  std::string files = IntToStrSep(AppState.EntryList->Count());
  std::string sizes = IntToStrSep(AppState.TotalSize());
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
  // Rows up from the bottom line. Row 3 is left out because the attribute flags stand there.
  const std::pair<int, const std::string*> values[] = {
      {6, &name}, {5, &size}, {4, &dateTime}, {2, &files}, {1, &sizes}};
  for (const auto& [up, text] : values)
    WriteFilled(16, static_cast<uint8_t>(r - up), RoleAttr(RoleInfoValue), *text, ValueColumns, Blank);
  ShowFullDescription(GetDescription(entry));
  // Column 78 lies beyond the path line's last column, 75, so the frame character must be put back
  // here once the mark no longer applies.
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
  // DrawEditorLines is given no text: it draws the lines that this split leaves, so the split must
  // come first.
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
  // Read after the switch, because the old row count no longer holds.
  const uint8_t r = R();
  SetCursorType(CursorHidden);
  GotoXY(80, r);
  DrawMainScreen();
  FilePanel* running = RunningFilePanel();
  if (!running) return;
  FilePanel& panel = *running;
  // These offsets must match those RunFilePanel starts the panel with. With 25 rows the list has
  // 15 rows, 3 to 17, and the search text goes on row 18.
  panel.SearchY = r - 7;
  panel.ScrollBottom = r - 8;
  panel.SetRowsAndCount(r - 10, static_cast<int16_t>(AppState.EntryList->Count()));
}

}  // namespace telvo
