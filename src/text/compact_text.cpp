/*
 * Fills and hands over the 16 bytes of a text. Init and Borrow choose the form by length: 15 bytes
 * stay inside, 16 need a pointer, a 32-bit size and a tag.
 */
#include "text/compact_text.h"

#include <limits>
#include <new>

namespace telvo {

CompactText& CompactText::operator=(CompactText&& other) noexcept {
  if (this != &other) {
    Release();
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    // Without this both destructors would delete the same heap block.
    other.MakeEmpty();
  }
  return *this;
}

void CompactText::SetFar(const char* p, std::size_t n, uint8_t tag) noexcept {
  const auto size = static_cast<uint32_t>(n);
  std::memcpy(bytes_, &p, sizeof p);
  std::memcpy(bytes_ + sizeof p, &size, sizeof size);
  bytes_[InlineMax] = tag;
}

void CompactText::Init(std::string_view s) {
  if (s.size() <= InlineMax) {
    std::memcpy(bytes_, s.data(), s.size());
    bytes_[InlineMax] = static_cast<uint8_t>(s.size());
    return;
  }
  if (s.size() > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  char* p = new char[s.size()];
  std::memcpy(p, s.data(), s.size());
  SetFar(p, s.size(), HeapTag);
}

void CompactText::assign(std::string_view s) {
  // A copy first: s may be this text's own bytes.
  CompactText copy(s);
  *this = std::move(copy);
}

void CompactText::Borrow(std::string_view s) noexcept {
  // Frees the old block first, so s must not lie in it, unlike in assign.
  Release();
  // A short text is as cheap inside: it then depends on nothing.
  if (s.size() <= InlineMax) {
    std::memcpy(bytes_, s.data(), s.size());
    bytes_[InlineMax] = static_cast<uint8_t>(s.size());
    return;
  }
  SetFar(s.data(), s.size(), BorrowedTag);
}

void CompactText::Own() {
  // Init overwrites the pointer without a Release, which suits only a text that owns no block.
  if (Borrows()) Init(view());
}

}  // namespace telvo
