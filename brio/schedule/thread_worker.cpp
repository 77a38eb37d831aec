#include <brio/schedule/thread_worker.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <brio/engine/log.h>
#include <brio/engine/manual_reset_event.h>

namespace brio {
namespace {

// The loop the calling thread runs, if it is a worker thread.
thread_local const void* tRunningLoop = nullptr;

}  // namespace

struct ThreadWorker::Loop {
  Action callback;
  std::atomic<bool> running{true};
  std::atomic<int32_t> sleep{10};
  // Signalled by the thread when it has left its loop; nothing of the
  // worker is touched after that.
  engine::ManualResetEvent synchronization;
};

ThreadWorker::~ThreadWorker() { Dispose(); }

void ThreadWorker::Start(Action callback, int32_t sleep) {
  Dispose();
  auto loop = std::make_shared<Loop>();
  loop->callback = std::move(callback);
  loop->sleep.store(sleep);
  loop_ = loop;
  std::thread([loop] { Run(loop); }).detach();
}

void ThreadWorker::Dispose() {
  if (!loop_) return;
  loop_->running.store(false);
  // From inside the callback the wait would never end; the loop stops after
  // this call and its pause all the same.
  if (tRunningLoop != loop_.get()) loop_->synchronization.Wait();
  loop_.reset();
}

void ThreadWorker::Run(const std::shared_ptr<Loop>& loop) {
  tRunningLoop = loop.get();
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
