/*
 * Runs a scrolling list in a screen window: keys and mouse events move a current item, and typed
 * characters look up the first item that starts with them. Each pass of Run takes one key, lets
 * the hooks see it, reduces it to what it means for the list, and then searches or runs a bound
 * move. Items and rows count from 1, and Current and CursorRow together fix the view: row 1 shows
 * item Current - (CursorRow - 1). Mouse events become ordinary keys in a queue that later passes
 * read first, so they obey the same limits as typed ones.
 */
#include "ui/picklist/pick_list.h"

#include <algorithm>
#include <cstdlib>

#include "screen/colour_roles.h"
#include "screen/key_bindings.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "text/code_page.h"
#include "text/text_helpers.h"
#include "text/unicode.h"

namespace telvo {
namespace {

// Set 0 (blue) and set 1 (magenta), by PickListColour element.
constexpr std::array<uint8_t, 7> BlueSet{RoleAttr(RoleListWindow),        RoleAttr(RoleListItem),
                                         RoleAttr(RoleListTagged),        RoleAttr(RoleListCurrent),
                                         RoleAttr(RoleListCurrentTagged), RoleAttr(RoleListScroll),
                                         RoleAttr(RoleListSearch)};
// Keeps the element order of BlueSet, since one element number indexes either set; each tagged
// colour follows its untagged one because DrawItem adds 1 to reach it.
constexpr std::array<uint8_t, 7> MagentaSet{
    RoleAttr(RolePopupListWindow),  RoleAttr(RolePopupListItem),          RoleAttr(RolePopupListTagged),
    RoleAttr(RolePopupListCurrent), RoleAttr(RolePopupListCurrentTagged), RoleAttr(RolePopupListScroll),
    RoleAttr(RolePopupListSearch)};

}  // namespace

// Both sides of a comparison go through this, so case does not matter and a letter with a separate
// mark equals the composed character.
std::string PickSearchKey(std::string_view s) { return UpperText(ComposedText(s)); }

// The printable ASCII characters come as themselves, any other typed
// character as its text; a letter of the upper half of the code page as the
// character the screen shows for it.
std::string SearchCharOf(KeyCode key) {
  if (key >= 0x21 && key <= 0x7E) return std::string(1, static_cast<char>(key));
  if (key == KeyText) return LastText();
  if (key >= 0x80 && key <= 0xBF) return GlyphsToUtf8(std::string(1, static_cast<char>(key)));
  return "";
}

// Must accept the same codes as SearchCharOf: DoKey decides by this test, and IncrementalSearch
// then asks for the text. A plain blank, 0x20, is in neither, so it ends a search instead of
// extending it.
bool IsSearchKey(KeyCode key) {
  return (key >= 0x21 && key <= 0x7E) || key == KeyText || (key >= 0x80 && key <= 0xBF);
}

// wanted must already have gone through PickSearchKey; only the item's text is folded here.
bool PickList::ItemStartsWith(int16_t index, std::string_view wanted) {
  std::string t = PickSearchKey(TrimBoth(GetItemText(index), ' '));
  return std::string_view(t).starts_with(wanted);
}

int16_t PickList::FirstItemStartingWith(int16_t from, std::string_view wanted) {
  // The index is an int so that a Count of 32767 cannot overflow it and keep the loop from ending.
  for (int i = std::max<int>(from, 1); i <= Count; ++i)
    if (ItemStartsWith(static_cast<int16_t>(i), wanted)) return static_cast<int16_t>(i);
  return 0;
}

PickList::PickList(const PickListLayout& layout)
    : X(layout.X),
      Y(layout.Y),
      Rows(layout.Rows),
      MaxRows(layout.Rows),
      Width(layout.Width),
      CursorRow(1),
      Count(layout.Count),
      Taggable(layout.Taggable),
      ShowScroll(layout.ShowScroll),
      ScrollX(layout.ScrollX),
      ScrollTop(layout.ScrollTop),
      ScrollBottom(layout.ScrollBottom),
      SearchOn(layout.SearchOn),
      SearchX(layout.SearchX),
      SearchY(layout.SearchY),
      Current(1),
      Finished(false),
      Colours(layout.ColourSet == 0 ? BlueSet : MagentaSet),
      SearchFill(layout.SearchFill) {
  const int screenRows = ScreenRows();
  const int screenColumns = ScreenColumns();
  // On a 25-row screen, Y 20 with 10 rows would end at row 29, so Rows becomes 6.
  if (Y + Rows - 1 > screenRows) Rows = static_cast<uint8_t>(screenRows - Y + 1);
  if (X + Width - 1 > screenColumns) Width = static_cast<uint8_t>(screenColumns - X + 1);
  // A short list uses only as many rows as it has items; MaxRows keeps the layout's height for
  // clearing the rest.
  if (Rows >= Count) Rows = static_cast<uint8_t>(std::max<int16_t>(Count, 0));
}

PickList::~PickList() = default;

// A list with tags must supply both methods: Space stores the opposite of what IsTagged answers,
// and DrawItem picks the colour by it.
bool PickList::IsTagged(int16_t /*index*/) { return false; }
void PickList::SetTagged(int16_t /*index*/, bool /*tagged*/) {}
void PickList::ShowEmpty() {}
void PickList::FilterKey(KeyCode& /*key*/) {}

void PickList::DrawScrollIndicator() {
  DrawScrollBar(ScrollX, ScrollTop, ScrollBottom, Colours[PickScroll], Current, Count);
}

// Restores Rows to the full height, which Refresh alone does not do once Count exceeds MaxRows.
// The height is not fitted to the screen here.
void PickList::SetRowsAndCount(uint8_t rows, int16_t count) {
  Count = count;
  Rows = rows;
  MaxRows = rows;
  Refresh();
}

// Fits Rows, Current and CursorRow to the present Count, then redraws. Call it after Count or
// Current changed without a move.
void PickList::Refresh() {
  if (MaxRows < CursorRow) CursorRow = MaxRows;
  if (Count == 0) {
    ClearWindow(true);
    return;
  }
  int first = MaxRows > Current ? 1 : Current - (CursorRow - 1);
  if (MaxRows >= Count) Rows = static_cast<uint8_t>(Count);
  if (MaxRows >= Count && Rows <= CursorRow) CursorRow = Rows;
  if (first < 1) first = 1;
  // The last page stays full. With 20 items, 10 rows, Current 18 and CursorRow 3, first goes from
  // 16 to 11, and CursorRow below becomes 10 - (20 - 18) = 8, the row where item 18 now stands.
  if (first + Rows - 1 > Count) first = Count - (Rows - 1);
  if (Current < 1) Current = 1;
  if (Current > Count) Current = Count;
  if (Current - (CursorRow - 1) + (Rows - 1) > Count)
    CursorRow = static_cast<uint8_t>(Rows - (Count - Current));
  if (Rows > Current) CursorRow = static_cast<uint8_t>(Current);
  // Blanks the rows below a short list, where items of a longer one may still show.
  if (Rows != MaxRows) ClearWindow(false);
  DrawWindow(static_cast<int16_t>(first));
}

void PickList::ScrollTo(int16_t first) {
  if (Count == 0) {
    ClearWindow(true);
    return;
  }
  int f = std::max<int>(first, 1);
  if (f + Rows - 1 > Count) f = Count - (Rows - 1);
  DrawWindow(static_cast<int16_t>(f));
}

void PickList::DrawWindow(int16_t first) {
  int item = first;
  for (int row = 1; row <= Rows && item <= Count; ++row, ++item)
    DrawItem(static_cast<int16_t>(item), static_cast<uint8_t>(row), row == CursorRow);
}

void PickList::DrawItem(int16_t index, uint8_t row, bool isCurrent) {
  uint8_t element = isCurrent ? PickCurrent : PickNormal;
  if (IsTagged(index)) ++element;
  const auto y = static_cast<uint8_t>(Y + row - 1);
  const int used = WriteText(X, y, Colours[element], GetItemText(index), Width);
  // Pads to the full width so that nothing of a longer item drawn here before remains.
  if (used < Width)
    WriteStr(static_cast<uint8_t>(X + used), y, Colours[element], std::string(Width - used, ' '));
}

void PickList::ClearWindow(bool callHook) {
  ClearRect(X, Y, static_cast<uint8_t>(X + Width - 1), static_cast<uint8_t>(Y + MaxRows - 1),
            Colours[PickWindow]);
  if (callHook) ShowEmpty();
}

void PickList::ClearSearch() {
  SearchText.clear();
  searchMatch_ = 0;
  ShowSearchText("");
}

// The text in the field, the field's own character behind it.
void PickList::ShowSearchText(std::string_view text) {
  const int used = WriteText(SearchX, SearchY, Colours[PickSearch], text, SearchFieldWidth);
  WriteStr(static_cast<uint8_t>(SearchX + used), SearchY, Colours[PickSearch],
           RepeatChar(static_cast<uint8_t>(SearchFieldWidth - used), SearchFill));
}

void PickList::IncrementalSearch(KeyCode key) {
  const std::string typed = SearchCharOf(key);
  if (!SearchOn || typed.empty()) return;
  // Composed as a whole: a mark typed on its own joins the letter before it.
  const std::string wanted = PickSearchKey(SearchText + typed);
  if (TextColumns(wanted) > SearchFieldWidth) return;
  // Every item before the shorter text's first match fails the longer text too.
  int from = searchMatch_ > 0 && searchCount_ == Count ? searchMatch_ : 1;
  if (int i = FirstItemStartingWith(static_cast<int16_t>(from), wanted); i > 0) {
    SearchText = wanted;
    searchMatch_ = static_cast<int16_t>(i);
    searchCount_ = Count;
    ShowSearchText(wanted);
    // Refresh rather than ScrollTo, because a jump may also need a new CursorRow.
    if (i != Current) {
      Current = static_cast<int16_t>(i);
      Refresh();
    }
    return;
  }
  // No item starts with the longer text: the typed character is dropped.
}

// Needs Current above 1, which ListKey ensures. The old row loses its highlight before Current
// changes; in row 1 the scroll repaints the whole window instead.
void PickList::MoveUp() {
  if (CursorRow != 1) DrawItem(Current, CursorRow, false);
  --Current;
  if (CursorRow != 1)
    --CursorRow;
  else
    ScrollTo(Current);
  DrawItem(Current, CursorRow, true);
}

void PickList::MoveDown() {
  if (CursorRow != Rows) DrawItem(Current, CursorRow, false);
  ++Current;
  if (CursorRow != Rows) {
    ++CursorRow;
    DrawItem(Current, CursorRow, true);
  } else {
    ScrollTo(static_cast<int16_t>(Current - (Rows - 1)));
  }
}

// Moves by Rows - 1, so one item stays in view: from item 15 with 10 rows to item 6, with 15 now
// in the last row.
void PickList::PageUp() {
  CursorRow = 1;
  Current = static_cast<int16_t>(std::max(Current - (Rows - 1), 1));
  ScrollTo(Current);
}

void PickList::PageDown() {
  CursorRow = Rows;
  Current = static_cast<int16_t>(std::min<int>(Current + (Rows - 1), Count));
  ScrollTo(static_cast<int16_t>(Current - (Rows - 1)));
}

void PickList::MoveFirst() {
  CursorRow = 1;
  Current = 1;
  ScrollTo(1);
}

void PickList::MoveLast() {
  CursorRow = Rows;
  Current = Count;
  // ScrollTo pulls this back to the last full page: 20 items in 10 rows start at 11.
  ScrollTo(Count);
}

void PickList::Finish() { Finished = true; }

// The list's own keys, as its help names them; typed characters search.
const std::array<KeyBinding<void (PickList::*)()>, 9> PickList::Bindings{{
    {KeyUp, &PickList::MoveUp},
    {KeyDown, &PickList::MoveDown},
    {KeyPgUp, &PickList::PageUp},
    {KeyPgDn, &PickList::PageDown},
    {KeyHome, &PickList::MoveFirst},
    {KeyCtrlPgUp, &PickList::MoveFirst},
    {KeyEnd, &PickList::MoveLast},
    {KeyCtrlPgDn, &PickList::MoveLast},
    {KeyEsc, &PickList::Finish},
}};

void PickList::Run() {
  Refresh();
  do {
    if (ShowScroll && Count > 0) DrawScrollIndicator();
    // The hooks get Current even when the list is empty, so they must not assume that such an item
    // exists.
    ShowCurrent(Current);
    DoKey(ListKey(NextKey()));
    if (ShowScroll && Count > 0) DrawScrollIndicator();
  } while (!Finished);
}

// Enter has no binding in the list, so a double click takes effect only through the key hooks.
KeyCode PickList::DoubleClickKey(int16_t) { return KeyEnter; }

KeyCode PickList::NextKey() {
  if (mouseKeys_.empty()) return ReadKey();
  KeyCode key = mouseKeys_.front();
  mouseKeys_.pop_front();
  return key;
}

void PickList::MouseKeys() {
  const MouseEvent& m = LastMouse();
  auto repeat = [&](KeyCode key, int times) { mouseKeys_.insert(mouseKeys_.end(), times, key); };
  if (m.Action == MouseWheelUp || m.Action == MouseWheelDown) {
    repeat(m.Action == MouseWheelUp ? KeyUp : KeyDown, 3);
    return;
  }
  if (ClickedIn(X, Y, X + Width - 1, Y + Rows - 1)) {
    const int row = m.Row - Y + 1;
    // Derives the clicked item from the row distance: with item 14 in row 4, a click in row 7
    // means item 17 and queues three KeyDown.
    const int index = Current - CursorRow + row;
    if (index < 1 || index > Count) return;
    repeat(row < CursorRow ? KeyUp : KeyDown, std::abs(row - CursorRow));
    // Queued behind the steps, so Current has reached the clicked item when this key is read.
    if (m.Double) mouseKeys_.push_back(DoubleClickKey(static_cast<int16_t>(index)));
  } else if (ShowScroll && ClickedIn(ScrollX, ScrollTop, ScrollX, ScrollBottom)) {
    const int thumb = ScrollThumbRow(ScrollTop, ScrollBottom, Current, Count);
    if (m.Row == ScrollTop) {
      repeat(KeyUp, 1);
    } else if (m.Row == ScrollBottom) {
      repeat(KeyDown, 1);
    } else if (m.Row != thumb) {
      repeat(m.Row < thumb ? KeyPgUp : KeyPgDn, 1);
    }
  }
}

// What a key means to the list once the owner has seen it: an empty list
// takes only Esc, Space in a taggable list toggles the tag and moves down,
// and a move past either end is nothing.
KeyCode PickList::ListKey(KeyCode key) {
  FilterKey(key);
  // Sees the key as FilterKey left it, mouse events included, before the list drops or changes it.
  HandleKey(Current, key);
  if (key == KeyMouse) {
    MouseKeys();
    return 0;
  }
  if (Count == 0 && key != KeyEsc) return 0;
  if (key == KeySpace && Taggable) {
    SetTagged(Current, !IsTagged(Current));
    // On the last item the KeyDown below is dropped, so the new tag colour must be drawn here;
    // elsewhere MoveDown repaints the row.
    if (Current == Count) DrawItem(Current, CursorRow, true);
    key = KeyDown;
  }
  if (Current == 1 && (key == KeyUp || key == KeyPgUp || key == KeyHome)) return 0;
  if (Current == Count && (key == KeyDown || key == KeyPgDn || key == KeyEnd)) return 0;
  return key;
}

// A typed character searches; any other key ends the search and runs its
// binding.
void PickList::DoKey(KeyCode key) {
  if (IsSearchKey(key)) {
    IncrementalSearch(key);
    return;
  }
  // Also reached with the 0 of a dropped key or a mouse event, so those end the search too.
  if (SearchOn) ClearSearch();
  if (auto command = BoundCommand(Bindings, key)) (this->*command)();
}

}  // namespace telvo
