#include "ui/dialogs/input_field.h"

#include <algorithm>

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
  uint8_t mode;
  switch (Type) {
    case FieldLower:
      mode = CaseLower;
      break;
    case FieldUpper:
    case FieldFileName:
      mode = CaseUpper;
      break;
    case FieldCapitalized:
      mode = CaseCapitalize;
      break;
    case FieldProper:
      mode = CaseProper;
      break;
    default:
      return;
  }
  Text = ChangeCaseHigh(mode, ChangeCase(mode, Text.str()));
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

void InputField::EditField() {
  LoadText();
  NormalizeFieldText();
  std::string t = Text.str();
  std::size_t p = t.size();
  bool insert = true;
  SetCursorType(CursorNormal);
  GotoXY(static_cast<uint8_t>(Column + p), Row);
  DrawField(DialogColors.FieldEditAttr);
  for (;;) {
    KeyCode k = ReadKey();
    HotkeyRegistry.ForeignHotkey = IsRegisteredHotkey(k);
    if (HotkeyRegistry.ForeignHotkey) k = KeyEnter;
    switch (k) {
      case KeyLeft:
        if (p > 0) --p;
        break;
      case KeyRight:
        if (p < t.size()) ++p;
        break;
      case KeyHome:
        p = 0;
        break;
      case KeyEnd:
        p = t.size();
        break;
      case KeyBackspace:
        if (p > 0) t.erase(--p, 1);
        break;
      case KeyCtrlBackspace:
        t.clear();
        p = 0;
        break;
      case KeyDelete:
        if (p < t.size()) t.erase(p, 1);
        break;
      case KeyInsert:
        insert = !insert;
        SetCursorType(insert ? CursorNormal : CursorFullBlock);
        break;
      case KeyCtrlZ:
        LoadText();
        t = Text.str();
        p = t.size();
        break;
      default:
        if (k >= 0x20 && k <= 0xFF) {
          const uint8_t c = static_cast<uint8_t>(k);
          if (Refused(Type, c)) break;
          if (insert || p == t.size()) {
            if (t.size() < Width) t.insert(p++, 1, static_cast<char>(c));
          } else {
            t[p++] = static_cast<char>(c);
          }
        }
        break;
    }
    Text = t;
    NormalizeFieldText();
    t = Text.str();
    GotoXY(static_cast<uint8_t>(Column + p), Row);
    DrawField(DialogColors.FieldEditAttr);
    if ((k == KeyTab || k == KeyShiftTab) && !TabLeaves) continue;
    if (k == KeyEnter || k == KeyEsc || k == KeyTab || k == KeyShiftTab) {
      LastKey = k;
      if (k == KeyEsc)
        LoadText();
      else
        Store();
      DrawField(DialogColors.FieldAttr);
      return;
    }
  }
}

}  // namespace telvo
