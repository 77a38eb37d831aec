/*
 * Keeps callbacks in the order they were added and calls them in that order. runs_ counts nested
 * runs, and marked entries are erased only at zero, so neither Remove nor a nested Run shifts the
 * entries an outer run still indexes.
 */
#include <brio/engine/detail/callback_list.h>

#include <algorithm>

#include <brio/engine/log.h>

namespace brio::engine::detail {

int64_t CallbackList::Add(std::function<void()> callback) {
  int64_t id = nextId_++;
  entries_.push_back({id, std::move(callback)});
  return id;
}

void CallbackList::Remove(int64_t id) {
  for (Entry& entry : entries_) {
    if (entry.id == id) entry.removed = true;
  }
  if (runs_ == 0) std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
}

void CallbackList::Run() {
  ++runs_;
  std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (entries_[i].removed) continue;
    try {
      entries_[i].callback();
    } catch (...) {
      EngineLog::CurrentException();
    }
  }
  // A nested run brings runs_ from 2 to 1 and leaves the erasing to the outermost.
  if (--runs_ == 0) std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
}

void CallbackList::Clear() { entries_.clear(); }

std::size_t CallbackList::size() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) { return !entry.removed; }));
}

}  // namespace brio::engine::detail
