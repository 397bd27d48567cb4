// The locale a test runs under, set for the test's scope: a new description
// file's encoding follows LC_ALL, LC_CTYPE and LANG, and a test of one form
// must not depend on the locale of the shell that runs it.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace telvo::testing {

class ScopedLocale {
 public:
  explicit ScopedLocale(const char* locale) {
    if (const char* v = std::getenv("LC_ALL")) before_ = v;
    setenv("LC_ALL", locale, 1);
  }
  ~ScopedLocale() {
    if (before_) {
      setenv("LC_ALL", before_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  std::optional<std::string> before_;
};

}  // namespace telvo::testing
