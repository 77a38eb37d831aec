#pragma once
// UIEvent<Args...>: the event of a UI component (a click, a new value): a
// list of listeners called in the order they were added.
//
// Listeners may add or remove listeners while the event runs: one removed
// meanwhile is not called any more, one added meanwhile is first called by
// the next Invoke. A listener that throws is written to the engine log as an
// exception and the others are still called.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <brio/engine/log.h>

namespace brio::engine {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns the id that removes the listener.
  int64_t AddListener(Listener listener) {
    entries_.push_back({nextId_, std::move(listener)});
    return nextId_++;
  }
  void RemoveListener(int64_t id) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].id != id) continue;
      if (running_ > 0) {
        entries_[i].listener = nullptr;  // compacted when the run ends
        gaps_ = true;
      } else {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return;
    }
  }
  void RemoveAllListeners() {
    for (Entry& entry : entries_) entry.listener = nullptr;
    gaps_ = true;
    if (running_ == 0) Compact();
  }
  std::size_t listenerCount() const {
    std::size_t count = 0;
    for (const Entry& entry : entries_) count += entry.listener ? 1 : 0;
    return count;
  }

  void Invoke(Args... args) {
    ++running_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (!entries_[i].listener) continue;
      Listener call = entries_[i].listener;  // the entry may go away while it runs
      try {
        call(args...);
      } catch (...) {
        EngineLog::CurrentException();
      }
    }
    if (--running_ == 0 && gaps_) Compact();
  }

 private:
  struct Entry {
    int64_t id;
    Listener listener;
  };
  void Compact() {
    std::erase_if(entries_, [](const Entry& entry) { return !entry.listener; });
    gaps_ = false;
  }

  std::vector<Entry> entries_;
  int64_t nextId_ = 1;
  int running_ = 0;
  bool gaps_ = false;
};

}  // namespace brio::engine
