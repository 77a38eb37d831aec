#pragma once
// PendingLoad<T>: a load running on the engine's thread pool. The main
// thread (or a frame task, through keepWaiting()/done()) polls it; reading
// the result before the load has ended finishes it at once: a load that no
// worker has begun is run on the reading thread, one that a worker is
// running is waited for.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <brio/engine/thread_pool.h>

namespace brio::engine {

template <class T>
class PendingLoad : public std::enable_shared_from_this<PendingLoad<T>> {
 public:
  using Work = std::function<T()>;

  // Queues `work` on the thread pool. The work must not throw: it reports
  // its own failures and returns an empty result.
  static std::shared_ptr<PendingLoad> Start(Work work) {
    std::shared_ptr<PendingLoad> load(new PendingLoad(std::move(work)));
    ThreadPool::Queue([load] { load->Run(); });
    return load;
  }

  bool done() const { return state_.load(std::memory_order_acquire) == kDone; }
  bool keepWaiting() const { return !done(); }

  // The result, finishing the load first if needed.
  const T& result() {
    if (!done() && !Run()) {
      std::unique_lock lock(mutex_);
      ended_.wait(lock, [this] { return done(); });
    }
    return result_;
  }

 private:
  explicit PendingLoad(Work work) : work_(std::move(work)) {}

  // Runs the work unless another thread has claimed it; true if it ran here.
  bool Run() {
    int expected = kQueued;
    if (!state_.compare_exchange_strong(expected, kRunning, std::memory_order_acq_rel)) return false;
    result_ = work_();
    work_ = nullptr;
    {
      std::lock_guard lock(mutex_);
      state_.store(kDone, std::memory_order_release);
    }
    ended_.notify_all();
    return true;
  }

  static constexpr int kQueued = 0, kRunning = 1, kDone = 2;
  std::atomic<int> state_{kQueued};
  Work work_;
  T result_{};
  std::mutex mutex_;
  std::condition_variable ended_;
};

}  // namespace brio::engine
