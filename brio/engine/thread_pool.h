#pragma once
// The engine's shared pool of worker threads. Each queued work item runs
// once, on some thread other than the main thread, in queue order.
//
// At exit the pool finishes what is queued and joins its threads. Work that
// could go on for long - a download is one item from its first byte to its
// last - watches stopping() and ends early (the HTTP client aborts its
// transfers), so that ending the process never waits for a whole download.
#include <cstdint>
#include <functional>

namespace brio::engine {

class ThreadPool {
 public:
  // Queues `work`; an exception escaping it is written to the engine log.
  static void Queue(std::function<void()> work);
  // Number of worker threads (at least 2).
  static int WorkerCount();
  // True once the process has begun to end and the pool waits for its work.
  static bool stopping();
  // Work items queued or running now (a moment's reading: others may queue).
  static int64_t pending();
  // Work items ever queued in this process.
  static int64_t queuedTotal();
};

}  // namespace brio::engine
