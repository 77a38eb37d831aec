#pragma once
// ThreadPoolGate: occupies every worker of the engine's thread pool until
// Open(), so that work queued meanwhile (bundle opens, asset reads) waits.
// Tests use it to keep an asynchronous open pending for as many frames as
// they need, independent of how fast the machine is.
#include <condition_variable>
#include <mutex>

#include <brio/engine/thread_pool.h>

namespace brio::test {

class ThreadPoolGate {
 public:
  ThreadPoolGate() {
    for (int i = 0; i < engine::ThreadPool::WorkerCount(); ++i) {
      engine::ThreadPool::Queue([this] {
        std::unique_lock lock(mutex_);
        ++blocked_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        --blocked_;
        changed_.notify_all();
      });
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return blocked_ == engine::ThreadPool::WorkerCount(); });
  }
  ~ThreadPoolGate() {
    Open();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return blocked_ == 0; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int blocked_ = 0;
  bool open_ = false;
};

}  // namespace brio::test
