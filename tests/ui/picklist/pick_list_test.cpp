// The pick list: its window arithmetic, the order in which a key passes
// through the owner's hooks and the list's own handling, tagging, the scroll
// indicator and the incremental search, each checked on the in-memory screen
// under scripted keys.
#include "ui/picklist/pick_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "screen/text_output.h"
#include "testing/table_rows.h"
#include "text/cp437.h"
#include "ui/ui_fixture.h"

namespace telvo {
namespace {

using testing::Frame;
using testing::UiTest;

// A list of fixed texts that records what the loop hands it.
class TestList : public PickList {
 public:
  TestList(std::vector<std::string> items, uint8_t rows, bool taggable = false, uint8_t colourSet = 0)
      : PickList({.X = 2,
                  .Y = 3,
                  .Width = 12,
                  .Rows = rows,
                  .Count = static_cast<int16_t>(items.size()),
                  .Taggable = taggable,
                  .SearchOn = true,
                  .SearchX = 40,
                  .SearchY = 20,
                  .SearchFill = '.',
                  .ShowScroll = true,
                  .ScrollX = 20,
                  .ScrollTop = 3,
                  .ScrollBottom = static_cast<uint8_t>(3 + rows - 1),
                  .ColourSet = colourSet}),
        items_(std::move(items)),
        tags_(items_.size() + 1, false) {}

  std::string GetItemText(int16_t index) override {
    EXPECT_GE(index, 1);
    EXPECT_LE(index, Count);
    return items_.at(static_cast<std::size_t>(index - 1));
  }
  bool IsTagged(int16_t index) override { return tags_.at(static_cast<std::size_t>(index)); }
  void SetTagged(int16_t index, bool tagged) override { tags_.at(static_cast<std::size_t>(index)) = tagged; }
  void FilterKey(KeyCode& key) override {
    if (key == 'j') key = KeyDown;  // a filter may translate keys
  }
  void HandleKey(int16_t index, KeyCode& key) override {
    handled.push_back(key);
    handledAt.push_back(index);
    if (key == KeyF5) key = 0;  // swallowed
    if (key == KeyF6) {         // the owner drops items and resizes the list
      items_.resize(4);
      SetRowsAndCount(MaxRows, 4);
    }
    if (key == KeyF7) {  // the owner scribbles over the window
      WriteStr(X, Y, 0x07, "############");
    }
    if (key == KeyAltX) Finished = true;
  }
  void ShowCurrent(int16_t index) override { shown.push_back(index); }
  void ShowEmpty() override { ++emptyCalls; }

  std::vector<KeyCode> handled;
  std::vector<int16_t> handledAt;
  std::vector<int16_t> shown;
  int emptyCalls = 0;
  std::vector<bool>& Tags() { return tags_; }

 private:
  std::vector<std::string> items_;
  std::vector<bool> tags_;
};

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back("Item " + std::to_string(i));
  return v;
}

class PickListTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Something on the screen that a blanked window must cover.
    FillRect(1, 1, 80, 25, 0x07, '~');
  }
  // Column 2..13 of the window rows, and the first row's item number.
  std::string Window(int rows) const { return Text(2, 3, 13, 3 + rows - 1); }
};

TEST_F(PickListTest, ShortListDrawsItsItemsAndBlanksTheRestOfTheWindow) {
  TestList list({"alpha", "beta", "gamma"}, 6);
  Type({KeyDown, KeyDown, KeyDown, KeyDown});
  list.Run();
  EXPECT_EQ(list.Rows, 3);
  EXPECT_EQ(list.MaxRows, 6);
  EXPECT_EQ(list.Current, 3);  // Down on item 3 did nothing
  EXPECT_EQ(list.CursorRow, 3);
  EXPECT_EQ(list.emptyCalls, 0);
  EXPECT_EQ(Window(7),
            "alpha       \n"
            "beta        \n"
            "gamma       \n"
            "            \n"
            "            \n"
            "            \n"
            "~~~~~~~~~~~~\n");
  EXPECT_EQ(Attrs(2, 3, 13, 8),
            "171717171717171717171717\n"
            "171717171717171717171717\n"
            "303030303030303030303030\n"
            "171717171717171717171717\n"
            "171717171717171717171717\n"
            "171717171717171717171717\n");
}

