#include <brio/engine/thread_pool.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <brio/engine/log.h>

namespace brio::engine {
namespace {

// Outside the pool, so that it reads true to the last work item that runs.
std::atomic<bool> gStopping{false};
// Items queued and not yet finished, and all ever queued.
std::atomic<int64_t> gPending{0};
std::atomic<int64_t> gQueued{0};

class Pool {
 public:
  Pool() {
    int count = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    for (int i = 0; i < count; ++i) workers_.emplace_back([this] { Run(); });
  }
  ~Pool() {
    gStopping.store(true);
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }
  void Queue(std::function<void()> work) {
    gPending.fetch_add(1);
    gQueued.fetch_add(1);
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(work));
    }
    wake_.notify_one();
  }
  int Count() const { return static_cast<int>(workers_.size()); }

 private:
  void Run() {
    for (;;) {
      std::function<void()> work;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything queued has run
        work = std::move(queue_.front());
        queue_.pop_front();
      }
      try {
        work();
      } catch (...) {
        EngineLog::CurrentException();
      }
      work = nullptr;  // what it holds goes before it counts as finished
      gPending.fetch_sub(1);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

Pool& Instance() {
  static Pool pool;  // joined at exit, after finishing the queued work (see stopping())
  return pool;
}

}  // namespace

void ThreadPool::Queue(std::function<void()> work) { Instance().Queue(std::move(work)); }
int ThreadPool::WorkerCount() { return Instance().Count(); }
bool ThreadPool::stopping() { return gStopping.load(); }
int64_t ThreadPool::pending() { return gPending.load(); }
int64_t ThreadPool::queuedTotal() { return gQueued.load(); }

}  // namespace brio::engine
