#include "ui/dialogs/input_field.h"

#include <algorithm>
#include <array>

#include "screen/key_bindings.h"
#include "screen/text/text_helpers.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "ui/dialogs/button_bar.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/hotkeys.h"

namespace telvo {
namespace {

bool Refused(uint8_t type, uint8_t c) {
  return type == FieldFileName && FileNameRefused.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

FieldText::FieldText(std::string shown, std::vector<std::string> bytes)
    : shown_(std::move(shown)), bytes_(std::move(bytes)) {
  if (bytes_.size() == shown_.size()) return;
  bytes_.clear();
  for (char c : shown_) bytes_.emplace_back(1, c);
}

std::size_t FieldText::ByteCount() const {
  std::size_t n = 0;
  for (const std::string& b : bytes_) n += b.size();
  return n;
}

void FieldText::Erase(std::size_t at) {
  shown_.erase(at, 1);
  bytes_.erase(bytes_.begin() + static_cast<std::ptrdiff_t>(at));
}

void FieldText::Clear() {
  shown_.clear();
  bytes_.clear();
}

void FieldText::Insert(std::size_t at, char shown, std::string bytes) {
  shown_.insert(at, 1, shown);
  bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(at), std::move(bytes));
}

void FieldText::Replace(std::size_t at, char shown, std::string bytes) {
  shown_[at] = shown;
  bytes_[at] = std::move(bytes);
}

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

void InputField::LoadText() {
  bytes_.clear();
  if (!Codec) {
    Text = std::string_view(Variable).substr(0, Width);
    return;
  }
  std::string shown;
  for (FieldChar& c : Codec->Split(Variable)) {
    if (shown.size() == Text.MaxLength) break;
    shown += c.Shown;
    bytes_.push_back(std::move(c.Bytes));
  }
  Text = shown;
}

void InputField::Store() {
  if (!Codec) {
    Variable = Text.str().substr(0, MaxLen);
    return;
  }
  Variable.clear();
  for (const std::string& b : bytes_) Variable += b;
}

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
  scroll_ = std::min(scroll_, Text.size());
  const std::string visible = Text.str().substr(scroll_, Width);
  const std::size_t len = visible.size();
  const std::string shown = Type == FieldPassword ? RepeatChar(static_cast<uint8_t>(len), '*') : visible;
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
  if (cursor_ > 0) working_.Erase(--cursor_);
}
void InputField::DeleteAll() {
  working_.Clear();
  cursor_ = 0;
}
void InputField::DeleteRight() {
  if (cursor_ < working_.size()) working_.Erase(cursor_);
}
void InputField::ToggleInsert() {
  insert_ = !insert_;
  SetCursorType(insert_ ? CursorNormal : CursorFullBlock);
}
// Back to the variable's value, as when the field took the focus.
void InputField::Undo() {
  LoadText();
  working_ = FieldText(Text.str(), bytes_);
  cursor_ = working_.size();
}

// A typed character goes in at the cursor (over the one there in overstrike),
// unless the field is full or its type refuses it. With a codec the field is
// full when the character's bytes would pass its maximum.
void InputField::TypeChar(uint8_t c) {
  if (Refused(Type, c)) return;
  std::string bytes = Codec ? Codec->Bytes(c) : std::string(1, static_cast<char>(c));
  const bool adds = insert_ || cursor_ == working_.size();
  if (adds) {
    const bool fits = Codec
                          ? working_.ByteCount() + bytes.size() <= MaxLen && working_.size() < Text.MaxLength
                          : working_.size() < Width;
    if (fits) working_.Insert(cursor_++, static_cast<char>(c), std::move(bytes));
    return;
  }
  if (Codec && working_.ByteCount() - working_.Bytes()[cursor_].size() + bytes.size() > MaxLen) return;
  working_.Replace(cursor_++, static_cast<char>(c), std::move(bytes));
}

void InputField::ScrollToCursor() {
  if (cursor_ < scroll_) scroll_ = cursor_;
  if (cursor_ > scroll_ + Width) scroll_ = cursor_ - Width;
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
  working_ = FieldText(Text.str(), bytes_);
  cursor_ = working_.size();
  insert_ = true;
  SetCursorType(CursorNormal);
  ShowEdit();
  for (;;) {
    KeyCode k = ReadKey();
    // A click outside the form is Esc, one on a button of the form that
    // button's hot key; other mouse events do nothing here.
    if (k == KeyMouse) k = ClickedOutsideWindow() ? KeyEsc : ClickedButtonKey();
    // Another control's hot key ends the edit as Enter does; the form takes it.
    HotkeyRegistry.ForeignHotkey = IsRegisteredHotkey(k);
    if (HotkeyRegistry.ForeignHotkey) k = KeyEnter;
    if (auto command = BoundCommand(Bindings, k)) {
      (this->*command)();
    } else if (k >= 0x20 && k <= 0xFF) {
      TypeChar(static_cast<uint8_t>(k));
    }
    Text = working_.Shown();
    if (Codec) {
      bytes_ = working_.Bytes();
    } else {
      NormalizeFieldText();
      working_ = FieldText(Text.str(), {});
    }
    ShowEdit();
    if (EndsEdit(k)) return EndEdit(k);
  }
}

void InputField::ShowEdit() {
  ScrollToCursor();
  GotoXY(static_cast<uint8_t>(Column + cursor_ - scroll_), Row);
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
