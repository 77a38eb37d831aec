#pragma once
// The engine's shared pool of worker threads. Each queued work item runs
// once, on some thread other than the main thread, in queue order.
#include <functional>

namespace brio::engine {

class ThreadPool {
 public:
  // Queues `work`; an exception escaping it is written to the engine log.
  static void Queue(std::function<void()> work);
  // Number of worker threads (at least 2).
  static int WorkerCount();
};

}  // namespace brio::engine
