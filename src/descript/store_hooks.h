// What the description store needs from the user interface, which it does
// not know: the application sets these when it starts; tests set their own.
// An unset question is answered Cancel, so nothing is ever lost for want of
// a dialog; unset messages and notices are skipped.
#pragma once

#include <functional>
#include <string_view>

#include "base/answers.h"

namespace telvo {

inline constexpr char SaveQuestionText[] = "Save DESCRIPT.ION?";
inline constexpr char WriteErrorText[] = "Error writing DESCRIPT.ION";
inline constexpr char TooLargeText[] = "DESCRIPT.ION is too large to read";
// Wider than a message box's line: said on two.
inline constexpr char Utf16Text[] = "DESCRIPT.ION is in UTF-16,\nwhich TELVO does not read";
inline constexpr char LinkText[] = "DESCRIPT.ION is a link,\nwhich TELVO does not follow";
inline constexpr char NotRegularText[] = "DESCRIPT.ION is not a regular file,\nwhich TELVO does not read";
inline constexpr char TooManyEntriesText[] = "Too many entries: the list is incomplete";
inline constexpr char LowMemoryText[] = "Not enough memory: the list is incomplete";
inline constexpr char UnreadableDirectoryText[] = "This directory cannot be read";

struct StoreHooksRecord {
  // A Yes/No/Cancel question in the red scheme: 1 Yes, 2 No, 3 Cancel.
  std::function<int(std::string_view question)> AskYesNoCancel;
  // A message box with one OK button, red when red is set.
  std::function<void(std::string_view message, bool red)> Inform;
  // The directory was read again: it now holds count entries, and the one to
  // show under the cursor is entry current (1-based).
  std::function<void(int count, int current)> DirectoryReloaded;
};

extern StoreHooksRecord StoreHooks;

}  // namespace telvo
