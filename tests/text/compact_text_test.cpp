// CompactText keeps a list's names and descriptions in 16 bytes: these pin
// the three ways it holds a text (inside, on the heap, borrowed) at their
// edges, and that no way outlives or loses the bytes.
#include "text/compact_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace telvo {
namespace {

TEST(CompactText, HoldsEveryLengthAcrossTheInlineEdge) {
  for (std::size_t n : {0, 1, 14, 15, 16, 17, 240, 70000}) {
    SCOPED_TRACE(n);
    const std::string s(n, 'a');
    CompactText t(s);
    EXPECT_EQ(t.view(), s);
    EXPECT_FALSE(t.Borrows());
    CompactText copy(t);
    CompactText moved(std::move(t));
    EXPECT_EQ(copy.view(), s);
    EXPECT_EQ(moved.view(), s);
    EXPECT_TRUE(t.empty());  // NOLINT: a moved-from text is empty, by design
  }
}

TEST(CompactText, AssignsFromItsOwnBytes) {
  CompactText t(std::string(40, 'x') + "tail");
  t = t.view().substr(36);  // a part of itself: copied before its bytes go
  EXPECT_EQ(t.view(), "xxxxtail");
  t = t.view().substr(4);
  EXPECT_EQ(t.view(), "tail");
  t = t;  // NOLINT: self-assignment keeps the text
  EXPECT_EQ(t.view(), "tail");
}

TEST(CompactText, ABorrowedTextIsOwnedByItsCopiesAndByOwn) {
  std::string file = "a description longer than fifteen bytes";
  CompactText borrowed;
  borrowed.Borrow(file);
  EXPECT_TRUE(borrowed.Borrows());
  EXPECT_EQ(borrowed.data(), file.data());
  CompactText copy = borrowed;
  EXPECT_FALSE(copy.Borrows());
  borrowed.Own();
  EXPECT_FALSE(borrowed.Borrows());
  file.assign(file.size(), '?');  // the owner's bytes change or go
  EXPECT_EQ(borrowed.view(), "a description longer than fifteen bytes");
  EXPECT_EQ(copy.view(), borrowed.view());

  CompactText shortOne;
  shortOne.Borrow(std::string_view(file).substr(0, 15));  // short: kept inside
  EXPECT_FALSE(shortOne.Borrows());
}

}  // namespace
}  // namespace telvo
