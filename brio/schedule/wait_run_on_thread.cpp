#include <brio/schedule/wait_run_on_thread.h>

#include <exception>

#include <brio/engine/log.h>
#include <brio/engine/thread_pool.h>

namespace brio {

std::shared_ptr<WaitRunOnThread> WaitRunOnThread::Get(Action action) {
  std::shared_ptr<WaitRunOnThread> wait(new WaitRunOnThread());
  engine::ThreadPool::Queue([wait, action = std::move(action)] {
    try {
      if (action) action();
    } catch (const std::exception& error) {
      engine::EngineLog::Exception(error);
      wait->_error = error.what();
    } catch (...) {
      engine::EngineLog::Write(engine::LogType::Exception, "unknown exception");
      wait->_error = "unknown exception";
    }
    wait->done_.store(true, std::memory_order_release);
    wait->done_.notify_all();
  });
  return wait;
}

const std::string& WaitRunOnThread::error() const {
  static const std::string kEmpty;
  // Before done is published, the worker may still be writing the message.
  return done() ? _error : kEmpty;
}

void WaitRunOnThread::Wait() const {
  while (!done_.load(std::memory_order_acquire)) done_.wait(false, std::memory_order_acquire);
}

}  // namespace brio
