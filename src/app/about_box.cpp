// The about box: TELVO's logo, version, credit and where to reach the
// project, with one OK button.
#include <array>
#include <string_view>

#include "app/panel_windows.h"
#include "popups/popup_window.h"
#include "screen/colour_roles.h"
#include "screen/keyboard.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "ui/dialogs/button_bar.h"
#include "ui/dialogs/dialog_colors.h"

namespace telvo {
namespace {

// TELVO in single and double box-drawing characters, 16 columns a line.
constexpr std::array<std::string_view, 4> Logo = {
    "\xCD\xCB\xCD \xC9\xCD \xBA  \xD2 \xD2 \xC9\xBB",
    " \xBA  \xCC\xCD \xBA  \xBA \xBA \xBA\xBA",
    " \xBA  \xBA  \xBA  \xD3\xD2\xBD \xBA\xBA",
    " \xD0  \xC8\xCD \xC8\xCD  \xD0  \xC8\xBC",
};

// TELVO has no mail address of its own: questions and reports go where its
// source and its README are.
struct Line {
  uint8_t Row;  // below the window's top row
  uint8_t Attr;
  std::string_view Text;
};
constexpr std::array<Line, 8> Lines = {{
    {5, RoleAttr(RoleAboutVersion), "Version 3.1"},
    {6, RoleAttr(RoleAboutVersion), "A description editor for DESCRIPT.ION files"},
    {8, RoleAttr(RolePopupText), "If you have bug-reports, suggestion or comments"},
    {9, RoleAttr(RolePopupText), "please write to me. I`ll be happy to answer you"},
    {11, RoleAttr(RolePopupText), " Contact me here: "},
    {13, RoleAttr(RoleAboutContact), " Email: none - please open an issue in the repository "},
    {14, RoleAttr(RoleAboutContact), " Email: none - README.md says what a report needs "},
    {15, RoleAttr(RoleAboutContact), " URL: README.md, in TELVO's source repository "},
}};

}  // namespace

void ShowAbout() {
  const uint8_t top = static_cast<uint8_t>(ScreenRows() / 2 - 9);
  PopupWindow window(11, top, 60, 20, RoleAttr(RolePopupFrame), RoleAttr(RolePopupTitle), FrameDouble,
                     "About");
  for (std::size_t k = 0; k < Logo.size(); ++k)
    WriteCentered(12, 70, static_cast<uint8_t>(top + 1 + k), RoleAttr(RoleAboutLogo), Logo[k]);
  for (const Line& line : Lines)
    WriteCentered(12, 70, static_cast<uint8_t>(top + line.Row), line.Attr, line.Text);
  SetDialogColors(SchemeMagenta);
  ButtonBar bar;
  bar.AddButton("    ~O~K    ", KeyAltO, 36, static_cast<uint8_t>(top + 18), ButtonDefault);
  bar.Run();
}

}  // namespace telvo
