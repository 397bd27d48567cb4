// Short names: which host names show as themselves, and the shape and
// stability of the aliases the others get.
#include "dos/dos_names.h"

#include <gtest/gtest.h>

#include <regex>

namespace telvo {
namespace {

TEST(ShortNames, ValidityTable) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"README.TXT", true}, {"readme.txt", true}, {"A", true},         {"ABCDEFGH.IJK", true},
      {"ABCDEFGHI", false}, {"A.BCDE", false},    {"A.B.C", false},    {".bashrc", false},
      {"A.", false},        {"my file", false},   {"a+b.txt", false},  {"caf\xc3\xa9", false},
      {"", false},          {"$X~1.{}", true},    {"A[1].TXT", false}, {"A,B", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidShortName(c.name), c.valid);
  }
}

TEST(ShortNames, AliasShapeDependsOnlyOnTheNameBytes) {
  const std::regex shape("[A-Z0-9_!#$%&'()@^`{}~-][0-9A-Z]{5}~[0-9A-Z](\\.[A-Z0-9_!#$%&'()@^`{}~-]{1,3})?");
  struct Case {
    const char* host;
    const char* ext;  // the extension the alias must carry ("" for none)
  } cases[] = {
      {"long file name.txt", ".TXT"}, {"archive.tar.gz", ".GZ"},   {".bashrc", ""},
      {"notes.markdown", ""},         {"caf\xc3\xa9.doc", ".DOC"}, {"x y", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    std::string a = ShortAlias(c.host);
    EXPECT_TRUE(std::regex_match(a, shape)) << a;
    EXPECT_EQ(a.size() >= 4 ? a.substr(8) : "", c.ext) << a;
    EXPECT_EQ(a, ShortAlias(c.host));
  }
  EXPECT_EQ(ShortAlias("long file name.txt")[0], 'L');
  EXPECT_EQ(ShortAlias(".bashrc")[0], '_');
  // Case-sensitive: twins differing only in case get different aliases.
  EXPECT_NE(ShortAlias("Readme.txt"), ShortAlias("readme.txt"));
}

}  // namespace
}  // namespace telvo
