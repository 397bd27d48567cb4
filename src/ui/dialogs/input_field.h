// The one-line text entry of a form dialog, bound to a string variable of its
// caller. While it has the focus it edits a working copy (Text) that is never
// longer than Width; Enter, Tab and Shift+Tab store the copy into the
// variable, Esc drops it. On screen a field takes Width + 4 cells:
// "[ ", the text, blanks up to one cell past Width, and "]".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

  // While the field has the focus: the text being edited (Text as typed,
  // before its case rule), the cursor's offset in it and the insert mode.
  std::string working_;
  std::size_t cursor_ = 0;
  bool insert_ = true;
};

}  // namespace telvo
