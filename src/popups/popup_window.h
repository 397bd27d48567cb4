// A pop-up's framed window with the cursor hidden while it is open. The
// window and the cursor go back however the pop-up is left.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/video.h"
#include "screen/windows.h"

namespace telvo {

class PopupWindow {
 public:
  // As OpenTitledWindow.
  PopupWindow(uint8_t x, uint8_t y, uint8_t w, uint8_t h, uint8_t attr, uint8_t hotAttr, uint8_t style,
              std::string_view title) {
    PushCursor();
    SetCursorType(CursorHidden);
    OpenTitledWindow(x, y, w, h, attr, hotAttr, style, title);
  }
  ~PopupWindow() {
    CloseWindow();
    PopCursor();
  }
  PopupWindow(const PopupWindow&) = delete;
  PopupWindow& operator=(const PopupWindow&) = delete;
};

}  // namespace telvo
