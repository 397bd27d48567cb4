// The six lines of a description.
//
// A description is UTF-8 text shown and edited in six lines of 40 columns.
// The lines are positional, not word-wrapped: the characters (grapheme
// clusters) fill line 1, then line 2, and so on, and a line break inside a
// description is nothing but blanks up to column 40. A wide character takes
// two columns and never straddles column 40: one that would starts the next
// line, and the last cell of the line before it stays a blank. "240
// characters" of a description are 240 columns; what lies past the sixth line
// is no part of it.
//
// A description as TELVO holds it (DescriptionText) is its lines joined, each
// but the last filled with blanks to 40 columns, so that splitting it again
// gives the same lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/compact_text.h"

namespace telvo {

inline constexpr uint8_t DescriptionLineCount = 6;
inline constexpr uint8_t DescriptionLineWidth = 40;  // columns
inline constexpr int DescriptionColumns = DescriptionLineCount * DescriptionLineWidth;

using DescriptionLineTexts = std::array<std::string, DescriptionLineCount>;

// The character (grapheme cluster) at the start of a non-empty text: its
// bytes and its columns. An ASCII byte that another follows is one of its own
// (CR LF aside), found without the Unicode tables.
struct TextCluster {
  std::size_t Length = 0;
  int Columns = 0;
};
TextCluster NextCluster(std::string_view text);

// The lines built cluster by cluster, as a description or a file's line is
// read.
class LineLayout {
 public:
  // Puts a cluster of `columns` columns at the end: on the current line when
  // it fits there, else first on the next. False, and nothing changes, when
  // it would start a seventh line.
  bool Add(std::string_view cluster, int columns);
  // What follows starts the next line. A full line has room for nothing
  // more, so a break right after it starts no empty line of its own. False
  // past the sixth line.
  bool Break();
  // Every cluster of text in turn, until one no longer fits; false then.
  bool AddText(std::string_view text);

  const DescriptionLineTexts& Lines() const { return lines_; }
  // The lines begun, 1 to 6.
  std::size_t Count() const { return line_ + 1; }
  // The lines begun up to the last that is not empty, joined, each but the
  // last filled with blanks to 40 columns.
  std::string Joined() const;

 private:
  DescriptionLineTexts lines_;
  std::array<int, DescriptionLineCount> columns_{};
  std::size_t line_ = 0;
};

// The description's lines, none filled with blanks.
DescriptionLineTexts SplitLines(std::string_view text);
// The lines joined as LineLayout joins them, each cut to 40 columns.
std::string JoinLines(const DescriptionLineTexts& lines);
// The text as a description holds it: what fits in the six lines, joined.
std::string FitDescription(std::string_view text);
// The text filled with blanks on the right to `columns` columns.
std::string PadToColumns(std::string_view text, int columns);

// A description's text: assignment keeps what fits in the six lines, as
// FitDescription lays it out, so that no caller has to remember the cut.
// It takes 16 bytes (CompactText) and may borrow a laid-out text from its
// owner, the bytes of a description file read; readers get a
// std::string_view (view()).
class DescriptionText {
 public:
  DescriptionText() = default;
  DescriptionText(std::string_view s) : text_(FitDescription(s)) {}         // NOLINT: cuts like an assignment
  DescriptionText(const char* s) : DescriptionText(std::string_view(s)) {}  // NOLINT
  DescriptionText(const std::string& s) : DescriptionText(std::string_view(s)) {}  // NOLINT

  DescriptionText& operator=(std::string_view s) {
    text_ = FitDescription(s);
    return *this;
  }
  DescriptionText& operator=(const std::string& s) { return *this = std::string_view(s); }
  DescriptionText& operator=(const char* s) { return *this = std::string_view(s); }

  // A text laid out already (as ParseDescriptLine's Text is), kept as it is.
  void AssignLaidOut(std::string_view laidOut) { text_.assign(laidOut); }
  // The same without a copy: laidOut's bytes must outlive the text, or Own
  // must be called before they go.
  void BorrowLaidOut(std::string_view laidOut) noexcept { text_.Borrow(laidOut); }
  // A borrowing text takes a copy of its bytes; any other stays as it is.
  void Own() { text_.Own(); }
  bool Borrows() const noexcept { return text_.Borrows(); }

  std::string_view view() const noexcept { return text_.view(); }
  operator std::string_view() const noexcept { return text_.view(); }  // NOLINT: reads like a plain text

  std::size_t size() const noexcept { return text_.size(); }  // bytes
  bool empty() const noexcept { return text_.empty(); }
  void clear() noexcept { text_.clear(); }

  friend bool operator==(const DescriptionText& a, const DescriptionText& b) noexcept {
    return a.text_ == b.text_;
  }
  friend bool operator==(const DescriptionText& a, std::string_view b) noexcept { return a.text_ == b; }
  friend bool operator==(const DescriptionText& a, const char* b) noexcept {
    return a.text_ == std::string_view(b);
  }

 private:
  CompactText text_;
};

}  // namespace telvo