TEST_F(PickListTest, ItemsAreCutOrPaddedToTheWidth) {
  TestList list({"a name longer than the window", "short"}, 2, false, 1);
  list.Run();
  EXPECT_EQ(Window(2),
            "a name longe\n"
            "short       \n");
  EXPECT_EQ(Attrs(2, 3, 3, 4), "2020\n5757\n");  // the magenta set
}

struct MoveCase {
  const char* name;
  std::vector<KeyCode> keys;
  int16_t current;
  uint8_t cursorRow;
  int first;  // item shown on window row 1
};

const std::vector<MoveCase> MoveCases = {
    {"Up, PgUp, Home on item 1", {KeyUp, KeyPgUp, KeyHome}, 1, 1, 1},
    {"Down within the window", {KeyDown, KeyDown}, 3, 3, 1},
    {"Down on the last row scrolls by one", {KeyDown, KeyDown, KeyDown, KeyDown, KeyDown}, 6, 5, 2},
    {"PgDn from the top", {KeyPgDn}, 5, 5, 1},
    {"PgDn twice", {KeyPgDn, KeyPgDn}, 9, 5, 5},
    {"End", {KeyEnd}, 30, 5, 26},
    {"Ctrl+PgDn", {KeyCtrlPgDn}, 30, 5, 26},
    {"PgDn near the end is clamped", {KeyEnd, KeyUp, KeyUp, KeyPgDn}, 30, 5, 26},
    {"PgUp from the end", {KeyEnd, KeyPgUp}, 26, 1, 26},
    {"Up on the first row scrolls back", {KeyEnd, KeyPgUp, KeyUp}, 25, 1, 25},
    {"Home from the middle", {KeyPgDn, KeyPgDn, KeyDown, KeyHome}, 1, 1, 1},
    {"Ctrl+PgUp from the middle", {KeyPgDn, KeyDown, KeyCtrlPgUp}, 1, 1, 1},
    {"Down and End on the last item", {KeyEnd, KeyDown, KeyPgDn, KeyEnd}, 30, 5, 26},
    {"a filtered key", {'j', 'j'}, 3, 3, 1},
};
class ListMoves : public PickListTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ListMoves, NavigationKeepsTheBarAndTheWindowInStep) {
  const MoveCase& c = GetParam();
  TestList list(Numbered(30), 5);
  for (KeyCode k : c.keys) keyboard->Type({testing::Key(k)});
  list.Run();
  EXPECT_EQ(list.Current, c.current);
  EXPECT_EQ(list.CursorRow, c.cursorRow);
  std::string expected;
  for (int i = 0; i < 5; ++i) {
    std::string line = "Item " + std::to_string(c.first + i);
    expected += line + std::string(12 - line.size(), ' ') + "\n";
  }
  EXPECT_EQ(Window(5), expected);
  // Only the bar's row is in the current-item colour.
  for (int row = 1; row <= 5; ++row)
    EXPECT_EQ(display->ReadCell(static_cast<std::size_t>((3 + row - 2) * 80 + 1)).Attr,
              row == c.cursorRow ? 0x30 : 0x17)
        << "window row " << row;
}
INSTANTIATE_TEST_SUITE_P(, ListMoves, ::testing::ValuesIn(MoveCases), testing::RowName());

TEST_F(PickListTest, CtrlPgUpOnTheFirstItemRedrawsWhileHomeThereDoesNothing) {
  TestList list(Numbered(8), 4);
  Type({KeyF7, KeyHome});  // Home is dropped: the scribble stays
  list.Run();
  EXPECT_EQ(Text(2, 3, 13, 3), "############\n");

  TestList again(Numbered(8), 4);
  Type({KeyF7, KeyCtrlPgUp});
  again.Run();
  EXPECT_EQ(Text(2, 3, 13, 3), "Item 1      \n");
}

