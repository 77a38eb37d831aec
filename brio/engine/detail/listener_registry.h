#pragma once
// ListenerRegistry: the engine log's subscribers, walked by every message on
// whichever thread logs, without a lock and without copying the list.
//
// The list is published as an immutable snapshot. A change builds the next
// snapshot under a mutex and publishes it; the snapshot it replaced is freed
// only after a grace period, once every walk that might still be reading it
// has ended. Walks announce themselves in reader counters (two phases, each
// spread over padded slots so that logging threads do not share one cache
// line); a grace period flips the phase and waits for the old phase's
// counters to drain, twice, so that no walk begun before the change is left.
//
// Remove returns once no call of that listener can still be running and
// none will start - unless it is called from inside a listener's call on
// this thread (a listener unsubscribing itself, or another one): that call
// is itself a walk, and waiting would wait for itself or for a walk on
// another thread that waits in turn. Such a change only marks the listener
// removed, so that no walk calls it from then on (the walk in progress on
// this thread included), and leaves the old snapshot to be freed after the
// next grace period. Calls that other threads had already begun may then
// still be running when it returns.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <brio/engine/log.h>

namespace brio::engine::detail {

class ListenerRegistry {
 public:
  int64_t Add(LogListener listener);
  void Remove(int64_t id);

  // Calls every listener that is not removed; exceptions escaping a
  // listener are swallowed. Safe from any thread, and re-entrant.
  void CallAll(const std::string& condition, const std::string& stackTrace, LogType type);

  // Whether this thread is inside a walk (a listener logs or changes the list).
  static bool InsideCall();

 private:
  struct Listener {
    int64_t id;
    LogListener callback;
    std::atomic<bool> removed{false};
  };
  using Snapshot = std::vector<std::shared_ptr<Listener>>;

  static constexpr int kSlots = 16;
  struct alignas(64) Slot {
    std::atomic<int64_t> walks{0};
  };

  // Publishes `next` in place of the current snapshot; the replaced one and
  // any left over are freed after a grace period, or kept for a later one
  // when called from inside a walk.
  void Publish(std::unique_ptr<const Snapshot> next, std::unique_lock<std::mutex> lock);
  void WaitForWalks();

  std::mutex mutex_;  // changes, one at a time; never held while waiting
  std::unique_ptr<const Snapshot> current_ = std::make_unique<Snapshot>();
  std::atomic<const Snapshot*> published_{current_.get()};
  std::vector<std::unique_ptr<const Snapshot>> retired_;  // under mutex_
  int64_t nextId_ = 1;

  std::mutex graceMutex_;  // one grace period at a time
  std::atomic<uint32_t> phase_{0};
  std::array<std::array<Slot, kSlots>, 2> walks_;
};

}  // namespace brio::engine::detail
