// What listing and saving the directory shown need from the user interface,
// which they do not know: the application sets these when it starts; tests
// set their own. Unset messages and notices are skipped.
#pragma once

#include <functional>
#include <string_view>

namespace telvo {

struct StoreHooksRecord {
  // A message box with one OK button, red when red is set.
  std::function<void(std::string_view message, bool red)> Inform;
  // The directory was read again: it now holds count entries, and the one to
  // show under the cursor is entry current (1-based).
  std::function<void(int count, int current)> DirectoryReloaded;
};

extern StoreHooksRecord StoreHooks;

}  // namespace telvo
