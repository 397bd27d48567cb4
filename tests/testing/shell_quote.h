// Paths and texts handed to a shell by the tests, quoted so that the tests
// pass wherever the tree and the temporary directory live: blanks, quotes and
// other characters the shell would act on stay part of the word.
#pragma once

#include <string>
#include <string_view>

namespace telvo::testing {

// s as one shell word: in single quotes, each single quote in it written as '\''.
inline std::string ShellQuote(std::string_view s) {
  std::string quoted = "'";
  for (char c : s) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace telvo::testing
