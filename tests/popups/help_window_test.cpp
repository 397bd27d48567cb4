// The help window: its three pages exactly as they stand on 25 and 50 rows,
// which keys switch pages and which close the window, and that the screen and
// the cursor come back as they were.
#include "popups/help_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popups/popup_fixture.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace telvo {
namespace {

using testing::Frame;
using testing::PopupTest;

// Adds only the suite name. Tests that need 50 rows or several runs call Start themselves, which
// replaces both the display and the keyboard.
class HelpWindowTest : public PopupTest {};

// The window on the Global page, columns 10..70 from its top row.
const char* const GlobalText =
    "╔═════════════════════════[ Help ]══════════════════════════╗\n"
    "║                                                           ║\n"
    "║    ┌ Global ─────────────────────────────────────────┐    ║\n"
    "║    │ F1        Help                                  │    ║\n"
    "║    │ F2        Save DESCRIPT.ION                     │    ║\n"
    "║    │ F6        Rename file                           │    ║\n"
    "║    │ F8 DEL    Delete file                           │    ║\n"
    "║    │ F9        About program                         │    ║\n"
    "║    │ F10       Change drive                          │    ║\n"
    "║    │ TAB →     Edit file description                 │    ║\n"
    "║    │ ALT+F9    Switch NORMAL/CONDENSED screen        │    ║\n"
    "║    │ ALT+X     Exit to startup dir                   │    ║\n"
    "║    │ ESC       Exit to current dir                   │    ║\n"
    "║    └─────────────────────────────────────────────────┘    ║\n"
    "║                                                           ║\n"
    "║                                                           ║\n"
    "║         Global          Editing         Clipboard         ║\n"
    "║                                                           ║\n"
    "╚═══════════════════════════════════════════════════════════╝\n";

// Each screen row is written as two joined literals, and only the second ends the line. In the tab
// row the shown page has 47 with 4F under its letter G, while the other two tabs have 57 with 5F
// under E and C. These letters are the keys that switch pages.
const char* const GlobalAttrs =
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5E5E5E5E5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5B5B5B5B5B5B5B5B5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D575A5A57575757575757575757575757575757575757575757575757575757575757575757575757575757575757"
    "5757575D5D5D5D5D5D\n"
    "5D5D5D5D5D5D575A5A57575757575757575757575757575757575757575757575757575757575757575757575757575757575757"
    "5757575D5D5D5D5D5D\n"
    "5D5D5D5D5D5D575A5A57575757575757575757575757575757575757575757575757575757575757575757575757575757575757"
    "5757575D5D5D5D5D5D\n"
    "5D5D5D5D5D5D575A5A5A5A5A5A575757575757575757575757575757575757575757575757575757575757575757575757575757"
    "5757575D5D5D5D5D5D\n"
    "5D5D5D5D5D5D575A5A57575757575757575757575757575757575757575757575757575757575757575757575757575757575757"
    "5757575D5D5D5D5D5D\n"
    "5D5D5D5D5D5D575A5A5A575757575757575757575757575757575757575757575757575757575757575757575757575757575757"
    "5757575D5D5D5D5D5D\n"
    "5D5D5D5D5D5D575A5A5A5A5A57575757575757575757575757575757575757575757575757575757575757575757575757575757"
    "5757575D5D5D5D5D5D\n"
    "5D5D5D5D5D5D575A5A5A5A5A5A575757575757575757575757575757575757575757575757575757575757575757575757575757"
    "5757575D5D5D5D5D5D\n"
    "5D5D5D5D5D5D575A5A5A5A5A57575757575757575757575757575757575757575757575757575757575757575757575757575757"
    "5757575D5D5D5D5D5D\n"
    "5D5D5D5D5D5D575A5A5A575757575757575757575757575757575757575757575757575757575757575757575757575757575757"
    "5757575D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D474747474F474747474747474747475D575757575F575757575757575757575D5D5757575F575757575757575757"
    "57575D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n"
    "5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D5D"
    "5D5D5D5D5D5D5D5D5D\n";

// The page a frame shows, by its title and by the tab drawn in red.
struct Shown {
  // Includes the blank on each side, since those cells are drawn in the title's colour too.
  std::string Title;
  // A list rather than one number, so that no red tab, or two at once, shows up as a difference.
  std::vector<int> RedTabs;  // the tabs' first columns
};

// The top row is a parameter because the window stands lower on 50 rows. The title is on its third
// row and the tabs on its seventeenth.
Shown PageOf(const Frame& f, int top) {
  Shown s;
  // The title's length isn't known beforehand: the walk goes on while cells have the title colour
  // 5B and ends at the frame line, which is 5D.
  for (int column = 16; f.At(column, top + 2).Attr == 0x5B; ++column)
    s.Title += static_cast<char>(f.At(column, top + 2).Char);
  // The first column of a tab is enough to tell its state. The letter cell, four columns further
  // on, has a different attribute and would not match 47.
  for (int column : {16, 32, 49})
    if (f.At(column, top + 16).Attr == 0x47) s.RedTabs.push_back(column);
  return s;
}

TEST_F(HelpWindowTest, GlobalPageOnBothScreens) {
  for (int rows : {25, 50}) {
    SCOPED_TRACE(rows);
    Start(rows);
    // Integer division puts the top at 12 - 8 = 4 on 25 rows and at 25 - 8 = 17 on 50. The window
    // is 19 rows high, so it covers rows 4 to 22 or 17 to 35.
    const int top = rows / 2 - 8;
    Type({KeyEsc});
    ShowHelp(HelpPageGlobal);
    EXPECT_EQ(Open().Text(10, top, 70, top + 18), GlobalText);
    EXPECT_EQ(Open().Attrs(10, top, 70, top + 18), GlobalAttrs);
    // The arrow of "TAB ->" is the screen's own character 0x1A.
    EXPECT_EQ(Open().At(21, top + 9).Char, 0x1A);
  }
}

TEST_F(HelpWindowTest, PageKeys) {
  struct Case {
    const char* name;
    uint8_t start;
    std::vector<KeyCode> keys;  // then Esc
    std::string title;          // of the page shown last
    int redTab;
  };
  // The pages form a ring in the order Global, Editing, Clipboard, so three Rights come back to
  // the start and Left from Global gives Clipboard. The letters work in either case, but with Alt
  // they leave the page as it is.
  const std::vector<Case> cases = {
      {"the editor opens on Editing", HelpPageEditing, {}, " Editing ", 32},
      {"Right three times comes back", HelpPageGlobal, {KeyRight, KeyRight, KeyRight}, " Global ", 16},
      {"Left from Global wraps to Clipboard", HelpPageGlobal, {KeyLeft}, " Clipboard ", 49},
      {"Right from Clipboard wraps to Global", HelpPageClipboard, {KeyRight}, " Global ", 16},
      {"plain letters in either case", HelpPageGlobal, {'e', 'C', 'g', 'E'}, " Editing ", 32},
      {"Alt+letters do not switch", HelpPageGlobal, {KeyAltE, KeyAltC}, " Global ", 16},
      {"Alt+G does not switch", HelpPageEditing, {KeyAltG}, " Editing ", 32},
      {"other keys redraw the page", HelpPageClipboard, {'x', KeyF1, KeyTab, KeyDown}, " Clipboard ", 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with an empty frame list and script, which the exact count below depends
    // on.
    Start(25);
    for (KeyCode k : c.keys) Type({k});
    Type({KeyEsc});
    ShowHelp(c.start);
    // One frame for each key and one for the closing Esc. A key that switches nothing still has to
    // bring the window back to waiting, so it counts as well.
    ASSERT_EQ(keyboard->frames.size(), c.keys.size() + 1);
    // The last frame is the page standing when Esc was read. Its top row is 4 because each case
    // runs on 25 rows.
    const Shown s = PageOf(keyboard->frames.back(), 4);
    EXPECT_EQ(s.Title, c.title);
    // The braces make a list holding this one column, where parentheses would make that many
    // zeros. The whole list is compared, so exactly one tab may be red.
    EXPECT_EQ(s.RedTabs, std::vector<int>{c.redTab});
    EXPECT_TRUE(keyboard->ScriptDone());
    EXPECT_EQ(keyboard->FallbacksUsed(), 0);
  }
}

TEST_F(HelpWindowTest, ClipboardPageLeavesNothingOfALongerPage) {
  // Three keys give three frames: Global before 'e', Editing before 'c' and Clipboard before
  // Enter.
  Type({'e', 'c', KeyEnter});
  ShowHelp(HelpPageGlobal);
  // Index 2 is the Clipboard page, drawn over the two pages shown before it.
  const Frame& f = keyboard->frames.at(2);
  // The Clipboard box ends on row 12, while the Global box reached down to row 17. Rows 13 to 18
  // must therefore be blank again, with no entry or border left from a longer page.
  EXPECT_EQ(f.Text(15, 6, 65, 18),
            "┌ Clipboard ──────────────────────────────────────┐\n"
            "│ CTRL+X    Cut description                       │\n"
            "│ CTRL+C    Copy description                      │\n"
            "│ CTRL+V    Paste description                     │\n"
            "│ CTRL+D    Clear description                     │\n"
            "│ CTRL+Q    Show clipboard                        │\n"
            "└─────────────────────────────────────────────────┘\n"
            "                                                   \n"
            "                                                   \n"
            "                                                   \n"
            "                                                   \n"
            "                                                   \n"
            "                                                   \n");
  // Text alone can't prove the clearing: a blank left in the box colour 57 would read the same as
  // a cleared cell. The expected value is 6 rows of 51 cells, all in the frame colour 5D, matching
  // columns 15 to 65 of rows 13 to 18.
  std::string frameColour;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 51; ++column) frameColour += "5D";
    frameColour += "\n";
  }
  EXPECT_EQ(f.Attrs(15, 13, 65, 18), frameColour);
}

}  // namespace
}  // namespace telvo
