// Tables whose rows each need a fresh fixture: a row is the parameter of a
// value-parameterized test (TEST_P over ::testing::ValuesIn(table)), so
// GoogleTest gives every row the fixture's SetUp and TearDown as it gives a
// test, and the failing row is named in the test's name. A table whose rows
// share one fixture stays a loop with SCOPED_TRACE.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace telvo::testing {

// Words as a test name: each word capitalized and run together, anything but
// letters and digits dropped ("Up on the first wraps" gives UpOnTheFirstWraps,
// "a button's key" ButtonsKey).
inline std::string TestNameOf(std::string_view words) {
  std::string name;
  bool wordStart = true;
  for (char ch : words) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\'') continue;
    if (!std::isalnum(c)) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(c)) : ch;
    wordStart = false;
  }
  return name;
}

// The test name of a row that has a `name`.
struct RowName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return TestNameOf(info.param.name);
  }
};

// The test name of a row that is a screen's number of rows.
struct ScreenRowsName {
  std::string operator()(const ::testing::TestParamInfo<int>& info) const {
    return "Rows" + std::to_string(info.param);
  }
};

// The test name of a numbered round of a randomized test.
struct RoundName {
  std::string operator()(const ::testing::TestParamInfo<int>& info) const {
    return "Round" + std::to_string(info.param);
  }
};

}  // namespace telvo::testing
