// Push buttons and the button bar with its modal key loop.
//
// A button's face is a hot-key text that begins and ends with a blank and
// holds one hot letter between tildes ("    ~O~K    "), so it takes its
// length minus 2 cells; its shadow takes the cell right of the face and the
// row below, shifted one column right. Buttons are numbered from 1 in the
// order they were added. A bar is standalone (message boxes, the about box)
// or the button row of a form, where Tab, Shift+Tab and the hot keys of the
// form's other controls hand the focus back to the form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/object_list.h"
#include "screen/key_bindings.h"
#include "screen/keyboard.h"

namespace telvo {

enum ButtonKind : uint8_t {
  ButtonDefault = 0,  // starts selected; Enter in a form's field presses it
  ButtonNormal = 1,
  ButtonCancel = 2,  // the button Esc chooses
};

class Button : public Object {
 public:
  Button(std::string_view label, KeyCode key, uint8_t column, uint8_t row, ButtonKind kind);

  std::string Label;  // the face; empty when absent
  KeyCode Key;
  bool Enabled = true;
  uint8_t Column;
  uint8_t Row;
  ButtonKind Kind;
};

// The hot key of the enabled button, of any bar that exists, that the last
// mouse event clicked; 0 for none. An input field of a form hands it on as
// it hands on any other control's hot key, so the form presses the button.
KeyCode ClickedButtonKey();

class ButtonBar : public ObjectList<Button> {
 public:
  // A standalone bar (inForm false) starts with nothing selected; a form's
  // row starts on its first button. The form sets TabLeaves itself.
  explicit ButtonBar(bool inForm = false);
  ~ButtonBar() override;
  ButtonBar(const ButtonBar&) = delete;
  ButtonBar& operator=(const ButtonBar&) = delete;

  // After the six operations of the list, in their slot order.
  virtual void DrawButton(int i);
  // The modal loop; afterwards Selected is the chosen button and LastKey the
  // key that ended it (Enter, Esc, Tab or Shift+Tab).
  virtual void Run();

  // Creates the button at its absolute screen position and registers its key.
  void AddButton(std::string_view label, KeyCode key, uint8_t column, uint8_t row, ButtonKind kind);
  void DrawButtons(bool showSelection);
  // 1-based index of the enabled button that answers to key, 0 if none.
  int FindButtonByKey(KeyCode key) const;
  // The face moves one column right over its shadow and back, 100 ms each way.
  void AnimatePress();
  Button& ButtonAt(int i) const { return At(i - 1); }
  // The enabled button the last mouse event clicked, 0 for none.
  int ClickedButton() const;
  // What Esc chooses: the 1-based index of the first Cancel button, else of
  // the last button (0 in an empty bar).
  int EscapeIndex() const;

  uint8_t Selected = 0;
  KeyCode LastKey = 0;
  uint8_t HotMatch = 0;
  bool InForm = false;
  bool TabLeaves = false;
  bool PressAtOnce = false;
  uint16_t DefaultIndex = 0;

 private:
  static const std::array<KeyBinding<void (ButtonBar::*)()>, 8> Bindings;

  KeyCode NextKey();
  KeyCode Translate(KeyCode k);
  bool HandleKey(KeyCode key);
  KeyCode PressSelected();
  void StepSelection(int step);
  void SelectPrevious();
  void SelectNext();
  void SelectFirst();
  void SelectLast();
};

}  // namespace telvo
