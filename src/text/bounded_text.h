// Bounded text: a byte string with a fixed maximum length.
//
// Every text field of TELVO has a maximum (12 for names, 240 for descriptions,
// 255 for paths); assigning a longer value keeps only its first Max bytes.
// Keeping that rule in this one type means no caller has to remember the cut.
// The bytes are code page 437 and compare as unsigned char.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telvo {

template <std::size_t Max>
class BoundedText {
  static_assert(Max <= 255, "a text holds at most 255 characters");

 public:
  static constexpr std::size_t MaxLength = Max;

  BoundedText() = default;
  BoundedText(std::string_view s) : text_(s.substr(0, Max)) {}             // NOLINT: cuts like an assignment
  BoundedText(const char* s) : BoundedText(std::string_view(s)) {}         // NOLINT
  BoundedText(const std::string& s) : BoundedText(std::string_view(s)) {}  // NOLINT

  BoundedText& operator=(std::string_view s) {
    text_.assign(s.substr(0, Max));
    return *this;
  }
  BoundedText& operator=(const std::string& s) { return *this = std::string_view(s); }
  BoundedText& operator=(const char* s) { return *this = std::string_view(s); }

  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }  // NOLINT: reads like a plain text
  operator std::string_view() const { return text_; }    // NOLINT

  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  void clear() { text_.clear(); }
  const char* c_str() const { return text_.c_str(); }
  // 1-based character, as the algorithms count positions.
  unsigned char At(std::size_t pos) const { return static_cast<unsigned char>(text_[pos - 1]); }

  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.text_ == b.text_; }
  friend bool operator==(const BoundedText& a, std::string_view b) { return a.text_ == b; }

 private:
  std::string text_;
};

// The general text of the helpers: at most 255 characters.
using Text = BoundedText<255>;

}  // namespace telvo
