#pragma once
// WaitRunOnThread: one action run on the engine's thread pool, and the wait
// object through which the main thread (or a frame task) learns that it has
// ended. The worker stores the failure's message first and publishes `done`
// with release semantics; readers acquire it, so whoever sees done() also
// sees error().
//
// A frame task waits for it like any wait object, resuming in the first
// frame after the action has ended. Either make one in place:
//   WaitRunOnThread wait([path] { WriteTheFile(path); });
//   co_await wait;
//   if (!wait.error().empty()) ...
// or take a shared one, which can be handed on and outlives its maker:
//   auto wait = WaitRunOnThread::Get([path] { WriteTheFile(path); });
//   co_await wait;
//
// The outcome lives in a state that the queued work item shares, so the wait
// object may go away before the action has run; the action still runs once.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace brio {

class WaitRunOnThread {
 public:
  using Action = std::function<void()>;

  // Queues `action` on the thread pool at once. An exception escaping the
  // action is its failure: it is written to the engine log as an exception
  // and its message becomes error().
  explicit WaitRunOnThread(Action action);
  // The same, as a shared object.
  static std::shared_ptr<WaitRunOnThread> Get(Action action);

  WaitRunOnThread(const WaitRunOnThread&) = delete;
  WaitRunOnThread& operator=(const WaitRunOnThread&) = delete;

  // True until the action has ended (successfully or not).
  bool keepWaiting() const { return !done(); }
  bool done() const { return outcome_->done.load(std::memory_order_acquire); }
  // "" after success or while running; the failure's message after a failure.
  const std::string& error() const;

  // Blocks the calling thread until the action has ended (tools and tests).
  void Wait() const;

 private:
  struct Outcome {
    std::string error;
    std::atomic<bool> done{false};
  };
  std::shared_ptr<Outcome> outcome_;
};

}  // namespace brio
