#include <brio/engine/detail/listener_registry.h>

#include <thread>

namespace brio::engine::detail {
namespace {

// The calling thread's walks in progress and the slot that counts them;
// threads spread over the slots in the order they first log.
struct Walker {
  int walks = 0;
  int slot;
  explicit Walker(int slots) {
    static std::atomic<int> next{0};
    slot = next.fetch_add(1, std::memory_order_relaxed) % slots;
  }
};

Walker& ThisThread(int slots) {
  thread_local Walker walker(slots);
  return walker;
}

}  // namespace

bool ListenerRegistry::InsideCall() { return ThisThread(kSlots).walks > 0; }

void ListenerRegistry::CallAll(const std::string& condition, const std::string& stackTrace, LogType type) {
  Walker& walker = ThisThread(kSlots);
  const uint32_t phase = phase_.load();
  Slot& slot = walks_[phase & 1][walker.slot];
  slot.walks.fetch_add(1);
  const Snapshot& snapshot = *published_.load();
  ++walker.walks;
  for (const std::shared_ptr<Listener>& listener : snapshot) {
    if (listener->removed.load(std::memory_order_acquire)) continue;
    try {
      listener->callback(condition, stackTrace, type);
    } catch (...) {
      // A failing listener must not take the logging thread down with it.
    }
  }
  --walker.walks;
  slot.walks.fetch_sub(1, std::memory_order_release);
}

int64_t ListenerRegistry::Add(LogListener listener) {
  std::unique_lock lock(mutex_);
  auto next = std::make_unique<Snapshot>(*current_);
  const int64_t id = nextId_++;
  auto added = std::make_shared<Listener>();
  added->id = id;
  added->callback = std::move(listener);
  next->push_back(std::move(added));
  Publish(std::move(next), std::move(lock));
  return id;
}

void ListenerRegistry::Remove(int64_t id) {
  std::unique_lock lock(mutex_);
  std::unique_ptr<Snapshot> next;
  for (const std::shared_ptr<Listener>& listener : *current_) {
    if (listener->id != id) continue;
    listener->removed.store(true, std::memory_order_release);
    next = std::make_unique<Snapshot>();
    for (const std::shared_ptr<Listener>& kept : *current_) {
      if (kept != listener) next->push_back(kept);
    }
    break;
  }
  // Even when the listener is gone already (it removed itself from inside
  // its call), calls of it may still be running on other threads: wait.
  Publish(std::move(next), std::move(lock));
}

void ListenerRegistry::Publish(std::unique_ptr<const Snapshot> next, std::unique_lock<std::mutex> lock) {
  if (next != nullptr) {
    published_.store(next.get());
    retired_.push_back(std::move(current_));
    current_ = std::move(next);
  }
  if (InsideCall()) return;  // freed after a later change's grace period
  std::vector<std::unique_ptr<const Snapshot>> unreachable;
  unreachable.swap(retired_);
  lock.unlock();
  WaitForWalks();
  // The snapshots, and the listeners that only they held, go here, outside
  // every lock: a listener's captures may log as they are destroyed.
}

void ListenerRegistry::WaitForWalks() {
  std::lock_guard grace(graceMutex_);
  for (int round = 0; round < 2; ++round) {
    const uint32_t old = phase_.fetch_add(1);
    for (Slot& slot : walks_[old & 1]) {
      while (slot.walks.load() != 0) std::this_thread::yield();
    }
  }
}

}  // namespace brio::engine::detail
