// PickList: the scrolling, searchable list control that the file panel is
// built on. It knows nothing of its items: it asks the owner for each item's
// text and tag state, and hands every key to the owner before acting on it.
//
// Invariants after every Refresh of a non-empty list: 1 <= Current <= Count,
// 1 <= CursorRow <= Rows, Rows <= Count, and the window shows the items
// Current - (CursorRow - 1) .. that + Rows - 1, all of them within 1..Count.
// Positions are 1-based screen columns and rows; items are numbered from 1.
//
// The mouse acts through the keys: a mouse event the owner leaves alone
// becomes the keys it stands for, each of which then goes its whole way
// (FilterKey, HandleKey, the list) as if typed.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "screen/key_bindings.h"
#include "screen/keyboard.h"

namespace telvo {

// Elements of PickList::Colours.
enum PickListColour : uint8_t {
  PickWindow = 0,
  PickNormal = 1,
  PickTagged = 2,
  PickCurrent = 3,
  PickCurrentTagged = 4,
  PickScroll = 5,
  PickSearch = 6,
};

inline constexpr uint8_t SearchFieldWidth = 20;

// Where a list stands and what it offers, named so that a call reads as what
// it sets: PickList({.X = 2, .Y = 3, .Width = 78, .Rows = 15, ...}). The
// fields are in the order the list documents its construction.
struct PickListLayout {
  uint8_t X = 1;
  uint8_t Y = 1;
  uint8_t Width = 1;
  uint8_t Rows = 1;
  int16_t Count = 0;
  bool Taggable = false;  // Space toggles the current item's tag and moves down
  bool SearchOn = false;  // typed characters search the list
  uint8_t SearchX = 1;    // where the search text is shown
  uint8_t SearchY = 1;
  char SearchFill = ' ';  // fills the search field behind the typed text
  bool ShowScroll = false;
  uint8_t ScrollX = 1;  // column and rows of the scroll indicator
  uint8_t ScrollTop = 1;
  uint8_t ScrollBottom = 1;
  uint8_t ColourSet = 0;  // 0 the blue set, any other value the magenta one
};

class PickList {
 public:
  // The constructor draws nothing; Run draws the window at its first pass.
  explicit PickList(const PickListLayout& layout);
  PickList(const PickList&) = delete;
  PickList& operator=(const PickList&) = delete;

  // The owner's plug-in points, in their slot order.
  virtual std::string GetItemText(int16_t index) = 0;
  virtual bool IsTagged(int16_t index);
  virtual void SetTagged(int16_t index, bool tagged);
  // Sees every key first; may change it, set it to 0 to swallow it, or set Finished.
  virtual void HandleKey(int16_t index, KeyCode& key) = 0;
  // Called before each key; with Count 0 it still gets the last Current.
  virtual void ShowCurrent(int16_t index) = 0;
  virtual void ShowEmpty();
  virtual void DrawScrollIndicator();
  virtual ~PickList();
  virtual void FilterKey(KeyCode& key);
  // Whether item index's text, without its blanks at either end and in the
  // search's case (PickSearchKey), starts with wanted: the incremental
  // search's test. A list whose texts start in a known way can answer
  // without building them.
  virtual bool ItemStartsWith(int16_t index, std::string_view wanted);
  // The first item from `from` on for which ItemStartsWith holds, 0 for none.
  virtual int16_t FirstItemStartingWith(int16_t from, std::string_view wanted);
  // The key a double click on item index stands for (after the click has
  // moved the highlight there): Enter unless the owner says otherwise.
  virtual KeyCode DoubleClickKey(int16_t index);

  // The modal key loop; returns once Finished is set.
  void Run();
  void SetRowsAndCount(uint8_t rows, int16_t count);
  void Refresh();
  void DrawItem(int16_t index, uint8_t row, bool isCurrent);
  void DrawWindow(int16_t first);
  void ClearWindow(bool callHook);
  void IncrementalSearch(KeyCode key);
  void ScrollTo(int16_t first);

  uint8_t X;
  uint8_t Y;
  uint8_t Rows;
  uint8_t MaxRows;
  uint8_t Width;
  uint8_t CursorRow;
  int16_t Count;
  bool Taggable;
  bool ShowScroll;
  uint8_t ScrollX;
  uint8_t ScrollTop;
  uint8_t ScrollBottom;
  bool SearchOn;
  uint8_t SearchX;
  uint8_t SearchY;
  int16_t Current;
  bool Finished;
  std::array<uint8_t, 7> Colours;
  char SearchFill;  // a byte of the screen's code page
  // The text typed so far in the search's case, UTF-8 of at most
  // SearchFieldWidth columns.
  std::string SearchText;

 private:
  static const std::array<KeyBinding<void (PickList::*)()>, 9> Bindings;

  // The next key: one a mouse event stood for, else one read.
  KeyCode NextKey();
  // Queues the keys the last mouse event stands for: Up and Down to the
  // line clicked (and DoubleClickKey on a double click), three Up or Down
  // per wheel step, Up, Down, PgUp and PgDn on the scroll bar.
  void MouseKeys();
  KeyCode ListKey(KeyCode key);
  void DoKey(KeyCode key);
  void ClearSearch();
  void ShowSearchText(std::string_view text);
  void MoveUp();
  void MoveDown();
  void PageUp();
  void PageDown();
  void MoveFirst();
  void MoveLast();
  void Finish();

  // The item where SearchText matched first (0 while it is empty), with the
  // Count of then: a longer text cannot match before it, so its search
  // starts there.
  std::deque<KeyCode> mouseKeys_;
  int16_t searchMatch_ = 0;

  int16_t searchCount_ = 0;
};

// The search's form of a text: composed (NFC), so that a letter with marks
// matches however a name or the keyboard spells it, and every letter that
// has one in upper case.
std::string PickSearchKey(std::string_view s);
// What a typed key adds to the search, in UTF-8: a printable character other
// than the blank; "" for every other key.
std::string SearchCharOf(KeyCode key);
// Whether a key is a search character; such keys change nothing but the
// position in the list.
bool IsSearchKey(KeyCode key);

}  // namespace telvo
