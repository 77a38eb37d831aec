#include <brio/schedule/thread_worker.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <brio/engine/log.h>
#include <brio/engine/manual_reset_event.h>

namespace brio {
namespace {

// The worker whose loop the calling thread runs, if it is a worker thread.
thread_local const ThreadWorker* tRunningWorker = nullptr;

}  // namespace

struct ThreadWorker::Loop {
  const ThreadWorker* owner = nullptr;
  Action callback;
  std::atomic<bool> running{true};
  std::atomic<int32_t> sleep{10};
  // The loop this one replaced from inside its callback; the new thread
  // waits for it to end before its first call.
  std::shared_ptr<Loop> previous;
  // Signalled by the thread when it has left its loop and released the
  // callback; nothing of the worker is touched after that.
  engine::ManualResetEvent synchronization;
};

ThreadWorker::~ThreadWorker() { Dispose(); }

bool ThreadWorker::running() const {
  std::lock_guard lock(mutex_);
  return loop_ != nullptr && loop_->running.load();
}

void ThreadWorker::Start(Action callback, int32_t sleep) {
  Dispose();
  auto loop = std::make_shared<Loop>();
  loop->owner = this;
  loop->callback = std::move(callback);
  loop->sleep.store(sleep);
  {
    std::lock_guard lock(mutex_);
    // From inside the callback Dispose could not wait: the stopped loop may
    // still be finishing its call.
    loop->previous = std::move(loop_);
    loop_ = loop;
  }
  std::thread([loop] { Run(loop); }).detach();
}

std::shared_ptr<ThreadWorker::Loop> ThreadWorker::StopLatest() {
  std::lock_guard lock(mutex_);
  if (loop_ != nullptr) loop_->running.store(false);
  return loop_;
}

void ThreadWorker::Dispose() {
  // A loop of this worker runs on this thread: waiting for any loop of the
  // worker would wait for this very call (a newer loop waits for the older).
  if (tRunningWorker == this) {
    StopLatest();
    return;
  }
  // Each round waits for the latest loop; a callback that started a new one
  // meanwhile makes another round, until no loop is left.
  while (std::shared_ptr<Loop> loop = StopLatest()) {
    loop->synchronization.Wait();
    std::lock_guard lock(mutex_);
    if (loop_ == loop) loop_.reset();
  }
}

void ThreadWorker::Run(const std::shared_ptr<Loop>& loop) {
  tRunningWorker = loop->owner;
  if (loop->previous != nullptr) {
    loop->previous->synchronization.Wait();
    loop->previous.reset();
  }
  while (loop->running.load()) {
    try {
      if (loop->callback) loop->callback();
    } catch (...) {
      engine::EngineLog::CurrentException();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(loop->sleep.load()));
  }
  loop->callback = nullptr;  // what it captured is released before Dispose returns
  loop->synchronization.Set();
}

}  // namespace brio