TEST_F(PickListTest, ScrollIndicatorFollowsTheCurrentItem) {
  TestList list(Numbered(30), 8);
  Type({KeyEnd});
  list.Run();
  // Column 20 from row 3 to row 10: arrows at the ends, the thumb at the bottom of the track.
  EXPECT_EQ(Text(20, 3, 20, 10), "↑\n░\n░\n░\n░\n░\n█\n↓\n");
  EXPECT_EQ(Attrs(20, 3, 20, 10), "19\n19\n19\n19\n19\n19\n19\n19\n");
}

TEST_F(PickListTest, EveryKeyGoesThroughTheFilterAndTheOwnerFirst) {
  TestList list(Numbered(10), 5);
  Type({KeyDown, 'j', KeyF5, KeyDown, KeyAltX});
  list.Run();
  EXPECT_EQ(list.handled, (std::vector<KeyCode>{KeyDown, KeyDown, KeyF5, KeyDown, KeyAltX}));
  EXPECT_EQ(list.handledAt, (std::vector<int16_t>{1, 2, 3, 3, 4}));  // F5 was swallowed
  EXPECT_EQ(list.shown, (std::vector<int16_t>{1, 2, 3, 3, 4}));
  EXPECT_TRUE(list.Finished);  // ended by the owner, not by Esc
  EXPECT_TRUE(keyboard->ScriptDone());
}

// A mouse event goes to the owner first, then becomes the keys it stands
// for, each of which goes the whole way too: Up and Down to the line
// clicked (and Enter after a double click), three Up or Down per wheel
// step, Up, Down, PgUp and PgDn on the scroll bar; the thumb, the frame and
// the rows below a short list's last item are nothing.
TEST_F(PickListTest, MouseEventsBecomeTheKeysTheyStandFor) {
  auto press = [](int column, int row, bool twice = false) {
    return MouseKey(MouseEvent{.Action = MousePress,
                               .Column = static_cast<int16_t>(column),
                               .Row = static_cast<int16_t>(row),
                               .Double = twice});
  };
  const KeyEvent wheelDown = MouseKey(MouseEvent{.Action = MouseWheelDown, .Column = 50, .Row = 20});
  const KeyEvent esc{0x1B, 0x01};
  {
    TestList list(Numbered(30), 8);  // rows 3..10; the scroll bar in column 20
    keyboard->Type({press(5, 6), wheelDown, press(13, 3, true), press(20, 4), press(1, 5), press(20, 9),
                    press(20, 10), press(20, 3), esc});
    list.Run();
    const KeyCode M = KeyMouse;
    EXPECT_EQ(list.handled,
              (std::vector<KeyCode>{M, KeyDown, KeyDown, KeyDown,                                 // line 4
                                    M, KeyDown, KeyDown, KeyDown,                                 // wheel
                                    M, KeyUp,   KeyUp,   KeyUp,   KeyUp, KeyUp, KeyUp, KeyEnter,  // double
                                    M, M,  // thumb, frame
                                    M, KeyPgDn, M,       KeyDown, M,     KeyUp, KeyEsc}));
    EXPECT_EQ(list.Current, 8);
  }
  TestList list(Numbered(3), 8);
  keyboard->Type({press(5, 6), press(5, 5), esc});
  list.Run();
  EXPECT_EQ(list.handled, (std::vector<KeyCode>{KeyMouse, KeyMouse, KeyDown, KeyDown, KeyEsc}));
  EXPECT_EQ(list.Current, 3);
}

