#pragma once
// The engine's asynchronous work that the main thread has not seen the end
// of: items on the thread pool (bundle opens and reads, WaitRunOnThread
// actions, unpacking), transfers on the network thread, and web requests
// whose end the frame loop has not published yet. A test or a tool that
// steps frames itself waits for it before it reads results
// (brio/testing/settle.h). Main thread; a moment's reading.
#include <cstdint>
#include <string>

namespace brio::engine {

struct PendingWork {
  int64_t threadPoolItems = 0;
  int64_t transfers = 0;
  int64_t webRequests = 0;
  // Thread pool items and transfers ever started: a reading that is the
  // same before and after a frame says no work began (and perhaps ended)
  // within it.
  int64_t started = 0;

  bool any() const { return threadPoolItems > 0 || transfers > 0 || webRequests > 0; }
  // Work that runs off the main thread and ends by itself, without a frame.
  bool offMainThread() const { return threadPoolItems > 0 || transfers > 0; }
  // "2 thread pool items, 1 transfer" (what is not 0), or "nothing".
  std::string ToString() const;
};

PendingWork CountPendingWork();

}  // namespace brio::engine
