// AppState: the program-wide state of TELVO, one record for the whole run.
// Every field starts at its documented value; tests reset the record by
// assigning a fresh one.
//
// This folder (src/state) is the program's state, between the editor and
// the description file: this record, the directory it shows and that
// directory's save (current_directory.h), and what those need from the user
// interface (store_hooks.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "descript/description_layout.h"
#include "descript/file_entry.h"
#include "text/bounded_text.h"

namespace telvo {

struct AppStateRecord {
  std::unique_ptr<telvo::EntryList> EntryList;
  // The sum of Size over the entries listed ("Total sizes"): every entry
  // that exists is one of EntryList's.
  int64_t TotalSize() const { return EntryList ? EntryList->TotalSize() : 0; }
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
