#include "ui/dialogs/input_field.h"

#include <algorithm>
#include <array>

#include "screen/key_bindings.h"
#include "screen/text/text_helpers.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/hotkeys.h"

namespace telvo {
namespace {

bool Refused(uint8_t type, uint8_t c) {
  return type == FieldFileName && FileNameRefused.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

InputField::InputField(uint8_t column, uint8_t row, uint8_t width, uint8_t type, std::string& variable,
                       uint8_t maxLen)
    : Column(static_cast<uint8_t>(column + 2)),
      Row(row),
      Width(width),
      Type(type),
      Variable(variable),
      MaxLen(maxLen) {
  if (Type == FieldFileName) Variable = RemoveChar(Variable, ' ').substr(0, MaxLen);
  LoadText();
}

void InputField::LoadText() { Text = std::string_view(Variable).substr(0, Width); }

void InputField::Store() { Variable = Text.str().substr(0, MaxLen); }

void InputField::NormalizeFieldText() {
  // The case rule of each field type, by FieldType; -1: the text is kept as typed.
  constexpr std::array<int8_t, 7> CaseRule{-1,         CaseLower, CaseUpper, CaseCapitalize,
                                           CaseProper, CaseUpper, -1};
  const int mode = Type < CaseRule.size() ? CaseRule[Type] : -1;
  if (mode < 0) return;
  Text = ChangeCaseHigh(static_cast<uint8_t>(mode), ChangeCase(static_cast<uint8_t>(mode), Text.str()));
}

void InputField::DrawField(uint8_t attr) {
  NormalizeFieldText();
  const std::size_t len = Text.size();
  const std::string shown = Type == FieldPassword ? RepeatChar(static_cast<uint8_t>(len), '*') : Text.str();
  const uint8_t frame = DialogColors.FieldAttr;
  WriteStr(static_cast<uint8_t>(Column - 2), Row, frame, "[ ");
  WriteStr(Column, Row, attr, shown);
  const int blanks = std::max<int>(Width - static_cast<int>(len) + 1, 0);
  WriteStr(static_cast<uint8_t>(Column + len), Row, frame,
           RepeatChar(static_cast<uint8_t>(blanks), ' ') + "]");
}

void InputField::CursorLeft() {
  if (cursor_ > 0) --cursor_;
}
void InputField::CursorRight() {
  if (cursor_ < working_.size()) ++cursor_;
}
void InputField::CursorHome() { cursor_ = 0; }
void InputField::CursorEnd() { cursor_ = working_.size(); }
void InputField::DeleteLeft() {
  if (cursor_ > 0) working_.erase(--cursor_, 1);
}
void InputField::DeleteAll() {
  working_.clear();
  cursor_ = 0;
}
void InputField::DeleteRight() {
  if (cursor_ < working_.size()) working_.erase(cursor_, 1);
}
void InputField::ToggleInsert() {
  insert_ = !insert_;
  SetCursorType(insert_ ? CursorNormal : CursorFullBlock);
}
// Back to the variable's value, as when the field took the focus.
void InputField::Undo() {
  LoadText();
  working_ = Text.str();
  cursor_ = working_.size();
}

// A typed character goes in at the cursor (over the one there in overstrike),
// unless the field is full or its type refuses it.
void InputField::TypeChar(uint8_t c) {
  if (Refused(Type, c)) return;
  if (insert_ || cursor_ == working_.size()) {
    if (working_.size() < Width) working_.insert(cursor_++, 1, static_cast<char>(c));
  } else {
    working_[cursor_++] = static_cast<char>(c);
  }
}

// The field's keys while it has the focus; typed characters go into the text.
const std::array<KeyBinding<void (InputField::*)()>, 9> InputField::Bindings{{
    {KeyLeft, &InputField::CursorLeft},
    {KeyRight, &InputField::CursorRight},
    {KeyHome, &InputField::CursorHome},
    {KeyEnd, &InputField::CursorEnd},
    {KeyBackspace, &InputField::DeleteLeft},
    {KeyCtrlBackspace, &InputField::DeleteAll},
    {KeyDelete, &InputField::DeleteRight},
    {KeyInsert, &InputField::ToggleInsert},
    {KeyCtrlZ, &InputField::Undo},
}};

void InputField::EditField() {
  LoadText();
  NormalizeFieldText();
  working_ = Text.str();
  cursor_ = working_.size();
  insert_ = true;
  SetCursorType(CursorNormal);
  ShowEdit();
  for (;;) {
    KeyCode k = ReadKey();
    // Another control's hot key ends the edit as Enter does; the form takes it.
    HotkeyRegistry.ForeignHotkey = IsRegisteredHotkey(k);
    if (HotkeyRegistry.ForeignHotkey) k = KeyEnter;
    if (auto command = BoundCommand(Bindings, k)) {
      (this->*command)();
    } else if (k >= 0x20 && k <= 0xFF) {
      TypeChar(static_cast<uint8_t>(k));
    }
    Text = working_;
    NormalizeFieldText();
    working_ = Text.str();
    ShowEdit();
    if (EndsEdit(k)) return EndEdit(k);
  }
}

void InputField::ShowEdit() {
  GotoXY(static_cast<uint8_t>(Column + cursor_), Row);
  DrawField(DialogColors.FieldEditAttr);
}

// Enter and Esc end the edit; Tab and Shift+Tab too where they leave the field.
bool InputField::EndsEdit(KeyCode k) const {
  if (k == KeyTab || k == KeyShiftTab) return TabLeaves;
  return k == KeyEnter || k == KeyEsc;
}

// Esc drops the working copy; the other ends store it into the variable.
void InputField::EndEdit(KeyCode k) {
  LastKey = k;
  if (k == KeyEsc)
    LoadText();
  else
    Store();
  DrawField(DialogColors.FieldAttr);
}

}  // namespace telvo
