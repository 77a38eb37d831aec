#pragma once
// The network thread of asynchronous requests: one libcurl multi handle,
// driven by a thread of its own so that transfers move at the speed of the
// network rather than of the frame rate. Requests hand their transfers in
// and learn of the outcome through a flag they poll on the main thread.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <brio/engine/http/detail/curl_transfer.h>

namespace brio::engine {

// One transfer in flight. The network thread writes `body` and `response`
// while it runs the transfer and publishes them with `finished` (release);
// the owner reads them only after it has seen `finished` (acquire).
struct TransferJob {
  explicit TransferJob(const HttpRequest& request);

  CurlTransfer transfer;
  std::vector<uint8_t> body;
  HttpResponse response;
  std::atomic<bool> finished{false};
};

class TransferLoop {
 public:
  // The process's loop, started on first use. It lives until the process
  // ends, so that requests held by long-lived objects may be destroyed at
  // any time.
  static TransferLoop& Instance();

  // Starts running `job` on the network thread.
  void Add(std::shared_ptr<TransferJob> job);
  // Abandons `job`: its transfer is stopped and its connection released.
  // Harmless when the job has finished already.
  void Cancel(const std::shared_ptr<TransferJob>& job);

 private:
  struct State;
  TransferLoop();
  void Run();

  State* state_;
};

}  // namespace brio::engine
