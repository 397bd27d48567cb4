#include "app/program.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/closing_image.h"
#include "app/file_panel.h"
#include "app/main_screen.h"
#include "app/store_messages.h"
#include "dos/dos_services.h"
#include "errors/error_report.h"
#include "screen/colour_roles.h"
#include "screen/colours.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "state/app_state.h"
#include "state/current_directory.h"
#include "state/store_hooks.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/message_box.h"

namespace telvo {
namespace {

void ShowClosingImage() {
  const uint8_t r = ScreenRows();
  RestoreRect(1, static_cast<uint8_t>(r / 2 - 11), 80, static_cast<uint8_t>(r / 2 + 13),
              std::span<const uint8_t>(ClosingImage).subspan(ClosingImageHeaderBytes));
}

// The store's messages while it is held, to be shown later (the first scan
// runs before the main screen exists, and a message must stand over it).
class HeldMessages {
 public:
  HeldMessages() : inform_(std::move(StoreHooks.Inform)) {
    StoreHooks.Inform = [this](std::string_view message, bool red) { held_.emplace_back(message, red); };
  }
  ~HeldMessages() { StoreHooks.Inform = std::move(inform_); }
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  void Show() {
    StoreHooks.Inform = inform_;
    if (StoreHooks.Inform)
      for (const auto& [message, red] : held_) StoreHooks.Inform(message, red);
    held_.clear();
  }

 private:
  std::function<void(std::string_view, bool)> inform_;
  std::vector<std::pair<std::string, bool>> held_;
};

}  // namespace

void StartUp() {
  AppState.StartDir = GetCurrentDir();
  AppState.CurrentPath = ExpandPath(AppState.StartDir);
  HeldMessages messages;
  ScanDirectory(AppState.CurrentPath);
  AppState.LastAsciiChar = 120;
  AppState.AsciiListPage = 1;
  AppState.InsertMode = true;
  AppState.IsNormalScreen = true;
  AppState.Clipboard.clear();
  SetCursorType(CursorHidden);
  DrawMainScreen();
  messages.Show();
}

void RunFilePanel() {
  const uint8_t r = ScreenRows();
  // The list fills the frame above the information panel; the search text
  // goes on the dividing line, the scroll indicator over the right frame.
  auto panel =
      std::make_unique<FilePanel>(PickListLayout{.X = 2,
                                                 .Y = 3,
                                                 .Width = 78,
                                                 .Rows = static_cast<uint8_t>(r - 10),
                                                 .Count = static_cast<int16_t>(AppState.EntryList->Count()),
                                                 .Taggable = false,
                                                 .SearchOn = true,
                                                 .SearchX = 3,
                                                 .SearchY = static_cast<uint8_t>(r - 7),
                                                 .SearchFill = static_cast<char>(0xC4),
                                                 .ShowScroll = true,
                                                 .ScrollX = 80,
                                                 .ScrollTop = 3,
                                                 .ScrollBottom = static_cast<uint8_t>(r - 8),
                                                 .ColourSet = 0});
  RunningPanelScope running(*panel);
  panel->Colours[PickScroll] = RoleAttr(RolePanelScroll);
  panel->Run();
}

void ShutDown() {
  ClearScreen(RoleAttr(RolePlain));
  if (!AppState.IsNormalScreen) NormalScreen();
  SetCursorType(CursorHidden);
  SetPaletteRegisters(StandardPalette);
  SetBlink(1);
  ShowClosingImage();
  GotoXY(1, static_cast<uint8_t>(ScreenRows() - 2));
  SetCursorType(CursorNormal);
}

int RunProgram() {
  // Set-up of the libraries, in the order their records depend on. The
  // terminal platform around this has already given the error report its
  // way of resetting the screen; a run-time error from here on unwinds to it.
  ScreenInit();
  InitDialogToolkit();
  InitMessageBoxSettings();
  InstallErrorReport();
  InstallStoreMessages();
  StartUp();
  RunFilePanel();
  ShutDown();
  return 0;
}

}  // namespace telvo
