// The services TELVO runs on. Tests install an in-memory display and a
// scripted keyboard; the program installs the terminal. Both stay owned by
// whoever installed them; until something is installed, a default in-memory
// VGA display and a keyboard that answers Esc to every read serve.
#pragma once

#include "screen/display_services.h"
#include "screen/keyboard_services.h"

namespace telvo {

DisplayServices& Display();
KeyboardServices& Keyboard();
void InstallServices(DisplayServices* display, KeyboardServices* keyboard);

}  // namespace telvo
