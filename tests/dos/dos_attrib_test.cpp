// user.DOSATTRIB in every form Samba and Wine leave behind, and the patch
// that keeps a blob's creation time.
#include "dos/dos_attrib.h"

#include <gtest/gtest.h>

namespace telvo {
namespace {

// Builds DOSATTRIB values in memory and checks how they are parsed and composed, without touching
// a file. Blob lays out a binary value from a hex head, a version and a record, with Bytes
// supplying the raw fields. The tests pass these values to ParseDosAttrib and ComposeDosAttrib,
// and parse patched blobs again, so the two functions must agree with each other.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

// A blob: hex string head, version twice, padding to 4, then the record.
std::string Blob(const std::string& hex, int version, const std::string& record) {
  std::string s = hex + '\0';
  // The version pair starts at an even offset: "0x20" and its NUL take 5 bytes, so the versions
  // fill 6 to 9 and the record starts at 12. With an empty head it starts at 8.
  if (s.size() % 2) s += '\0';
  s += Bytes({version, 0, version, 0});
  while (s.size() % 4) s += '\0';
  return s + record;
}

const std::string CreationTime = Bytes({1, 2, 3, 4, 5, 6, 7, 8});

TEST(DosAttrib, ReadsEveryForm) {
  struct Case {
    const char* what;
    std::string value;
    std::optional<uint32_t> attr;
  } cases[] = {
      {"hex", "0x22", 0x22},
      {"hex with NUL", std::string("0x22\0", 5), 0x22},
      {"upper hex", "0X6", 0x06},
      {"v3 with hex head", Blob("0x20", 3, Bytes({1, 0, 0, 0, 0x26, 0, 0, 0}) + std::string(32, '\0')), 0x26},
      {"v4 empty head",
       Blob("", 4, Bytes({0x11, 0, 0, 0, 0x02, 0, 0, 0}) + std::string(8, '\0') + CreationTime), 0x02},
      {"v5 empty head", Blob("", 5, Bytes({0x11, 0, 0, 0, 0x24, 0, 0, 0}) + CreationTime), 0x24},
      {"v5 attribute not valid: hex head",
       Blob("0x2", 5, Bytes({0x10, 0, 0, 0, 0x24, 0, 0, 0}) + CreationTime), 0x02},
      {"v1", Blob("", 1, Bytes({0x27, 0, 0, 0}) + std::string(28, '\0')), 0x27},
      {"empty", "", std::nullopt},
      {"text", "hidden", std::nullopt},
      {"truncated blob", Blob("", 5, Bytes({1, 0})), std::nullopt},
      {"unknown version", Blob("", 9, std::string(16, '\0')), std::nullopt},
      {"too many digits", "0x123456789", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseDosAttrib(c.value), c.attr);
  }
}

TEST(DosAttrib, WritesHexOrPatchesNewBlobs) {
  EXPECT_EQ(ComposeDosAttrib("", 0x22), "0x22");
  EXPECT_EQ(ComposeDosAttrib("0x20", 0x02), "0x2");
  // Version 3 is not patched: plain hex text replaces the whole blob.
  std::string v3 = Blob("0x20", 3, Bytes({1, 0, 0, 0, 0x20, 0, 0, 0}) + std::string(32, '\0'));
  EXPECT_EQ(ComposeDosAttrib(v3, 0x22), "0x22");

  for (int version : {4, 5}) {
    SCOPED_TRACE(version);
    std::string tail = version == 4 ? std::string(8, '\x09') + CreationTime : CreationTime;
    for (std::string head : {std::string(), std::string("0x20")}) {
      // Flag word 0x10 lacks the 0x01 bit that makes the attribute field count. With an empty
      // head, reading 0x22 back therefore needs that bit set by the patch.
      std::string old = Blob(head, version, Bytes({0x10, 0, 0, 0, 0x20, 0, 0, 0}) + tail);
      std::string patched = ComposeDosAttrib(old, 0x22);
      EXPECT_EQ(ParseDosAttrib(patched), 0x22u);
      EXPECT_EQ(patched.substr(patched.size() - tail.size()), tail);  // the times stay
      EXPECT_EQ(patched.size(),
                Blob(head.empty() ? "" : "0x22", version, std::string(8 + tail.size(), 'x')).size());
    }
  }
}

}  // namespace
}  // namespace telvo
