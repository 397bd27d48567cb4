#include "screen/services.h"

namespace telvo {
namespace {

struct InstalledServices {
  DisplayServices* Display = nullptr;
  KeyboardServices* Keyboard = nullptr;
};

InstalledServices& Installed() {
  static InstalledServices services;
  return services;
}

}  // namespace

DisplayServices& Display() {
  static DisplayServices fallback;
  return Installed().Display ? *Installed().Display : fallback;
}

KeyboardServices& Keyboard() {
  static ScriptedKeyboard fallback;
  return Installed().Keyboard ? *Installed().Keyboard : fallback;
}

void InstallServices(DisplayServices* display, KeyboardServices* keyboard) {
  Installed().Display = display;
  Installed().Keyboard = keyboard;
}

}  // namespace telvo
