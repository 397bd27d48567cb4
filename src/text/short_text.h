// ShortText: a bounded text short enough to live inside a CompactText.
//
// An entry's DOS name holds at most 12 bytes; assigning a longer value keeps
// only its first Max bytes, as BoundedText does, but the text takes 16 bytes
// and never a block of the heap. Readers get a std::string_view (view());
// one that needs a std::string or a terminated string makes one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/compact_text.h"

namespace telvo {

template <std::size_t Max>
class ShortText {
  static_assert(Max <= CompactText::InlineMax, "a short text lives inside its 16 bytes");

 public:
  static constexpr std::size_t MaxLength = Max;

  ShortText() = default;
  ShortText(std::string_view s) : text_(s.substr(0, Max)) {}           // NOLINT: cuts like an assignment
  ShortText(const char* s) : ShortText(std::string_view(s)) {}         // NOLINT
  ShortText(const std::string& s) : ShortText(std::string_view(s)) {}  // NOLINT

  ShortText& operator=(std::string_view s) {
    text_.assign(s.substr(0, Max));
    return *this;
  }
  ShortText& operator=(const std::string& s) { return *this = std::string_view(s); }
  ShortText& operator=(const char* s) { return *this = std::string_view(s); }

  std::string_view view() const noexcept { return text_.view(); }
  operator std::string_view() const noexcept { return text_.view(); }  // NOLINT: reads like a plain text

  std::size_t size() const noexcept { return text_.size(); }
  bool empty() const noexcept { return text_.empty(); }
  void clear() noexcept { text_.clear(); }
  // 1-based character, as the algorithms count positions.
  unsigned char At(std::size_t pos) const { return static_cast<unsigned char>(view()[pos - 1]); }

  friend bool operator==(const ShortText& a, const ShortText& b) noexcept { return a.text_ == b.text_; }
  friend bool operator==(const ShortText& a, std::string_view b) noexcept { return a.text_ == b; }
  friend bool operator==(const ShortText& a, const char* b) noexcept {
    return a.text_ == std::string_view(b);
  }

 private:
  CompactText text_;
};

}  // namespace telvo
