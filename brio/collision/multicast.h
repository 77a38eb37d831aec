#pragma once
// Multicast<Args...>: a list of callbacks raised together, in the order
// they were added.
//
//   collider->onTriggerEnter.Add([](Collider2D& other) { ... });
//   int64_t id = collider->onTriggerExit.Add(handler);
//   collider->onTriggerExit.Remove(id);
//
// A callback may add or remove callbacks while it runs: one removed during
// a raise is not called afterwards in that raise, one added is first called
// by the next raise. Each call runs under a guard that writes an escaping
// exception to the engine log, and the others still run.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <brio/engine/log.h>

namespace brio {

template <class... Args>
class Multicast {
 public:
  using Callback = std::function<void(Args...)>;

  int64_t Add(Callback callback) {
    // Never grow the list under a running raise: its entries stay put.
    (raising_ > 0 ? added_ : entries_).push_back({nextId_, std::move(callback)});
    return nextId_++;
  }
  void Remove(int64_t id) {
    for (auto* list : {&entries_, &added_}) {
      for (Entry& entry : *list) {
        if (entry.id == id) entry.id = 0;
      }
    }
    Compact();
  }
  void Clear() {
    for (auto* list : {&entries_, &added_}) {
      for (Entry& entry : *list) entry.id = 0;
    }
    Compact();
  }
  // Whether any callback is set.
  bool empty() const {
    for (const auto* list : {&entries_, &added_}) {
      for (const Entry& entry : *list) {
        if (entry.id != 0) return false;
      }
    }
    return true;
  }
  explicit operator bool() const { return !empty(); }

  void Invoke(Args... args) {
    ++raising_;
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].id == 0) continue;
      try {
        entries_[i].callback(args...);
      } catch (...) {
        engine::EngineLog::CurrentException();
      }
    }
    --raising_;
    Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  struct Entry {
    int64_t id;  // 0: removed
    Callback callback;
  };
  // Removed entries leave, and added ones join, once no raise is running.
  void Compact() {
    if (raising_ > 0) return;
    std::erase_if(entries_, [](const Entry& entry) { return entry.id == 0; });
    for (Entry& entry : added_) {
      if (entry.id != 0) entries_.push_back(std::move(entry));
    }
    added_.clear();
  }

  std::vector<Entry> entries_;
  std::vector<Entry> added_;
  int64_t nextId_ = 1;
  int raising_ = 0;
};

}  // namespace brio
