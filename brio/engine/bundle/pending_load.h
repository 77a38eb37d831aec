#pragma once
// PendingLoad<T>: a load running on the engine's thread pool. The main
// thread (or a frame task, through keepWaiting()/done()) polls it; reading
// the result before the load has ended finishes it at once: a load that no
// worker has begun is run on the reading thread, one that a worker is
// running is waited for.
//
// The result ends on the thread of the request's owner: dropping the last
// reference to the request after the load has ended destroys the result
// there, whenever the pool lets go of its part. Dropped before it has begun,
// the load never runs; dropped while a worker runs it, its result (which
// nobody has seen) ends with the worker's part.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include <brio/engine/thread_pool.h>

namespace brio::engine {

template <class T>
class PendingLoad {
 public:
  using Work = std::function<T()>;

  // Queues `work` on the thread pool. The work must not throw: it reports
  // its own failures and returns an empty result.
  static std::shared_ptr<PendingLoad> Start(Work work) {
    auto core = std::make_shared<Core>(std::move(work));
    ThreadPool::Queue([core] { core->Run(); });
    return std::shared_ptr<PendingLoad>(new PendingLoad(std::move(core)));
  }

  PendingLoad(const PendingLoad&) = delete;
  PendingLoad& operator=(const PendingLoad&) = delete;
  ~PendingLoad() { core_->Abandon(); }

  bool done() const { return core_->state.load(std::memory_order_acquire) == kDone; }
  bool keepWaiting() const { return !done(); }

  // The result, finishing the load first if needed.
  const T& result() {
    Core& core = *core_;
    if (!done() && !core.Run()) {
      std::unique_lock lock(core.mutex);
      core.ended.wait(lock, [this] { return done(); });
    }
    return core.result;
  }

 private:
  static constexpr int kQueued = 0, kRunning = 1, kDone = 2, kAbandoned = 3;

  // What the request shares with its work item on the pool.
  struct Core {
    explicit Core(Work w) : work(std::move(w)) {}

    // Runs the work unless another thread has claimed it; true if it ran here.
    bool Run() {
      int expected = kQueued;
      if (!state.compare_exchange_strong(expected, kRunning, std::memory_order_acq_rel)) return false;
      result = work();
      work = nullptr;
      {
        std::lock_guard lock(mutex);
        state.store(kDone, std::memory_order_release);
      }
      ended.notify_all();
      return true;
    }

    // The owner lets go: a queued load is called off; an ended one's result
    // is destroyed now, on the owner's thread.
    void Abandon() {
      int expected = kQueued;
      if (state.compare_exchange_strong(expected, kAbandoned, std::memory_order_acq_rel)) return;
      if (expected == kDone) {
        T ending = std::move(result);
      }
    }

    std::atomic<int> state{kQueued};
    Work work;
    T result{};
    std::mutex mutex;
    std::condition_variable ended;
  };

  explicit PendingLoad(std::shared_ptr<Core> core) : core_(std::move(core)) {}

  std::shared_ptr<Core> core_;
};

}  // namespace brio::engine
