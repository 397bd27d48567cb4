#include "ui/dialogs/input_field.h"

#include <algorithm>
#include <array>
#include <vector>

#include "screen/key_bindings.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/code_page.h"
#include "text/text_helpers.h"
#include "text/unicode.h"
#include "ui/dialogs/button_bar.h"
#include "ui/dialogs/dialog_colors.h"
#include "ui/dialogs/hotkeys.h"

namespace telvo {
namespace {

// The most bytes a field's text holds.
constexpr std::size_t MaxTextBytes = 255;

bool Refused(uint8_t type, const std::string& typed) {
  return type == FieldFileName && typed.size() == 1 &&
         FileNameRefused.find(typed[0]) != std::string_view::npos;
}

// Where each character of text starts, and last the text's end.
std::vector<std::size_t> Starts(std::string_view text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t at = 0; at < text.size();) starts.push_back(at += GraphemeLength(text.substr(at)));
  return starts;
}

// The number of characters before the first character boundary at or after byte.
std::size_t CharIndexAt(std::string_view text, std::size_t byte) {
  const std::vector<std::size_t> starts = Starts(text);
  return static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), byte) - starts.begin());
}

// The longest start of text made of whole characters within maxBytes and,
// unless columns is negative, within columns.
std::string_view WholePrefix(std::string_view text, std::size_t maxBytes, int columns) {
  if (columns >= 0) text = text.substr(0, PrefixFitting(text, columns));
  std::size_t end = 0;
  for (std::size_t at : Starts(text))
    if (at <= maxBytes) end = at;
  return text.substr(0, end);
}

// The text a key types: a printable ASCII character as itself, a typed
// character's text, and for a code-page byte (the ASCII table gives them)
// the character the screen shows for it; "" for a key that types nothing.
std::string TypedText(KeyCode k) {
  if (k >= 0x20 && k < 0x7F) return std::string(1, static_cast<char>(k));
  if (k == KeyText) return LastText();
  if (k >= 0x7F && k <= 0xFF) return GlyphsToUtf8(std::string(1, static_cast<char>(k)));
  return "";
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
  if (Type == FieldFileName) {
    std::string name = Variable;
    std::erase(name, ' ');
    Variable = WholePrefix(name, MaxLen, -1);
  }
  LoadText();
}

void InputField::LoadText() {
  Text = WholePrefix(Variable, MaxTextBytes, Scrolls ? -1 : Width);
  cursor_ = std::min(cursor_, Starts(Text).size() - 1);
}

void InputField::Store() { Variable = WholePrefix(Text, MaxLen, -1); }

// Whether the field can hold text: its bytes, and unless it scrolls its columns.
bool InputField::Holds(const std::string& text) const {
  if (text.size() > MaxTextBytes) return false;
  return Scrolls ? text.size() <= MaxLen : TextColumns(text) <= Width;
}

void InputField::NormalizeFieldText() {
  // The case rule of each field type, by FieldType; -1: the text is kept as typed.
  constexpr std::array<int8_t, 7> CaseRule{-1,         CaseLower, CaseUpper, CaseCapitalize,
                                           CaseProper, CaseUpper, -1};
  const int mode = Type < CaseRule.size() ? CaseRule[Type] : -1;
  if (mode < 0) return;
  // A letter's other case may take more bytes; the text stays within its room.
  Text = WholePrefix(ChangeTextCase(static_cast<uint8_t>(mode), Text), MaxTextBytes, -1);
}

void InputField::DrawField(uint8_t attr) {
  NormalizeFieldText();
  const std::vector<std::size_t> starts = Starts(Text);
  const std::size_t chars = starts.size() - 1;
  scroll_ = std::min(scroll_, chars);
  const std::string shown =
      Type == FieldPassword ? std::string(chars - scroll_, '*') : Text.substr(starts[scroll_]);
  const uint8_t frame = DialogColors.FieldAttr;
  WriteStr(static_cast<uint8_t>(Column - 2), Row, frame, "[ ");
  const int used = WriteText(Column, Row, attr, shown, Width);
  WriteStr(static_cast<uint8_t>(Column + used), Row, frame,
           RepeatChar(static_cast<uint8_t>(Width - used + 1), ' ') + "]");
}

void InputField::CursorLeft() {
  if (cursor_ > 0) --cursor_;
}
void InputField::CursorRight() {
  if (cursor_ + 1 < Starts(Text).size()) ++cursor_;
}
void InputField::CursorHome() { cursor_ = 0; }
void InputField::CursorEnd() { cursor_ = Starts(Text).size() - 1; }
void InputField::DeleteLeft() {
  if (cursor_ == 0) return;
  const std::vector<std::size_t> starts = Starts(Text);
  Text.erase(starts[cursor_ - 1], starts[cursor_] - starts[cursor_ - 1]);
  --cursor_;
}
void InputField::DeleteAll() {
  Text.clear();
  cursor_ = 0;
}
void InputField::DeleteRight() {
  const std::vector<std::size_t> starts = Starts(Text);
  if (cursor_ + 1 < starts.size()) Text.erase(starts[cursor_], starts[cursor_ + 1] - starts[cursor_]);
}
void InputField::ToggleInsert() {
  insert_ = !insert_;
  SetCursorType(insert_ ? CursorNormal : CursorFullBlock);
}
// Back to the variable's value, as when the field took the focus.
void InputField::Undo() {
  LoadText();
  CursorEnd();
}

// A typed character goes in at the cursor (over the one there in overstrike),
// unless the field cannot hold the result or its type refuses it. A mark
// typed after a letter joins it: the cursor then stands after the two.
void InputField::TypeText(const std::string& typed) {
  if (typed.empty() || Refused(Type, typed)) return;
  const std::vector<std::size_t> starts = Starts(Text);
  const std::size_t at = starts[cursor_];
  const bool adds = insert_ || cursor_ + 1 == starts.size();
  const std::size_t end = adds ? at : starts[cursor_ + 1];
  std::string changed = Text.substr(0, at) + typed + Text.substr(end);
  if (!Holds(changed)) return;
  Text = std::move(changed);
  cursor_ = CharIndexAt(Text, at + typed.size());
}

void InputField::ScrollToCursor() {
  const std::vector<std::size_t> starts = Starts(Text);
  if (cursor_ < scroll_) scroll_ = cursor_;
  // The character under the cursor shows whole; at the end, the blank cell after the text.
  const std::size_t through = std::min(cursor_ + 1, starts.size() - 1);
  auto columns = [&] {
    if (Type == FieldPassword) return static_cast<int>(through - scroll_);
    return TextColumns(std::string_view(Text).substr(starts[scroll_], starts[through] - starts[scroll_]));
  };
  while (scroll_ < cursor_ && columns() > Width) ++scroll_;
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
  CursorEnd();
  scroll_ = 0;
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
    if (auto command = BoundCommand(Bindings, k))
      (this->*command)();
    else
      TypeText(TypedText(k));
    NormalizeFieldText();
    ShowEdit();
    if (EndsEdit(k)) return EndEdit(k);
  }
}

void InputField::ShowEdit() {
  ScrollToCursor();
  const std::vector<std::size_t> starts = Starts(Text);
  const int before =
      Type == FieldPassword
          ? static_cast<int>(cursor_ - scroll_)
          : TextColumns(std::string_view(Text).substr(starts[scroll_], starts[cursor_] - starts[scroll_]));
  GotoXY(static_cast<uint8_t>(Column + before), Row);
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
