#pragma once
// ThreadWorker: one dedicated thread that calls a callback again and again,
// pausing `sleep` milliseconds after each call, until the worker is disposed.
//
// The callback runs off the main thread: it must not touch engine objects or
// main-thread state without synchronisation of its own. An exception escaping
// it is written to the engine log as an exception and the loop goes on.
//
// Start, Dispose and running() may be called from the owning thread and from
// inside the callback, at the same time:
//  - Dispose from outside the callback blocks until the call in progress and
//    the pause after it are over (up to one call plus one pause; from the
//    main thread it stalls that frame), and the callback has been released.
//    A loop that the callback started meanwhile is stopped as well, so the
//    worker is stopped when Dispose returns.
//  - Dispose from inside the callback cannot wait for itself: it ends the
//    loop after the current call and pause, and returns at once. An owner
//    that disposes too still waits for that last call to end.
//  - Start from inside the callback ends the current loop the same way and
//    starts a new thread, which makes its first call only once the old loop
//    has ended: one thread at a time calls the callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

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
  bool running() const;

 private:
  struct Loop;
  static void Run(const std::shared_ptr<Loop>& loop);
  // The loop to wait for, after asking it to stop; null when none is left.
  std::shared_ptr<Loop> StopLatest();

  mutable std::mutex mutex_;
  // The most recently started loop, shared with its thread. The thread is
  // detached: Dispose learns that it has left its loop from the loop's
  // event. A loop stopped from inside its own callback stays here until a
  // Dispose from outside has seen it end, or a new one replaces it.
  std::shared_ptr<Loop> loop_;
};

}  // namespace brio