TEST_F(PickListTest, EmptyListIsBlankAndDropsEveryKeyButEsc) {
  TestList list({}, 5);
  Type({KeyDown, KeyEnd, ' ', 'a', KeyUp});
  list.Run();
  EXPECT_EQ(list.emptyCalls, 1);
  EXPECT_EQ(list.handled, (std::vector<KeyCode>{KeyDown, KeyEnd, ' ', 'a', KeyUp, KeyEsc}));
  EXPECT_EQ(list.shown, (std::vector<int16_t>(6, 1)));
  std::string blankRows;
  for (int i = 0; i < 5; ++i) blankRows += std::string(12, ' ') + "\n";
  EXPECT_EQ(Window(5), blankRows);
  EXPECT_EQ(Text(20, 3, 20, 3), "~\n");  // no scroll indicator
  EXPECT_EQ(Text(40, 20, 59, 20), std::string(20, '.') + "\n");
}

TEST_F(PickListTest, SpaceTagsAndMovesDownAndKeepsTheBarOnTheLastItem) {
  TestList list({"one", "two", "three"}, 5, true);
  Type({' ', KeyDown, ' '});
  list.Run();
  EXPECT_EQ(list.Tags(), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(list.Current, 3);
  EXPECT_EQ(Attrs(2, 3, 2, 5), "1F\n17\n2F\n");  // tagged; normal; current and tagged
  EXPECT_EQ(list.handled.back(), KeyEsc);
}

TEST_F(PickListTest, ShrinkingBelowThePositionPutsTheBarOnTheLastItem) {
  TestList list(Numbered(20), 5);
  Type({KeyPgDn, KeyPgDn, KeyF6});
  list.Run();
  EXPECT_EQ(list.Count, 4);
  EXPECT_EQ(list.Rows, 4);
  EXPECT_EQ(list.Current, 4);
  EXPECT_EQ(list.CursorRow, 4);
  EXPECT_EQ(Window(5),
            "Item 1      \n"
            "Item 2      \n"
            "Item 3      \n"
            "Item 4      \n"
            "            \n");
  EXPECT_EQ(Attrs(2, 6, 2, 7), "30\n17\n");
}

TEST_F(PickListTest, OwnerChangingCurrentAndRefreshingShowsItInTheWindow) {
  TestList list(Numbered(50), 10);
  const std::vector<std::pair<int16_t, std::pair<uint8_t, int>>> cases = {
      // Current, cursor row before -> (cursor row after, first item shown)
      {5, {5, 1}},     // near the top the window starts at item 1
      {12, {2, 11}},   // the bar keeps its row
      {48, {8, 41}},   // near the end the window ends at the last item
      {80, {10, 41}},  // beyond the end: the last item
      {0, {1, 1}},     // before the start: the first item
  };
  for (const auto& [current, expected] : cases) {
    SCOPED_TRACE(current);
    list.Current = current;
    list.CursorRow = current == 5 ? 8 : current == 80 || current == 0 ? 5 : 2;
    list.Refresh();
    EXPECT_EQ(list.CursorRow, expected.first);
    const int16_t clamped = std::clamp<int16_t>(current, 1, 50);
    EXPECT_EQ(list.Current, clamped);
    EXPECT_EQ(list.Current - (list.CursorRow - 1), expected.second);
    EXPECT_EQ(Text(2, 3, 13, 3), "Item " + std::to_string(expected.second) +
                                     std::string(7 - std::to_string(expected.second).size(), ' ') + "\n");
  }
}

// Random keys, resizes and jumps on lists of many shapes: after every step
// the bar stands on the current item inside the window and the window shows
// consecutive items.
class RandomKeys : public PickListTest, public ::testing::WithParamInterface<int> {};

TEST_P(RandomKeys, NoKeySequenceLeavesTheWindowInconsistent) {
  class CheckedList : public TestList {
   public:
    CheckedList(std::vector<std::string> items, uint8_t rows, std::mt19937& rng)
        : TestList(std::move(items), rows), rng_(rng) {}
    void HandleKey(int16_t /*index*/, KeyCode& key) override {
      Check();
      if (key == KeyF6) {  // the owner resizes the list
        const int16_t count = static_cast<int16_t>(1 + rng_() % 40);
        SetRowsAndCount(static_cast<uint8_t>(1 + rng_() % 12), count);
      } else if (key == KeyF7) {  // the owner moves the current item
        Current = static_cast<int16_t>(static_cast<int>(rng_() % 50) - 5);
        Refresh();
      }
    }
    bool IsTagged(int16_t /*index*/) override { return false; }
    std::string GetItemText(int16_t index) override {
      EXPECT_GE(index, 1);
      EXPECT_LE(index, Count);
      return "Item " + std::to_string(index);
    }
    void Check() {
      ASSERT_GE(Current, 1);
      ASSERT_LE(Current, Count);
      ASSERT_GE(CursorRow, 1);
      ASSERT_LE(CursorRow, Rows);
      ASSERT_LE(Rows, Count);
      const int first = Current - (CursorRow - 1);
      ASSERT_GE(first, 1);
      ASSERT_LE(first + Rows - 1, Count);
      for (int row = 1; row <= Rows; ++row) {
        std::string line = "Item " + std::to_string(first + row - 1);
        line.resize(Width, ' ');
        std::string onScreen;
        for (int col = 0; col < Width; ++col)
          onScreen += static_cast<char>(
              Display().ReadCell(static_cast<std::size_t>((Y + row - 2) * 80 + X - 1 + col)).Char);
        ASSERT_EQ(onScreen, line) << "window row " << row;
        const uint8_t attr = Display().ReadCell(static_cast<std::size_t>((Y + row - 2) * 80 + X - 1)).Attr;
        ASSERT_EQ(attr, row == CursorRow ? 0x30 : 0x17) << "window row " << row;
      }
    }

   private:
    std::mt19937& rng_;
  };

  const std::vector<KeyCode> keys = {KeyUp,  KeyDown, KeyPgUp,      KeyPgDn,      KeyHome,
                                     KeyEnd, KeyUp,   KeyDown,      KeyCtrlPgUp,  KeyCtrlPgDn,
                                     KeyF6,  KeyF7,   KeyCode{'i'}, KeyCode{'1'}, KeyCode{'2'}};
  // Each round its own seed, so that a failing round is run again by its name.
  std::mt19937 rng(20261222u + static_cast<unsigned>(GetParam()));
  const int count = 1 + static_cast<int>(rng() % 30);
  const uint8_t rows = static_cast<uint8_t>(1 + rng() % 10);
  CheckedList list(Numbered(count), rows, rng);
  std::vector<KeyEvent> script;
  for (int i = 0; i < 40; ++i) script.push_back(testing::Key(keys[rng() % keys.size()]));
  keyboard->Type(script);
  list.Run();
  list.Check();
}
INSTANTIATE_TEST_SUITE_P(, RandomKeys, ::testing::Range(0, 60), testing::RoundName());

class SearchTest : public PickListTest {
 protected:
  std::string SearchField() const { return Text(40, 20, 59, 20); }
};

TEST_F(SearchTest, TypedLettersFindTheFirstItemFromTheTopInEitherCase) {
  TestList list({"  apple", "Banana", "red car", "Rest", "rem", "zebra"}, 6);
  Type({KeyEnd, KeyUp, 'r', 'E'});  // the current item "rem" matches too
  list.Run();
  ASSERT_GE(keyboard->frames.size(), 5u);
  const Frame& afterSearch = keyboard->frames[4];
  EXPECT_EQ(afterSearch.Text(40, 20, 59, 20), "RE..................\n");
  EXPECT_EQ(afterSearch.Attrs(40, 20, 41, 20), "1919\n");
  EXPECT_EQ(afterSearch.Attrs(2, 5, 2, 5), "30\n");  // "red car" is current
  EXPECT_EQ(list.Current, 3);
  // Esc ended the search and the run: the field is blank again.
  EXPECT_EQ(SearchField(), "....................\n");
}

struct SearchCase {
  const char* name;
  std::vector<std::string> items;
  std::string typed;
  int16_t current;
  std::string field;
};
const std::string NationalItem = "ÇÜ national";
const std::vector<SearchCase> SearchCases = {
    {"leading blanks are ignored", {"zzz", "   apple"}, "ap", 2, "AP.................."},
    {"no match keeps text and position", {"abc", "abd", "xyz"}, "abx", 1, "AB.................."},
    {"a later letter still extends", {"abc", "abd", "xyz"}, "abxd", 2, "ABD................."},
    {"no match at all leaves the screen alone", {"abc"}, "q", 1, std::string(20, '~')},
    {"the 21st character is ignored",
     {"x", std::string(25, 'A')},
     std::string(21, 'a'),
     2,
     std::string(20, 'A')},
    {"national lower case finds upper case",
     {"abc", NationalItem},
     "\x87\x81",
     2,
     "\x80\x9A.................."},
    {"digits and punctuation", {"a", "1-2"}, "1-", 2, "1-.................."},
};
class Searches : public SearchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Searches, SearchCases) {
  const SearchCase& c = GetParam();
  TestList list(c.items, 5);
  keyboard->Type(testing::TextKeys(c.typed));
  keyboard->Type({testing::Key(KeyAltX)});
  list.Run();
  EXPECT_EQ(list.Current, c.current);
  // The field as it stood before the last key, which ends the search.
  EXPECT_EQ(keyboard->frames.back().Text(40, 20, 59, 20), Cp437ToUtf8(c.field) + "\n");
  EXPECT_EQ(SearchField(), "....................\n");
}
INSTANTIATE_TEST_SUITE_P(, Searches, ::testing::ValuesIn(SearchCases), testing::RowName());

