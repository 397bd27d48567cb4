// The one-line text entry of a form dialog, bound to a string variable of its
// caller. The variable and the working copy (Text) are UTF-8; a character is
// what the user sees as one (a letter with its marks, a wide CJK character or
// emoji in two columns), never split, and any typed character goes in. While
// it has the focus the field edits Text, which never takes more than Width
// columns (or, when the field scrolls, more than its maximum of bytes);
// Enter, Tab and Shift+Tab store the copy into the variable, Esc drops it. On
// screen a field takes Width + 4 cells: "[ ", the text, blanks up to one
// cell past Width, and "]".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/object.h"
#include "screen/key_bindings.h"
#include "screen/keyboard.h"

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

  // Applies the type's case rule to Text, to every letter that has one.
  void NormalizeFieldText();
  void DrawField(uint8_t attr);
  // The modal edit; afterwards LastKey is Enter, Esc, Tab or Shift+Tab.
  void EditField();

  uint8_t Column;
  uint8_t Row;
  KeyCode LastKey = 0;
  uint8_t Width;  // columns of the text area
  uint8_t Type;
  std::string& Variable;
  uint8_t MaxLen;  // bytes of the variable
  bool TabLeaves = false;
  // The working copy, UTF-8 of at most 255 bytes; at most Width columns
  // unless the field scrolls.
  std::string Text;
  // The field holds up to MaxLen bytes, shows Width columns of them and
  // scrolls sideways to keep the cursor in view (a host name).
  bool Scrolls = false;

 private:
  static const std::array<KeyBinding<void (InputField::*)()>, 9> Bindings;

  // The variable's value as a working copy, cut to what the field holds.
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
  void TypeText(const std::string& typed);
  bool Holds(const std::string& text) const;
  // Keeps the cursor and the character under it inside the columns shown.
  void ScrollToCursor();

  // While the field has the focus: the cursor, in characters from the
  // text's start (each a grapheme cluster), and the insert mode.
  std::size_t cursor_ = 0;
  bool insert_ = true;
  std::size_t scroll_ = 0;  // the first character shown
};

}  // namespace telvo
