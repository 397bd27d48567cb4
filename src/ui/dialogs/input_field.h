// The one-line text entry of a form dialog, bound to a string variable of its
// caller. While it has the focus it edits a working copy (Text) that is never
// longer than Width, or with a codec never more bytes than its maximum;
// Enter, Tab and Shift+Tab store the copy into the variable, Esc drops it. On
// screen a field takes Width + 4 cells: "[ ", the text, blanks up to one
// cell past Width, and "]".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/object.h"
#include "screen/key_bindings.h"
#include "screen/keyboard.h"
#include "screen/text/bounded_text.h"

namespace telvo {

enum FieldType : uint8_t {
  FieldPlain = 0,
  FieldLower = 1,
  FieldUpper = 2,
  FieldCapitalized = 3,
  FieldProper = 4,
  FieldFileName = 5,  // upper case, no blanks, no wildcard or separator characters
  FieldPassword = 6,  // shown as one asterisk per character
};

// Characters a file-name field refuses when typed.
inline constexpr std::string_view FileNameRefused = " *+,/;<=>?[]|";

// One character of a field: the byte the screen shows for it, and the bytes
// it stands for in the variable.
struct FieldChar {
  char Shown;
  std::string Bytes;
};

// How the variable of a field is its characters when a character is not one
// byte of it (a host name in UTF-8, whose characters the screen may not all
// have). A field with a codec holds up to its maximum in bytes, shows Width
// columns of its text and scrolls sideways to keep the cursor in view.
struct FieldCodec {
  std::function<std::vector<FieldChar>(std::string_view variable)> Split;
  std::function<std::string(uint8_t typed)> Bytes;  // of a typed character
};

// The text being edited: the characters shown and the bytes each stands for,
// which are the character itself unless the field has a codec.
class FieldText {
 public:
  FieldText() = default;
  // bytes empty: each character stands for itself.
  FieldText(std::string shown, std::vector<std::string> bytes);
  std::size_t size() const { return shown_.size(); }
  const std::string& Shown() const { return shown_; }
  const std::vector<std::string>& Bytes() const { return bytes_; }
  std::size_t ByteCount() const;
  void Erase(std::size_t at);
  void Clear();
  void Insert(std::size_t at, char shown, std::string bytes);
  void Replace(std::size_t at, char shown, std::string bytes);

 private:
  std::string shown_;
  std::vector<std::string> bytes_;  // one per character of shown_
};

class InputField : public Object {
 public:
  // column is where "[" goes; the text starts two columns to its right. A
  // file-name field first removes every blank from the variable.
  InputField(uint8_t column, uint8_t row, uint8_t width, uint8_t type, std::string& variable, uint8_t maxLen);

  // Applies the type's case rule to Text, in both alphabets.
  void NormalizeFieldText();
  void DrawField(uint8_t attr);
  // The modal edit; afterwards LastKey is Enter, Esc, Tab or Shift+Tab.
  void EditField();

  uint8_t Column;
  uint8_t Row;
  KeyCode LastKey = 0;
  uint8_t Width;
  uint8_t Type;
  std::string& Variable;
  uint8_t MaxLen;
  bool TabLeaves = false;
  BoundedText<255> Text;
  // Null: each character is one byte of the variable, and Width the most.
  const FieldCodec* Codec = nullptr;

 private:
  static const std::array<KeyBinding<void (InputField::*)()>, 9> Bindings;

  // The variable's value as a working copy, cut to the field's width.
  void LoadText();
  void Store();
  void ShowEdit();
  bool EndsEdit(KeyCode k) const;
  void EndEdit(KeyCode k);
  void CursorLeft();
  void CursorRight();
  void CursorHome();
  void CursorEnd();
  void DeleteLeft();
  void DeleteAll();
  void DeleteRight();
  void ToggleInsert();
  void Undo();
  void TypeChar(uint8_t c);
  // Keeps the cursor inside the columns shown.
  void ScrollToCursor();

  // While the field has the focus: the text being edited (Text as typed,
  // before its case rule), the cursor's offset in it and the insert mode.
  FieldText working_;
  std::size_t cursor_ = 0;
  bool insert_ = true;
  std::vector<std::string> bytes_;  // with a codec: the bytes of each character of Text
  std::size_t scroll_ = 0;          // the first character shown
};

}  // namespace telvo
