#pragma once
// A list of callbacks that may be added to or removed from while it runs.
// Removal leaves a gap until the run ends; callbacks added during a run are
// first called in the next run.
#include <cstdint>
#include <functional>
#include <deque>

namespace brio::engine::detail {

class CallbackList {
 public:
  int64_t Add(std::function<void()> callback);
  void Remove(int64_t id);
  // Calls each callback in order; an escaping exception is logged.
  void Run();
  void Clear();
  std::size_t size() const;

 private:
  struct Entry {
    int64_t id;
    std::function<void()> callback;
    bool removed = false;
  };
  // A deque, so that adding during a run never moves a running callback.
  std::deque<Entry> entries_;
  int64_t nextId_ = 1;
  int runs_ = 0;
};

}  // namespace brio::engine::detail