struct EnderCase {
  const char* name;
  KeyCode key;
};
const std::vector<EnderCase> EnderCases = {{"Down", KeyDown},
                                           {"Enter", KeyEnter},
                                           {"F5, which is swallowed", KeyF5},
                                           {"Space", ' '},
                                           {"Home", KeyHome}};
class SearchEnders : public SearchTest, public ::testing::WithParamInterface<EnderCase> {};

TEST_P(SearchEnders, AnyOtherKeyEndsTheSearch) {
  TestList list({"abc", "abd", "b"}, 5);
  Type({'a', 'b'});
  Type({GetParam().key});
  Type({'d', KeyAltX});
  list.Run();
  // After the ender, "d" starts a new search that finds nothing.
  EXPECT_EQ(SearchField(), "....................\n");
  EXPECT_TRUE(list.SearchText.empty());
}
INSTANTIATE_TEST_SUITE_P(, SearchEnders, ::testing::ValuesIn(EnderCases), testing::RowName());

TEST_F(SearchTest, AJumpFarDownPlacesTheWindowAroundTheFoundItem) {
  std::vector<std::string> items = Numbered(30);
  items[19] = "Target";
  TestList list(items, 5);
  Type({'t', KeyAltX});
  list.Run();
  EXPECT_EQ(list.Current, 20);
  EXPECT_EQ(list.CursorRow, 1);
  EXPECT_EQ(Text(2, 3, 13, 4), "Target      \nItem 21     \n");
}

TEST_F(PickListTest, ConstructorFitsTheWindowOnTheScreen) {
  TestList tall(Numbered(40), 30);  // rows 3..32 on a 25-row screen
  EXPECT_EQ(tall.Rows, 23);
  EXPECT_EQ(tall.MaxRows, 30);
  TestList shortList(Numbered(2), 10);
  EXPECT_EQ(shortList.Rows, 2);
  EXPECT_EQ(shortList.Current, 1);
  EXPECT_EQ(shortList.Colours, (std::array<uint8_t, 7>{0x17, 0x17, 0x1F, 0x30, 0x2F, 0x19, 0x19}));
}

}  // namespace
}  // namespace telvo
