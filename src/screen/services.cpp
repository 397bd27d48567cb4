#include "screen/services.h"

namespace telvo {
namespace {

struct InstalledServices {
  DisplayServices* Display = nullptr;
  KeyboardServices* Keyboard = nullptr;
};

// The keyboard while none is installed (before the terminal is taken, after
// it is given back): no key can come, so every read answers Esc at once,
// which closes whatever window asked instead of waiting for ever.
class NoKeyboard final : public KeyboardServices {
 public:
  KeyEvent WaitKey() override { return KeyEvent{0x1B, 0x01}; }
  bool KeyWaiting() override { return true; }
  uint8_t ShiftFlags() const override { return 0; }
  void FlushTypeAhead() override {}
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
  static NoKeyboard fallback;
  return Installed().Keyboard ? *Installed().Keyboard : fallback;
}

void InstallServices(DisplayServices* display, KeyboardServices* keyboard) {
  Installed().Display = display;
  Installed().Keyboard = keyboard;
}

}  // namespace telvo
