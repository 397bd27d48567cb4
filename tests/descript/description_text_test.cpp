// DescriptionText keeps its six lines' cut in 16 bytes, and can borrow a
// laid-out text from the bytes of the file that gave it.
#include <gtest/gtest.h>

#include <string>

#include "descript/description_layout.h"

namespace telvo {
namespace {

TEST(DescriptionText, AssignmentKeepsWhatFitsInTheSixLines) {
  for (std::size_t n : {0, 15, 16, 240, 241, 500}) {
    SCOPED_TRACE(n);
    const std::string s(n, 'x');
    DescriptionText d = s;
    EXPECT_EQ(d.view(), FitDescription(s));
    EXPECT_EQ(d.size(), n < 240 ? n : 240);
    EXPECT_FALSE(d.Borrows());
  }
}

TEST(DescriptionText, ABorrowedTextIsOwnedByItsCopiesAndByOwn) {
  std::string file = "NOTES.TXT " + std::string(50, 'd');
  const std::string laidOut = file.substr(10);
  DescriptionText d;
  d.BorrowLaidOut(std::string_view(file).substr(10));
  EXPECT_TRUE(d.Borrows());
  EXPECT_EQ(d.view().data(), file.data() + 10);
  const DescriptionText copy = d;
  EXPECT_FALSE(copy.Borrows());
  d.Own();
  EXPECT_FALSE(d.Borrows());
  file.assign(file.size(), '?');  // the file's bytes go
  EXPECT_EQ(d.view(), laidOut);
  EXPECT_EQ(copy.view(), laidOut);
  d.Own();  // a text that owns its bytes stays as it is
  EXPECT_EQ(d.view(), laidOut);

  // A short text is copied inside at once and depends on nothing.
  std::string shortFile = "short";
  d.BorrowLaidOut(shortFile);
  shortFile = "gone!";
  EXPECT_FALSE(d.Borrows());
  EXPECT_EQ(d.view(), "short");
}

}  // namespace
}  // namespace telvo
