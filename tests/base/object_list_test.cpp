// ObjectList: it grows by its step only when full, owns its items (freeing
// one destroys it, deleting one hands it back), and ends the program with
// 213 for an index outside the list and 214 past 16,380 items.
#include "base/object_list.h"

#include <gtest/gtest.h>

#include <functional>

namespace telvo {
namespace {

struct Item : Object {
  explicit Item(int v, int* destroyed = nullptr) : Value(v), Destroyed(destroyed) {}
  ~Item() override {
    if (Destroyed) ++*Destroyed;
  }
  int Value;
  int* Destroyed;
};

uint16_t RunTimeErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunTimeError& e) {
    return e.Code;
  }
  return 0;
}

TEST(ObjectList, GrowsByItsStepOnlyWhenFull) {
  const struct {
    int capacity, delta, inserts, expected;
  } cases[] = {
      {1, 1, 5, 5}, {1, 4, 2, 5}, {1, 4, 6, 9}, {10, 5, 10, 10}, {10, 5, 11, 15}, {0, 3, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.capacity << " step " << c.delta << ", " << c.inserts << " items");
    ObjectList<Item> list(c.capacity, c.delta);
    for (int i = 0; i < c.inserts; ++i) list.Insert(std::make_unique<Item>(i));
    EXPECT_EQ(list.Count(), c.inserts);
    EXPECT_EQ(list.Capacity(), c.expected);
    for (int i = 0; i < c.inserts; ++i) EXPECT_EQ(list.At(i).Value, i);
  }
}

TEST(ObjectList, OwnsItsItems) {
  int destroyed = 0;
  {
    ObjectList<Item> list;
    for (int i = 0; i < 4; ++i) list.Insert(std::make_unique<Item>(i, &destroyed));
    const Item* third = &list.At(2);
    EXPECT_EQ(list.IndexOf(third), 2);

    list.FreeItem(1);  // destroyed, the later ones move down
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IndexOf(third), 1);

    std::unique_ptr<Item> taken = list.AtDelete(0);  // handed back, not destroyed
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(taken->Value, 0);
    EXPECT_EQ(list.At(0).Value, 2);
    EXPECT_EQ(list.IndexOf(taken.get()), -1);
  }
  EXPECT_EQ(destroyed, 4) << "the list destroys what it still holds, and the taken item went with its owner";
}

TEST(ObjectList, BadIndexIsRunTimeError213) {
  ObjectList<Item> list;
  list.Insert(std::make_unique<Item>(1));
  for (int index : {-1, 1, 100}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(RunTimeErrorOf([&] { list.At(index); }), ErrorCollectionIndex);
    EXPECT_EQ(RunTimeErrorOf([&] { list.FreeItem(index); }), ErrorCollectionIndex);
    EXPECT_EQ(RunTimeErrorOf([&] { list.AtDelete(index); }), ErrorCollectionIndex);
  }
  EXPECT_EQ(list.Count(), 1);
  ObjectList<Item> empty;
  EXPECT_EQ(RunTimeErrorOf([&] { empty.At(0); }), ErrorCollectionIndex);
}

TEST(ObjectList, GrowingPast16380IsRunTimeError214) {
  ObjectList<Item> list(MaxCollectionSize - 2, 1);
  for (int i = 0; i < MaxCollectionSize; ++i) list.Insert(std::make_unique<Item>(i));
  EXPECT_EQ(list.Count(), MaxCollectionSize);
  EXPECT_EQ(RunTimeErrorOf([&] { list.Insert(std::make_unique<Item>(0)); }), ErrorCollectionOverflow);
  EXPECT_EQ(list.Count(), MaxCollectionSize);

  // A step that would jump past the limit grows the list to the limit only.
  ObjectList<Item> stepped(MaxCollectionSize - 1, 100);
  for (int i = 0; i < MaxCollectionSize; ++i) stepped.Insert(std::make_unique<Item>(i));
  EXPECT_EQ(stepped.Capacity(), MaxCollectionSize);
  EXPECT_EQ(RunTimeErrorOf([&] { stepped.Insert(std::make_unique<Item>(0)); }), ErrorCollectionOverflow);
  EXPECT_EQ(RunTimeErrorOf([] { ObjectList<Item> tooBig(MaxCollectionSize + 1, 1); }),
            ErrorCollectionOverflow);
}

}  // namespace
}  // namespace telvo
