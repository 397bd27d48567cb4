// The one-line text entry of a form dialog, bound to a string variable of its
// caller. While it has the focus it edits a working copy (Text) that is never
// longer than Width, or with a codec never more bytes than its maximum;
// Enter, Tab and Shift+Tab store the copy into the variable, Esc drops it. On
// screen a field takes Width + 4 cells: "[ ", the text, blanks up to one
// cell past Width, and "]".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/object.h"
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
  // The variable's value as a working copy, cut to the field's width.
  void LoadText();
  void Store();
  // Keeps the cursor's place p inside the columns shown.
  void ScrollTo(std::size_t p);

  std::vector<std::string> bytes_;  // with a codec: the bytes of each character of Text
  std::size_t scroll_ = 0;          // the first character shown
};

}  // namespace telvo
