// AppState: the program-wide state of TELVO, one record for the whole run.
// Every field starts at its documented value; tests reset the record by
// assigning a fresh one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "descript/description_layout.h"
#include "descript/file_entry.h"
#include "text/bounded_text.h"

namespace telvo {

struct AppStateRecord {
  AppStateRecord() = default;
  AppStateRecord(AppStateRecord&&) = default;
  AppStateRecord& operator=(AppStateRecord&&) = default;
  // The entries go first, while TotalSize (which they count down) still exists.
  ~AppStateRecord() { EntryList.reset(); }

  std::unique_ptr<telvo::EntryList> EntryList;
  int64_t TotalSize = 0;
  DescriptionLineTexts DescriptionLines;  // UTF-8, each at most 40 columns
  DescriptionText Clipboard;
  bool Modified = false;
  FileEntry* CurrentEntry = nullptr;  // an entry of EntryList, not owned
  Text StartDir;
  Text CurrentPath;
  Text ReselectName;
  uint8_t LastAsciiChar = 120;
  uint8_t AsciiListPage = 1;
  bool InsertMode = true;
  bool IsNormalScreen = true;
  // The DOS view (--dos-names): the list, the path line and the messages
  // name every entry by its DOS name or alias, as a DOS program saw them.
  bool DosNames = false;
};

extern AppStateRecord AppState;

}  // namespace telvo
