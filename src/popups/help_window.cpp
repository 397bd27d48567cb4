#include "popups/help_window.h"

#include <array>
#include <string>
#include <string_view>

#include "popups/popup_window.h"
#include "screen/colour_roles.h"
#include "screen/key_bindings.h"
#include "screen/keyboard.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/text_helpers.h"

namespace telvo {
namespace {

// Each line is filled to 51 characters, its tildes counted, so that it
// covers the inside of the page frame (columns 16..64).
constexpr uint8_t LineWidth = 51;

struct Page {
  std::string_view Title;
  std::array<std::string_view, 10> Lines;  // an empty line ends a shorter page
  uint8_t FrameBottom;                     // rows below the window's top row
};

const std::array<Page, 3> Pages = {{
    {" Global ",
     {" ~F1~        Help", " ~F2~        Save DESCRIPT.ION", " ~F6~        Rename file",
      " ~F8 DEL~    Delete file", " ~F9~        About program", " ~F10~       Change drive",
      " ~TAB \x1A~     Edit file description", " ~ALT+F9~    Switch NORMAL/CONDENSED screen",
      " ~ALT+X~     Exit to startup dir", " ~ESC~       Exit to current dir"},
     13},
    {" Editing ",
     {" ~ALT+A~     Insert char from ASCII table", " ~ALT+1~     CURRENT LINE (UPPER)",
      " ~ALT+2~     current line (lower)", " ~ALT+3~     Current Line (Proper)",
      " ~ALT+4~     cURRENT lINE (FlIp)", " ~CTRL+L~    LEFT justified line",
      " ~CTRL+R~    RIGHT justified line", " ~CTRL+E~    CENTER current line",
      " ~CTRL+Y~    DELETE CURRENT line", " ~CTRL+Z~    UNDO changes"},
     13},
    {" Clipboard ",
     {" ~CTRL+X~    Cut description", " ~CTRL+C~    Copy description", " ~CTRL+V~    Paste description",
      " ~CTRL+D~    Clear description", " ~CTRL+Q~    Show clipboard"},
     8},
}};

struct Tab {
  uint8_t Column;
  std::string_view Text;
};
constexpr std::array<Tab, 3> Tabs = {{
    {16, "    ~G~lobal     "},
    {32, "    ~E~diting    "},
    {49, "   ~C~lipboard   "},
}};

void DrawPage(uint8_t top, uint8_t page) {
  const Page& p = Pages[page - 1];
  DrawFrame(15, top + 2, 65, static_cast<uint8_t>(top + p.FrameBottom), RoleAttr(RolePopupFrame),
            FrameSingle);
  // The shorter page leaves nothing of a longer one below its frame.
  if (p.FrameBottom < 13) FillRect(15, top + 9, 65, top + 14, RoleAttr(RolePopupFrame), ' ');
  WriteStr(16, top + 2, RoleAttr(RoleHelpPageTitle), p.Title);
  uint8_t row = top + 3;
  for (std::string_view line : p.Lines) {
    if (line.empty()) break;
    WriteHotkey(16, row++, RoleAttr(RolePopupText), RoleAttr(RoleHelpHotKey), PadRight(line, LineWidth, ' '));
  }
  const Tab& tab = Tabs[page - 1];
  WriteHotkey(tab.Column, top + 16, RoleAttr(RoleHelpActiveTab), RoleAttr(RoleHelpActiveTabHotKey), tab.Text);
}

}  // namespace

namespace {

using PageMove = uint8_t (*)(uint8_t page);
uint8_t Global(uint8_t) { return HelpPageGlobal; }
uint8_t Editing(uint8_t) { return HelpPageEditing; }
uint8_t Clipboard(uint8_t) { return HelpPageClipboard; }
uint8_t PreviousPage(uint8_t page) { return page == HelpPageGlobal ? HelpPageClipboard : page - 1; }
uint8_t NextPage(uint8_t page) { return page == HelpPageClipboard ? HelpPageGlobal : page + 1; }

// The help's keys: a tab's hot letter in either case, and the arrows round
// the tabs. Enter and Esc close the window.
constexpr auto HelpKeys = std::to_array<KeyBinding<PageMove>>({
    {'g', Global},
    {'G', Global},
    {'e', Editing},
    {'E', Editing},
    {'c', Clipboard},
    {'C', Clipboard},
    {KeyLeft, PreviousPage},
    {KeyRight, NextPage},
});

// A click on a tab is its hot letter; one outside the window is Esc.
KeyCode HelpMouseKey(uint8_t top) {
  for (const Tab& tab : Tabs)
    if (ClickedIn(tab.Column, top + 16, tab.Column + static_cast<int>(tab.Text.size()) - 3, top + 16))
      return static_cast<KeyCode>(tab.Text[tab.Text.find('~') + 1]);
  return ClickedOutsideWindow() ? KeyEsc : 0;
}

}  // namespace

void ShowHelp(uint8_t page) {
  if (page < HelpPageGlobal || page > HelpPageClipboard) page = HelpPageGlobal;
  const uint8_t top = static_cast<uint8_t>(ScreenRows() / 2 - 8);
  PopupWindow window(10, top, 60, 18, RoleAttr(RolePopupFrame), RoleAttr(RolePopupTitle), FrameDouble,
                     "Help");
  for (;;) {
    for (const Tab& tab : Tabs)
      WriteHotkey(tab.Column, top + 16, RoleAttr(RolePopupText), RoleAttr(RoleHelpTabHotKey), tab.Text);
    DrawPage(top, page);
    KeyCode key = ReadKey();
    if (key == KeyMouse) key = HelpMouseKey(top);
    if (key == KeyEnter || key == KeyEsc) break;
    if (PageMove move = BoundCommand(HelpKeys, key)) page = move(page);
  }
}

}  // namespace telvo
