// The file panel's list line and the information panel for single entries:
// every column of the 78-character line, and the six values with their
// attribute flags, dashes and date text.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/file_panel.h"
#include "app/main_screen.h"
#include "descript/file_entry.h"
#include "dos/dos_names.h"
#include "screen/text_output.h"
#include "state/app_state.h"
#include "testing/screen_snapshot.h"
#include "testing/services_fixture.h"
#include "text/unicode.h"

namespace telvo {
namespace {

using testing::ScreenAttrs;
using testing::ScreenText;

// Checks the text and the cells built from AppState.EntryList without running the whole program. A
// fixture test fills the list through Add, then asks FileItemText for a line, lets ShowInfo draw
// on the in-memory display and reads the cells back, or puts a FilePanel over the list to search
// it. The list, the current path and the modified flag are shared through the global AppState, so
// they must be set before the call that reads them. Item numbers start at 1, while the list's own
// index starts at 0.
class FileItemTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    AppState.EntryList = std::make_unique<EntryList>();
  }
  void TearDown() override { ServicesTest::TearDown(); }
  // Relies on Insert placing the new entry last: it is fetched back at Count() - 1 and given its
  // description there. Item numbers in the tests therefore follow the order of the Add calls.
  FileEntry& Add(const std::string& name, int64_t size, uint8_t attr, uint32_t time,
                 const std::string& description) {
    AppState.EntryList->Insert(CreateEntry(name, size, attr, time));
    FileEntry& e = AppState.EntryList->At(AppState.EntryList->Count() - 1);
    SetDescription(e, description);
    return e;
  }
};

