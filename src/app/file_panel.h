// The file panel: the pick list on the main screen that shows the entries of
// the directory and carries TELVO's main commands. It adds nothing to the
// pick list's fields; it supplies the item text, the key dispatch and the
// information panel drawn before every key.
//
// The panel relies on the entry list never being empty while it runs: an
// empty directory holds the "No files" placeholder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/picklist/pick_list.h"

namespace telvo {

class FileEntry;

class FilePanel : public PickList {
 public:
  using PickList::PickList;

  std::string GetItemText(int16_t index) override;
  void HandleKey(int16_t index, KeyCode& key) override;
  void ShowCurrent(int16_t index) override;
  bool ItemStartsWith(int16_t index, std::string_view wanted) override;
  int16_t FirstItemStartingWith(int16_t from, std::string_view wanted) override;
  // Enter on a directory, Tab (the editor) on a file.
  KeyCode DoubleClickKey(int16_t index) override;

 private:
  // The search's form of every item's whole shown name, made for the whole
  // list at the first letter that needs it and kept while only keys that
  // change no name come (see HandleKey); and the items in the byte order of
  // their keys, in which the keys that start with a text are neighbours.
  void MakeSearchKeys();
  std::string_view KeyOf(int16_t index) const;
  int16_t FirstByWalking(int16_t from, std::string_view wanted) const;
  std::vector<std::string> searchKeys_;
  std::vector<int16_t> searchOrder_;
  // The lines last composed, a slot each by item number: a page that
  // scrolls by a row composes one line, not fifteen. A line is taken again
  // only while everything it is made of is as it was.
  struct ItemLine {
    int16_t Index = 0;
    bool DosNames = false, IsDir = false;
    int64_t Size = 0;
    std::string Name, Host, Description, Text;
    bool Shows(int16_t index, const FileEntry& e) const;
  };
  std::array<ItemLine, 64> lines_;
};

// The panel that RunFilePanel runs, for the commands and the reload of the
// directory that act on it; null while none runs.
FilePanel* RunningFilePanel();
// Makes a panel the running one for as long as the scope lives, however its
// run is left.
class RunningPanelScope {
 public:
  explicit RunningPanelScope(FilePanel& panel);
  ~RunningPanelScope();
  RunningPanelScope(const RunningPanelScope&) = delete;
  RunningPanelScope& operator=(const RunningPanelScope&) = delete;
};

inline constexpr std::size_t ListSizeColumns = 12;
// A size as the list shows it, in at most ListSizeColumns columns.
std::string ListSizeText(int64_t size);
// The 78-character list line of item `index` (1-based).
std::string FileItemText(int16_t index);
// Runs the command of `key` on item `index`; may set key to 0 or the panel's Finished.
void FilePanelKey(FilePanel& panel, int16_t index, KeyCode& key);
// Whether an entry is the "No files" placeholder of an empty directory.
bool IsPlaceholder(const FileEntry& entry);

}  // namespace telvo
