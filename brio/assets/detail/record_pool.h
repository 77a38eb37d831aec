#pragma once
// RecordPool<T>: the free stack of a pooled record type. Records are made
// on demand and owned by the pool for the rest of the process, in use or
// free; Take() pops a free one or makes one, Put() pushes one back without
// clearing it. Never freeing them is what lets a stale pointer to a record
// stay safe to read. Main thread only.
//
// Every record carries a mark that only the pool writes (T declares
// `bool inPool_ = false;` and befriends RecordPool<T>), so a record that is
// put back twice stands in the stack once: otherwise two later Take() calls
// would hand the same record to two users.
#include <memory>
#include <vector>

namespace brio {

template <class T>
class RecordPool {
 public:
  template <class Make>
  T* Take(Make&& make) {
    T* record = nullptr;
    if (!free_.empty()) {
      record = free_.back();
      free_.pop_back();
    } else {
      all_.push_back(std::unique_ptr<T>(make()));
      record = all_.back().get();
    }
    record->inPool_ = false;
    return record;
  }
  // Whether the record is in the stack, free for the next Take().
  static bool IsFree(const T* record) { return record->inPool_; }
  // Pushes the record back; false, changing nothing, when it is free already.
  bool Put(T* record) {
    if (record->inPool_) return false;
    record->inPool_ = true;
    free_.push_back(record);
    return true;
  }

 private:
  std::vector<std::unique_ptr<T>> all_;
  std::vector<T*> free_;
};

}  // namespace brio
