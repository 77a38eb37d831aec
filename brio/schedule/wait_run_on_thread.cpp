/*
 * Runs an action on the thread pool and publishes its end through a shared outcome, which the wait
 * object reads or blocks on.
 */
#include <brio/schedule/wait_run_on_thread.h>

#include <exception>

#include <brio/engine/log.h>
#include <brio/engine/thread_pool.h>

namespace brio {

// The work item captures its own reference to the outcome and never `this`. An empty action counts
// as a success.
WaitRunOnThread::WaitRunOnThread(Action action) : outcome_(std::make_shared<Outcome>()) {
  engine::ThreadPool::Queue([outcome = outcome_, action = std::move(action)] {
    try {
      if (action) action();
    } catch (const std::exception& error) {
      engine::EngineLog::Exception(error);
      outcome->error = error.what();
    } catch (...) {
      engine::EngineLog::Write(engine::LogType::Exception, "unknown exception");
      outcome->error = "unknown exception";
    }
    outcome->done.store(true, std::memory_order_release);
    // Wakes threads blocked in Wait; it must follow the store, or they would find `done` still
    // false and sleep again.
    outcome->done.notify_all();
  });
}

std::shared_ptr<WaitRunOnThread> WaitRunOnThread::Get(Action action) {
  return std::make_shared<WaitRunOnThread>(std::move(action));
}

const std::string& WaitRunOnThread::error() const {
  // Static, because the function returns a reference.
  static const std::string kEmpty;
  // Before done is published, the worker may still be writing the message.
  return done() ? outcome_->error : kEmpty;
}

void WaitRunOnThread::Wait() const {
  while (!outcome_->done.load(std::memory_order_acquire)) outcome_->done.wait(false, std::memory_order_acquire);
}

}  // namespace brio
