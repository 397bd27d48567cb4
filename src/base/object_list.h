// ObjectList: an ordered list of owned objects addressed by a 0-based index.
//
// Invariants: Count() <= Capacity() <= MaxCollectionSize. Insert grows the
// capacity by the growth step only when the list is full, so a list that
// starts with capacity 1 and step 1 grows one slot at a time. An index outside
// 0..Count()-1 ends the program with run-time error 213, growing past 16,380
// items with 214, and exhausted memory with 203.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "base/object.h"
#include "errors/run_time_error.h"

namespace telvo {

inline constexpr int MaxCollectionSize = 16380;

template <typename T>
class ObjectList : public Object {
 public:
  ObjectList(int capacity = 1, int delta = 1) : delta_(delta) { SetCapacity(capacity); }
  ~ObjectList() override = default;  // every item goes with its own destructor

  int Count() const { return static_cast<int>(items_.size()); }
  int Capacity() const { return capacity_; }
  int Delta() const { return delta_; }

  T& At(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
    return *items_[static_cast<std::size_t>(index)];
  }

  // The virtual operations after Done, in their slot order.
  [[noreturn]] virtual void IndexError(int /*index*/) const { RunError(ErrorCollectionIndex); }

  virtual void FreeItem(int index) {
    if (index < 0 || index >= Count()) IndexError(index);
    items_.erase(items_.begin() + index);
  }

  virtual int IndexOf(const T* item) const {
    for (int i = 0; i < Count(); ++i)
      if (items_[static_cast<std::size_t>(i)].get() == item) return i;
    return -1;
  }

  // Puts item at the end; the list owns it from now on.
  virtual void Insert(std::unique_ptr<T> item) {
    // The step grows the list up to the limit, never past it.
    if (Count() == capacity_ && capacity_ < MaxCollectionSize)
      SetCapacity(capacity_ + delta_ < MaxCollectionSize ? capacity_ + delta_ : MaxCollectionSize);
    if (Count() == capacity_) RunError(ErrorCollectionOverflow);
    try {
      items_.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
      RunError(ErrorHeapOverflow);
    }
  }

  virtual void SetCapacity(int capacity) {
    if (capacity < Count()) capacity = Count();
    if (capacity > MaxCollectionSize) RunError(ErrorCollectionOverflow);
    // The capacity is the list's own rule; the storage below grows
    // geometrically so that a step of 1 does not copy the list at every insert.
    capacity_ = capacity;
  }

  // Removes the item at index and gives it to the caller (delete-at-index).
  std::unique_ptr<T> AtDelete(int index) {
    if (index < 0 || index >= Count()) IndexError(index);
    std::unique_ptr<T> item = std::move(items_[static_cast<std::size_t>(index)]);
    items_.erase(items_.begin() + index);
    return item;
  }

  void FreeAll() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<T>> items_;
  int capacity_ = 0;
  int delta_ = 1;
};

}  // namespace telvo
