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

// The working copy of an edit: the characters shown and the bytes each
// stands for, which are the character itself unless the field has a codec.
class FieldText {
 public:
  FieldText(std::string shown, std::vector<std::string> bytes)
      : shown_(std::move(shown)), bytes_(std::move(bytes)) {
    if (bytes_.size() != shown_.size()) {
      bytes_.clear();
      for (char c : shown_) bytes_.emplace_back(1, c);
    }
  }
  std::size_t size() const { return shown_.size(); }
  const std::string& Shown() const { return shown_; }
  const std::vector<std::string>& Bytes() const { return bytes_; }
  std::size_t ByteCount() const {
    std::size_t n = 0;
    for (const std::string& b : bytes_) n += b.size();
    return n;
  }
  void Erase(std::size_t p) {
    shown_.erase(p, 1);
    bytes_.erase(bytes_.begin() + static_cast<std::ptrdiff_t>(p));
  }
  void Clear() {
    shown_.clear();
    bytes_.clear();
  }
  void Insert(std::size_t p, char c, std::string bytes) {
    shown_.insert(p, 1, c);
    bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(p), std::move(bytes));
  }
  void Replace(std::size_t p, char c, std::string bytes) {
    shown_[p] = c;
    bytes_[p] = std::move(bytes);
  }

 private:
  std::string shown_;
  std::vector<std::string> bytes_;
};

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

void InputField::ScrollTo(std::size_t p) {
  if (p < scroll_) scroll_ = p;
  if (p > scroll_ + Width) scroll_ = p - Width;
}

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

void InputField::EditField() {
  LoadText();
  NormalizeFieldText();
  FieldText t(Text.str(), bytes_);
  std::size_t p = t.size();
  bool insert = true;
  SetCursorType(CursorNormal);
  ScrollTo(p);
  GotoXY(static_cast<uint8_t>(Column + p - scroll_), Row);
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
        if (p > 0) t.Erase(--p);
        break;
      case KeyCtrlBackspace:
        t.Clear();
        p = 0;
        break;
      case KeyDelete:
        if (p < t.size()) t.Erase(p);
        break;
      case KeyInsert:
        insert = !insert;
        SetCursorType(insert ? CursorNormal : CursorFullBlock);
        break;
      case KeyCtrlZ:
        LoadText();
        t = FieldText(Text.str(), bytes_);
        p = t.size();
        break;
      default:
        if (k >= 0x20 && k <= 0xFF) {
          const uint8_t c = static_cast<uint8_t>(k);
          if (Refused(Type, c)) break;
          std::string bytes = Codec ? Codec->Bytes(c) : std::string(1, static_cast<char>(c));
          const bool adds = insert || p == t.size();
          const std::size_t bytesAfter = t.ByteCount() + bytes.size() - (adds ? 0 : t.Bytes()[p].size());
          const bool fits = Codec ? bytesAfter <= MaxLen && t.size() + (adds ? 1 : 0) <= Text.MaxLength
                                  : !adds || t.size() < Width;
          if (!fits) break;
          if (adds)
            t.Insert(p++, static_cast<char>(c), std::move(bytes));
          else
            t.Replace(p++, static_cast<char>(c), std::move(bytes));
        }
        break;
    }
    Text = t.Shown();
    bytes_ = Codec ? t.Bytes() : std::vector<std::string>();
    if (!Codec) {
      NormalizeFieldText();
      t = FieldText(Text.str(), {});
    }
    ScrollTo(p);
    GotoXY(static_cast<uint8_t>(Column + p - scroll_), Row);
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
