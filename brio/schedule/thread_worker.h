#pragma once
// ThreadWorker: one dedicated thread that calls a callback again and again,
// pausing `sleep` milliseconds after each call, until the worker is disposed.
//
// The callback runs off the main thread: it must not touch engine objects or
// main-thread state without synchronisation of its own. An exception escaping
// it is written to the engine log as an exception and the loop goes on.
//
// Start and Dispose are called from the owning thread, or from inside the
// callback itself. Dispose from the owning thread blocks until the call in
// progress and the pause after it are over, so for up to one call plus one
// pause; called from the main thread it stalls that frame. Dispose from
// inside the callback cannot wait for itself: it ends the loop after the
// current call and pause, and returns at once.
#include <cstdint>
#include <functional>
#include <memory>

namespace brio {

class ThreadWorker {
 public:
  using Action = std::function<void()>;

  ThreadWorker() = default;
  // Stops a running loop, as Dispose does.
  ~ThreadWorker();
  ThreadWorker(const ThreadWorker&) = delete;
  ThreadWorker& operator=(const ThreadWorker&) = delete;

  // Stops a running loop first (Dispose), then starts a new thread calling
  // `callback` with a pause of `sleep` milliseconds after each call.
  void Start(Action callback, int32_t sleep = 10);
  // Stops the loop and waits for the thread; the worker may be started again.
  void Dispose();
  // True from Start until Dispose.
  bool running() const { return loop_ != nullptr; }

 private:
  struct Loop;
  static void Run(const std::shared_ptr<Loop>& loop);

  // The state of the running thread, shared with it. The thread is detached:
  // Dispose learns that it has left its loop from the loop's event, and a
  // thread ended from inside its own callback keeps its state while it
  // winds down.
  std::shared_ptr<Loop> loop_;
};

}  // namespace brio
