#include "ui/dialogs/form_dialog.h"

#include <algorithm>
#include <array>

#include "screen/key_bindings.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/hotkeys.h"

namespace telvo {

FormControl::FormControl(ControlKind kind, uint8_t column, uint8_t row, std::string_view label, KeyCode key)
    : Column(column), Row(row), Label(label), Key(key), Kind(kind) {
  RegisterHotkey(key);
}

FormDialog::FormDialog(uint8_t column, uint8_t row, uint8_t width, uint8_t height, uint8_t scheme,
                       uint8_t frameStyle, std::string_view title)
    : Column(column),
      Row(row),
      Width(width),
      Height(height),
      FrameStyle(frameStyle),
      Title(title),
      Controls(1, 1) {
  HotkeyRegistry.ForeignHotkey = false;
  ClearHotkeys();
  SetDialogColors(scheme);
  PushCursor();
}

FormDialog::~FormDialog() {
  // A form that never ran has no window; closing one would take away the
  // window of whoever opened this form.
  if (!NeedsFrame) CloseWindow();
  Controls.FreeAll();
  PopCursor();
}

InputField& FormDialog::AddInputField(uint8_t labelColumn, uint8_t labelRow, std::string_view label,
                                      KeyCode key, uint8_t fieldColumn, uint8_t fieldRow, uint8_t width,
                                      uint8_t type, std::string& variable, uint8_t maxLen) {
  auto control = std::make_unique<FormControl>(ControlField, static_cast<uint8_t>(Column + labelColumn),
                                               static_cast<uint8_t>(Row + labelRow), label, key);
  control->Field =
      std::make_unique<InputField>(static_cast<uint8_t>(Column + fieldColumn),
                                   static_cast<uint8_t>(Row + fieldRow), width, type, variable, maxLen);
  control->Field->TabLeaves = true;
  InputField& field = *control->Field;
  Controls.Insert(std::move(control));
  return field;
}

void FormDialog::AddButtonRow() {
  auto control = std::make_unique<FormControl>(ControlButtonRow, 0, 0, "", 0);
  control->Bar = std::make_unique<ButtonBar>(true);
  control->Bar->TabLeaves = true;
  Controls.Insert(std::move(control));
}

ButtonBar* FormDialog::LastButtonRow() const {
  if (Controls.Count() == 0) return nullptr;
  FormControl& last = Controls.At(Controls.Count() - 1);
  return last.Kind == ControlButtonRow ? last.Bar.get() : nullptr;
}

void FormDialog::AddFormButton(std::string_view label, KeyCode key, uint8_t column, uint8_t row,
                               ButtonKind kind) {
  if (ButtonBar* bar = LastButtonRow())
    bar->AddButton(label, key, static_cast<uint8_t>(Column + column), static_cast<uint8_t>(Row + row), kind);
}

namespace {

// The form's own keys, between its controls: each moves the focus.
using FocusMove = int (*)(int current, int count);
int NextControl(int current, int count) { return current + 1 < count ? current + 1 : 0; }
int PreviousControl(int current, int count) { return current > 0 ? current - 1 : count - 1; }
constexpr auto FocusKeys = std::to_array<KeyBinding<FocusMove>>({
    {KeyTab, NextControl},
    {KeyShiftTab, PreviousControl},
});

bool EndsForm(KeyCode k) { return k == KeyEnter || k == KeyEsc; }

// Runs one control until it gives the focus back; a button row's choice goes
// to result. Returns the key that ended the control.
KeyCode RunControl(FormControl& c, uint16_t& result) {
  if (c.Field) {
    c.Field->EditField();
    return c.Field->LastKey;
  }
  if (c.Bar) {
    c.Bar->Run();
    result = c.Bar->Selected;
    return c.Bar->LastKey;
  }
  return 0;
}

}  // namespace

void FormDialog::DrawForm() {
  const DialogColorsRecord& colours = DialogColors;
  if (NeedsFrame) {
    OpenTitledWindow(Column, Row, Width, Height, colours.FrameAttr, colours.TitleAttr, FrameStyle, Title);
    NeedsFrame = false;
  }
  const int n = Controls.Count();
  for (int i = 0; i < n; ++i) {
    FormControl& c = Controls.At(i);
    if (!c.Label.empty()) WriteHotkey(c.Column, c.Row, colours.LabelAttr, colours.TextAttr, c.Label);
  }
  for (int i = 0; i < n; ++i) {
    FormControl& c = Controls.At(i);
    if (c.Field) c.Field->DrawField(colours.FieldAttr);
    if (c.Bar) c.Bar->DrawButtons(false);
  }
}

// The control that answers to a hot key pressed in another one: the control
// of that key, else the row holding a button of it (which is then selected,
// to be pressed at once). -1 when none answers.
int FormDialog::HotkeyTarget(KeyCode hot) {
  const int n = Controls.Count();
  for (int i = 0; i < n; ++i)
    if (Controls.At(i).Key == hot) return i;
  for (int i = 0; i < n; ++i) {
    ButtonBar* bar = Controls.At(i).Bar.get();
    if (!bar) continue;
    if (int b = bar->FindButtonByKey(hot); b != 0) {
      bar->Selected = static_cast<uint8_t>(b);
      bar->PressAtOnce = true;
      return i;
    }
  }
  return -1;
}

uint16_t FormDialog::RunForm(int start) {
  DrawForm();
  const int n = Controls.Count();
  if (n == 0) return 0;
  int current = std::clamp(start, 1, n) - 1;
  uint16_t result = 0;
  KeyCode k = 0;
  do {
    k = RunControl(Controls.At(current), result);
    if (HotkeyRegistry.ForeignHotkey) {
      if (const int found = HotkeyTarget(HotkeyRegistry.LastHotkey); found >= 0) current = found;
      k = 0;
      HotkeyRegistry.ForeignHotkey = false;
    }
    if (FocusMove move = BoundCommand(FocusKeys, k)) current = move(current, n);
  } while (!EndsForm(k));
  return current == n - 1 ? result : AnswerForField(k);
}

// The form ended in a field: Esc answers what Esc on the row would, Enter
// presses the row's selected button.
uint16_t FormDialog::AnswerForField(KeyCode k) {
  ButtonBar* row = LastButtonRow();
  if (!row) return 0;
  if (k == KeyEsc) return static_cast<uint16_t>(row->EscapeIndex());
  const uint16_t result = row->Selected;
  row->PressAtOnce = true;
  row->Run();
  return result;
}

}  // namespace telvo
