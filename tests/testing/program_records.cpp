#include "testing/program_records.h"

#include "errors/run_time_error.h"
#include "screen/keyboard.h"
#include "screen/text/code_page.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "store/app_state.h"
#include "store/store_hooks.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/hotkeys.h"
#include "ui/dialogs/message_box.h"

namespace telvo::testing {

void ResetProgramRecords() {
  AppState = AppStateRecord{};
  StoreHooks = StoreHooksRecord{};
  VideoState = VideoStateRecord{};
  CursorStack = CursorStackRecord{};
  WindowStack = WindowStackRecord{};
  WindowSettings = WindowSettingsRecord{};
  HotkeyRegistry = HotkeyRegistryRecord{};
  DialogColors = DialogColorsRecord{};
  MessageBoxSettings = MessageBoxSettingsRecord{};
  Termination() = TerminationState{};
  SelectCodePage(DefaultCodePage);
  ResetLastText();
}

}  // namespace telvo::testing
