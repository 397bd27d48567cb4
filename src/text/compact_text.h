// CompactText: a text in 16 bytes, for the fields that every entry of a
// directory's list holds (its names, its description), where a full
// std::string's 32 bytes, and the heap block behind a longer one, are most
// of what a list of 16,380 entries costs.
//
// A text of up to 15 bytes lives inside it. A longer one is on the heap,
// exactly as long as it is. Or it borrows bytes that its owner keeps alive
// (a list borrows its descriptions from the file it read): a copy never
// borrows, and Own makes a borrowing text hold its own bytes.
//
// Invariants: view() is always the text; a borrowing text's bytes outlive
// it or are given up by Own before they go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace telvo {

class CompactText {
 public:
  static constexpr std::size_t InlineMax = 15;

  CompactText() noexcept = default;
  CompactText(std::string_view s) { Init(s); }                             // NOLINT: reads like a plain text
  CompactText(const char* s) : CompactText(std::string_view(s)) {}         // NOLINT
  CompactText(const std::string& s) : CompactText(std::string_view(s)) {}  // NOLINT
  CompactText(const CompactText& other) { Init(other.view()); }
  CompactText(CompactText&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.MakeEmpty();
  }
  CompactText& operator=(const CompactText& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  CompactText& operator=(CompactText&& other) noexcept;
  CompactText& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  CompactText& operator=(const std::string& s) { return *this = std::string_view(s); }
  CompactText& operator=(const char* s) { return *this = std::string_view(s); }
  ~CompactText() { Release(); }

  std::string_view view() const noexcept {
    if (Tag() <= InlineMax) return {reinterpret_cast<const char*>(bytes_), Tag()};
    return {FarData(), FarSize()};
  }
  operator std::string_view() const noexcept { return view(); }  // NOLINT: reads like a plain text
  std::string str() const { return std::string(view()); }
  const char* data() const noexcept { return view().data(); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return size() == 0; }
  void clear() noexcept {
    Release();
    MakeEmpty();
  }

  // The text becomes s, held by itself (s may be a part of the text).
  void assign(std::string_view s);
  // The text becomes s without a copy: s's bytes must outlive the text, or
  // Own must be called before they go.
  void Borrow(std::string_view s) noexcept;
  // A borrowing text takes a copy of its bytes; any other stays as it is.
  void Own();
  bool Borrows() const noexcept { return Tag() == BorrowedTag; }

  friend bool operator==(const CompactText& a, const CompactText& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const CompactText& a, std::string_view b) noexcept { return a.view() == b; }

 private:
  // bytes_[15] is the tag: the length of an inline text, or one of these.
  static constexpr uint8_t HeapTag = 0x40, BorrowedTag = 0x80;

  uint8_t Tag() const noexcept { return bytes_[InlineMax]; }
  const char* FarData() const noexcept {
    const char* p = nullptr;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  uint32_t FarSize() const noexcept {
    uint32_t n = 0;
    std::memcpy(&n, bytes_ + sizeof(const char*), sizeof n);
    return n;
  }
  void SetFar(const char* p, std::size_t n, uint8_t tag) noexcept;
  void MakeEmpty() noexcept { std::memset(bytes_, 0, sizeof bytes_); }
  void Init(std::string_view s);
  void Release() noexcept {
    if (Tag() == HeapTag) delete[] FarData();
  }

  alignas(8) uint8_t bytes_[16] = {};
};
static_assert(sizeof(CompactText) == 16);

}  // namespace telvo
