/*
 * Assigns freshly built values to the program's records, so a field added to one of them is reset
 * without a change here. The code page, drive table and memory probe are reset through functions
 * instead.
 */
#include "testing/program_records.h"

#include "dos/dos_services.h"
#include "errors/error_report.h"
#include "errors/run_time_error.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "state/app_state.h"
#include "state/store_hooks.h"
#include "text/code_page.h"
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
  KeyDetails = KeyDetailsRecord{};
  Termination() = TerminationState{};
  ErrorReportSettings() = ErrorReportRecord{};
  SelectCodePage(DefaultCodePage);
  // Reads TELVO_DRIVES as it is now; a fixture that sets the variable later must reload the table
  // itself.
  ReloadDriveTable();
  SetFreeMemoryProbe(nullptr);
}

}  // namespace telvo::testing
