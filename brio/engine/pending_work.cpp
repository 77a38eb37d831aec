/*
 * Reads the counters of the thread pool, the transfers and the web requests into one PendingWork,
 * and puts such a reading into words.
 */
#include <brio/engine/pending_work.h>

#include <brio/engine/http/detail/transfer_loop.h>
#include <brio/engine/http/web_request.h>
#include <brio/engine/thread_pool.h>

namespace brio::engine {
namespace {

// The separator depends on the text so far, so a skipped zero leaves no stray comma.
void Add(std::string& text, int64_t count, const char* one, const char* many) {
  if (count == 0) return;
  text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string PendingWork::ToString() const {
  std::string text;
  Add(text, threadPoolItems, "thread pool item", "thread pool items");
  Add(text, transfers, "transfer", "transfers");
  Add(text, webRequests, "web request", "web requests");
  return text.empty() ? "nothing" : text;
}

PendingWork CountPendingWork() {
  // Filled by position: the order must match the fields of PendingWork.
  return {ThreadPool::pending(), TransferJob::running(), static_cast<int64_t>(PendingWebRequests()),
          ThreadPool::queuedTotal() + TransferJob::startedTotal()};
}

}  // namespace brio::engine
