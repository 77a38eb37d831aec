#pragma once
// RecordPool<T>: the free stack of a pooled record type. Records are made
// on demand and owned by the pool for the rest of the process, in use or
// free; Take() pops a free one or makes one, Put() pushes one back without
// clearing it. Never freeing them is what lets a stale pointer to a record
// stay safe to read. Main thread only.
#include <memory>
#include <vector>

namespace brio {

template <class T>
class RecordPool {
 public:
  template <class Make>
  T* Take(Make&& make) {
    if (!free_.empty()) {
      T* record = free_.back();
      free_.pop_back();
      return record;
    }
    all_.push_back(std::unique_ptr<T>(make()));
    return all_.back().get();
  }
  void Put(T* record) { free_.push_back(record); }

 private:
  std::vector<std::unique_ptr<T>> all_;
  std::vector<T*> free_;
};

}  // namespace brio