TEST_F(FileItemTest, ListLineColumns) {
  const std::string d40(40, 'd');
  struct Case {
    std::string name;
    int64_t size;
    uint8_t attr;
    std::string description;
    std::string line;
  } cases[] = {
      {"..", 0, 0x10, "", " ..             <UP--DIR> --------->                                          "},
      {"DOCS", 0, 0x10, "Manuals",
       " DOCS           <SUB-DIR> ---------> Manuals                                  "},
      {"README.TXT", 1000, 0x20, d40, " README   TXT       1,000 ---------> " + d40 + " "},
      {"BIG.DAT", 1234567, 0x20, d40 + "e", " BIG      DAT   1,234,567 ---------> " + d40 + "►"},
      {"HUGE.ISO", 12345678901, 0x20, "",
       " HUGE     ISO12,056,327 K --------->                                          "},
      {"A.B", 0, 0x20, "x", " A        B             0 ---------> x                                        "},
  };
  for (const Case& c : cases) Add(c.name, c.size, c.attr, 0, c.description);
  for (int16_t i = 0; i < static_cast<int16_t>(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(FileItemText(i + 1), cases[i].line);
    EXPECT_EQ(TextColumns(FileItemText(i + 1)), 78);
  }
}

// A size is never cut: past 12 columns it goes into the smallest unit of
// 1,024 that fits, rounded down.
TEST(ListSizeText, FitsTwelveColumnsInUnits) {
  const struct {
    int64_t size;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999'999'999, "999,999,999"},
      {1'000'000'000, "976,562 K"},
      {4'294'967'295, "4,194,303 K"},
      {4'294'967'296, "4,194,304 K"},
      {102'399'998'976, "99,999,999 K"},
      {102'400'000'000, "97,656 M"},
      {int64_t{1} << 50, "1,048,576 G"},
      {INT64_MAX, "8,388,607 T"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(ListSizeText(c.size), c.text);
    EXPECT_LE(ListSizeText(c.size).size(), ListSizeColumns);
  }
}

TEST_F(FileItemTest, PlaceholderLine) {
  Add("No files", 0, 0, 0, "");
  EXPECT_EQ(FileItemText(1),
            " " + std::string(25, ' ') + "No files in this directory" + std::string(26, ' '));
}

// 5 November 2024, 14:07 in DOS packing.
constexpr uint32_t Nov5 = (uint32_t{(2024 - 1980) << 9 | 11 << 5 | 5} << 16) | (14 << 11 | 7 << 5);

TEST_F(FileItemTest, InformationPanelValues) {
  // 0x21 is archive (0x20) plus read-only (0x01), which puts ARC and R/O in capitals. The next
  // entry's 0x12 is directory (0x10) plus hidden (0x02).
  Add("README.TXT", 1234567, 0x21, Nov5, std::string(100, 'r'));
  Add("DOCS", 0, 0x12, Nov5, "");
  AppState.CurrentPath = "C:\\WORK";
  ShowInfo(1);
  EXPECT_EQ(ScreenText(*display, 16, 19, 35, 24),
            "README.TXT          \n"
            "1,234,567           \n"
            "05-11-2024 14:07    \n"
            "ARC R/O hid sys dir \n"
            "2                   \n"
            "1,234,567           \n");
  EXPECT_EQ(ScreenAttrs(*display, 16, 22, 18, 22), "1E1E1E\n");  // ARC set
  EXPECT_EQ(ScreenAttrs(*display, 20, 22, 22, 22), "1E1E1E\n");  // R/O set
  EXPECT_EQ(ScreenAttrs(*display, 24, 22, 26, 22), "181818\n");  // hid clear
  const std::string r40(40, 'r'), blank40(40, ' ');
  EXPECT_EQ(ScreenText(*display, 39, 19, 78, 24), r40 + "\n" + r40 + "\n" + std::string(20, 'r') +
                                                      std::string(20, ' ') + "\n" + blank40 + "\n" + blank40 +
                                                      "\n" + blank40 + "\n");
  // substr counts bytes, not columns: nine for the path with its two blanks and three for the
  // UTF-8 form of the line character.
  EXPECT_EQ(ScreenText(*display, 5, 25, 80, 25).substr(0, 12), " C:\\WORK ═");
  ShowInfo(2);
  EXPECT_EQ(ScreenText(*display, 16, 19, 35, 22),
            "DOCS                \n"
            "-                   \n"
            "05-11-2024 14:07    \n"
            "arc r/o HID sys DIR \n");
  // An entry without a description must blank the field, or the text of item 1 would stay visible.
  EXPECT_EQ(ScreenText(*display, 39, 19, 78, 19), std::string(40, ' ') + "\n");
}

TEST_F(FileItemTest, PlaceholderShowsDashesAndModifiedMark) {
  Add("No files", 0, 0, 0, "");
  AppState.CurrentPath = "C:\\";
  AppState.Modified = true;
  ShowInfo(1);
  const std::string dash = "-                   \n";
  EXPECT_EQ(ScreenText(*display, 16, 19, 35, 24), dash + dash + dash + dash + dash + dash);
  EXPECT_EQ(ScreenText(*display, 78, 25, 78, 25), "☼\n");
  EXPECT_EQ(ScreenAttrs(*display, 78, 25, 78, 25), "1B\n");
  AppState.Modified = false;
  ShowInfo(1);
  EXPECT_EQ(ScreenText(*display, 78, 25, 78, 25), "═\n");
  EXPECT_EQ(ScreenAttrs(*display, 78, 25, 78, 25), "19\n");
}

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// A path too long for its line keeps its drive and its end, the current
// directory, from a backslash where one is in reach, with the mark where
// the middle is left out; the line never passes column 75.
TEST_F(FileItemTest, ALongPathKeepsItsDriveAndItsEnd) {
  const std::string p65(65, 'P'), d30(30, 'D');
  const struct {
    std::string path, shown;
  } cases[] = {
      {"C:\\", "C:\\"},
      {"C:\\" + std::string(66, 'P'), "C:\\" + std::string(66, 'P')},
      {"C:\\" + std::string(90, 'P'), "C:\\►" + p65},
      {"C:\\A\\" + d30 + "\\" + d30 + "\\holiday photos 2024", "C:\\►\\" + d30 + "\\holiday photos 2024"},
      {"D:\\" + d30 + "\\" + Repeat("あ", 34), "D:\\►" + Repeat("あ", 32)},  // whole characters only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FitPath(c.path, 69), c.shown);
    EXPECT_LE(TextColumns(FitPath(c.path, 69)), 69);
  }
  Add("A.TXT", 1, 0x20, 0, "");
  AppState.CurrentPath = "C:\\" + std::string(90, 'P');
  WriteStr(76, 25, 0x19, "ABCDE");
  ShowInfo(1);
  EXPECT_EQ(ScreenText(*display, 5, 25, 80, 25), " C:\\►" + p65 + " AB═DE\n");
}

TEST(TwoDigits, PadsOneDigit) {
  EXPECT_EQ(TwoDigits(5), "05");
  EXPECT_EQ(TwoDigits(14), "14");
  EXPECT_EQ(TwoDigits(2024), "2024");
  EXPECT_EQ(TwoDigits(0), "00");
}

}  // namespace
}  // namespace telvo

namespace telvo {
namespace {

// An entry as a scan makes it from a host name: its DOS name, the plain
// one or an alias, and the host name beside it.
FileEntry& AddHost(const std::string& host, const std::string& dosName, uint8_t attr = 0x20) {
  AppState.EntryList->Insert(CreateEntry(dosName, 10, attr, 0));
  FileEntry& e = AppState.EntryList->At(AppState.EntryList->Count() - 1);
  e.HostName = host;
  return e;
}

// The list and the search name an entry as its user knows it: by its DOS
// name where the host name is a valid 8.3 name whose DOS name is its own,
// else by the whole host name, which the list alone cuts to 12 columns.
// The DOS view names every entry by its DOS name or alias.
TEST_F(FileItemTest, ListAndSearchUseTheShownName) {
  struct Case {
    std::string host, dosName, listed;
  } cases[] = {
      {"..", "..", "..          "},
      {"holiday photos 2024", ShortAlias("holiday photos 2024"), "holiday pho►"},
      {"README.TXT", "README.TXT", "README   TXT"},
      {"zz.txt", "ZZ.TXT", "ZZ       TXT"},
      {"readme.txt", ShortAlias("readme.txt"), "readme.txt  "},  // README.TXT's case twin
      {"notes", "NOTES", "NOTES       "},
      {"a.b.c", ShortAlias("a.b.c"), "a.b.c       "},
      {"exactly12.md", ShortAlias("exactly12.md"), "exactly12.md"},
      {"東京の写真.jpg", ShortAlias("東京の写真.jpg"), "東京の写真.►"},
      {"привет.txt", ShortAlias("привет.txt"), "привет.txt  "},
      {"日本語の長い名前", ShortAlias("日本語の長い名前"), "日本語の長 ►"},  // no half of a wide one
  };
  for (const Case& c : cases) AddHost(c.host, c.dosName, c.host == "holiday photos 2024" ? 0x10 : 0x20);
  for (int16_t i = 1; i <= static_cast<int16_t>(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i - 1].host);
    const std::string& listed = cases[i - 1].listed;
    EXPECT_EQ(FileItemText(i).substr(0, listed.size() + 1), " " + listed);
  }
  FilePanel panel(PickListLayout{.X = 2, .Y = 3, .Width = 78, .Rows = 15, .Count = 11, .SearchOn = true});
  const struct {
    const char* wanted;
    int16_t found;
  } searches[] = {
      {"HOLIDAY", 2},
      {"README.TXT", 3},
      {"README.TXTX", 0},
      {"ZZ.", 4},
      {"ZZ.TXT", 4},
      {"NOTES", 6},
      {"A.B.C", 7},
      {"EXACTLY12.MD", 8},
      {".", 1},
      {"..", 1},
      {"...", 0},
      {"PHOTOS", 0},
      {"HOLIDAYP", 0},
      {"東京の写真.JPG", 9},
      {"ПРИВЕТ.", 10},
      {"привет", 0},
      {"日本語の長い名前", 11},
  };
  for (const auto& c : searches) {
    SCOPED_TRACE(c.wanted);
    EXPECT_EQ(panel.FirstItemStartingWith(1, c.wanted), c.found);
  }
  EXPECT_EQ(panel.FirstItemStartingWith(4, "README"), 5) << "the twin, by its host name";

  AppState.DosNames = true;
  const std::string alias = ShortAlias("holiday photos 2024");
  EXPECT_EQ(FileItemText(2).substr(1, 12), DisplayName(alias));
  EXPECT_EQ(FileItemText(5).substr(1, 12), DisplayName(ShortAlias("readme.txt")));
  FilePanel dosPanel(PickListLayout{.X = 2, .Y = 3, .Width = 78, .Rows = 15, .Count = 11, .SearchOn = true});
  EXPECT_EQ(dosPanel.FirstItemStartingWith(1, alias), 2);
  EXPECT_EQ(dosPanel.FirstItemStartingWith(1, "HOLIDAY"), 0);
}

// In a long list the search finds the first match at or after the place it
// starts from, whether the text has many matches or few.
TEST_F(FileItemTest, SearchInALongListFindsTheFirstMatchFromWhereItStarts) {
  constexpr int16_t FileCount = 1500;
  Add("..", 0, 0x10, 0, "");
  for (int i = 0; i < FileCount; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.TXT", (i * 7) % FileCount);
    Add(name, i, 0x20, 0, "");
  }
  AddHost("f0123 and more.txt", ShortAlias("f0123 and more.txt"));
  const auto count = static_cast<int16_t>(AppState.EntryList->Count());
  FilePanel panel(PickListLayout{.X = 2, .Y = 3, .Width = 78, .Rows = 15, .Count = count, .SearchOn = true});
  const char* wanted[] = {"F", "F0", "F01", "F012", "F0123", "F0123.T", "F0123X", "F0123A", "G", ".."};
  for (const char* w : wanted) {
    for (int16_t from : {int16_t{1}, int16_t{2}, int16_t{700}, int16_t{1500}, count}) {
      SCOPED_TRACE(std::string(w) + " from " + std::to_string(from));
      int16_t first = 0;
      for (int16_t i = from; i <= count && first == 0; ++i)
        if (panel.ItemStartsWith(i, w)) first = i;
      EXPECT_EQ(panel.FirstItemStartingWith(from, w), first);
    }
  }
}

}  // namespace
}  // namespace telvo
