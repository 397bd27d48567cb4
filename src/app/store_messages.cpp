/*
 * Routes the description store's notices to message boxes and its directory reloads to the running
 * file panel.
 */
#include "app/store_messages.h"

#include <cstdint>

#include "app/file_panel.h"
#include "screen/video.h"
#include "state/app_state.h"
#include "state/store_hooks.h"
#include "ui/dialogs/message_box.h"

namespace telvo {

void ResetFilePanel(int count, int current) {
  FilePanel* running = RunningFilePanel();
  // Without a running panel a reload changes nothing here.
  if (!running) return;
  FilePanel& panel = *running;
  panel.SetRowsAndCount(static_cast<uint8_t>(ScreenRows() - 10), static_cast<int16_t>(count));
  panel.Current = static_cast<int16_t>(current);
  // Drawn last, once count and cursor are both set.
  panel.Refresh();
}

void InstallStoreMessages() {
  StoreHooks.Inform = [](std::string_view message, bool red) { InfoBox(message, red); };
  StoreHooks.DirectoryReloaded = ResetFilePanel;
}

}  // namespace telvo
