// The form dialog: a framed, titled window holding labelled input fields and
// one row of buttons, the row last. Tab and Shift+Tab cycle the focus through
// the controls in the order they were added; the hot key of any control or
// button jumps to it from anywhere in the form; Enter or Esc ends the form,
// which answers with the index of the chosen button.
//
// Creating a form empties the hot-key registry, so while it runs the registry
// holds exactly the keys of its own controls and buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/object_list.h"
#include "screen/keyboard.h"
#include "text/bounded_text.h"
#include "ui/dialogs/button_bar.h"
#include "ui/dialogs/input_field.h"

namespace telvo {

enum ControlKind : uint8_t {
  ControlField = 0,
  ControlButtonRow = 6,
};

class FormControl : public Object {
 public:
  // Registers key (the button row's 0 included).
  FormControl(ControlKind kind, uint8_t column, uint8_t row, std::string_view label, KeyCode key);

  uint8_t Column;
  uint8_t Row;
  std::string Label;  // empty when absent
  KeyCode Key;
  ControlKind Kind;
  std::unique_ptr<InputField> Field;  // for ControlField
  std::unique_ptr<ButtonBar> Bar;     // for ControlButtonRow
};

class FormDialog {
 public:
  // Empties the hot-key registry, sets the dialog colours of scheme and saves
  // the cursor. The window opens at the first RunForm.
  FormDialog(uint8_t column, uint8_t row, uint8_t width, uint8_t height, uint8_t scheme, uint8_t frameStyle,
             std::string_view title);
  FormDialog(const FormDialog&) = delete;
  FormDialog& operator=(const FormDialog&) = delete;
  // Closes the window (when RunForm opened it), destroys the controls and
  // gives the cursor back.
  virtual ~FormDialog();

  // Positions are relative to the dialog's top-left corner. Answers the
  // field, which the form owns.
  InputField& AddInputField(uint8_t labelColumn, uint8_t labelRow, std::string_view label, KeyCode key,
                            uint8_t fieldColumn, uint8_t fieldRow, uint8_t width, uint8_t type,
                            std::string& variable, uint8_t maxLen);
  void AddButtonRow();
  // Has no effect unless the last control added is the button row.
  void AddFormButton(std::string_view label, KeyCode key, uint8_t column, uint8_t row, ButtonKind kind);
  // Runs the form with the focus first on control start (1-based); answers the
  // 1-based index of the chosen button.
  uint16_t RunForm(int start);

  uint8_t Column;
  uint8_t Row;
  uint8_t Width;
  uint8_t Height;
  uint8_t FrameStyle;
  Text Title;
  ObjectList<FormControl> Controls;
  bool NeedsFrame = true;

 private:
  ButtonBar* LastButtonRow() const;
  void DrawForm();
  int HotkeyTarget(KeyCode hot);
  uint16_t AnswerForField(KeyCode k);
};

}  // namespace telvo
