#pragma once
// The network thread of asynchronous transfers: one libcurl multi handle,
// driven by a thread of its own so that transfers move at the speed of the
// network rather than of the frame rate. Owners hand their transfers in and
// hear of the body and the end through callbacks on that thread.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include <brio/engine/http/detail/curl_transfer.h>

namespace brio::engine {

// One transfer in flight. The network thread hands the body to the sink and,
// once, the outcome to `ended`; both run under one lock with the check for
// Abandon, so that once Abandon() has returned neither is called again.
class TransferJob {
 public:
  using Ended = std::function<void(const HttpResponse& response)>;
  TransferJob(const HttpRequest& request, HttpBodySink sink, Ended ended);
  ~TransferJob();
  TransferJob(const TransferJob&) = delete;
  TransferJob& operator=(const TransferJob&) = delete;

  // Jobs neither ended nor abandoned, in the whole process; all ever made.
  static int64_t running();
  static int64_t startedTotal();

  CurlTransfer& transfer() { return transfer_; }
  // Network thread: the outcome, delivered once unless abandoned first.
  void End(const HttpResponse& response);
  // Any thread, also from inside this job's callbacks.
  void Abandon();
  bool finished() const { return finished_.load(std::memory_order_acquire); }

 private:
  bool Deliver(const HttpResponseHead& head, std::span<const uint8_t> piece);

  std::recursive_mutex guard_;  // recursive: a callback may drop its own transfer
  bool abandoned_ = false;
  HttpBodySink sink_;
  Ended ended_;
  // Leaves running(): once, at the end, the abandonment or the destruction.
  void Settle();

  std::atomic<bool> finished_{false};
  std::atomic<bool> settled_{false};
  CurlTransfer transfer_;
};

class TransferLoop {
 public:
  // The process's loop, started on first use. It lives until the process
  // ends, so that transfers held by long-lived objects may be dropped at
  // any time.
  static TransferLoop& Instance();

  // Starts running `job` on the network thread.
  void Add(std::shared_ptr<TransferJob> job);
  // Abandons `job`: its callbacks are not called any more, its transfer is
  // stopped and its connection released. Harmless when it has ended.
  void Cancel(const std::shared_ptr<TransferJob>& job);

 private:
  struct State;
  TransferLoop();
  void Run();

  State* state_;
};

}  // namespace brio::engine
