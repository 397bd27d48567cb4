// Kept apart from the message boxes' own header, whose answer names the
// store's hooks also use.
#include "app/store_messages.h"

#include "store/store_hooks.h"

namespace telvo {

void InstallStoreMessages() {
  StoreHooks.AskYesNoCancel = [](std::string_view question) {
    return static_cast<int>(AskInRedBox(question));
  };
  StoreHooks.Inform = [](std::string_view message, bool red) { TellInBox(message, red); };
  StoreHooks.ResetFilePanel = [](int count, int current) { ResetFilePanel(count, current); };
}

}  // namespace telvo
