#pragma once
// AsyncTransfer: an HTTP transfer on the network thread whose body and end
// are handed to callbacks on that thread, for code that streams a body to
// its own destination and chains further work without waiting for a frame
// (a download that writes its file as the bytes arrive). WebRequest is the
// main-thread form built on it.
//
//   auto transfer = AsyncTransfer::Start(request,
//       [file](const HttpResponseHead& head, std::span<const uint8_t> piece) { file->Write(piece); return true; },
//       [state](const HttpResponse& response) { state->Ended(response); });
//
// The sink sees every piece of the final response's body with that
// response's head; returning false or throwing stops the transfer (the
// exception's message becomes the error). `ended` is called once with the
// outcome. Both run on the network thread, must be quick and must not block
// on the owner; they keep whatever state they use alive themselves (capture
// shared owners).
//
// Cancel (or dropping the last reference) abandons the transfer: once it has
// returned, neither callback runs again, even one that was about to. Any
// thread may call it, the transfer's own callbacks included.
#include <functional>
#include <memory>

#include <brio/engine/http/http_request.h>

namespace brio::engine {

class TransferJob;

class AsyncTransfer {
 public:
  using Ended = std::function<void(const HttpResponse& response)>;

  // Starts `request` at once; brio::Error when libcurl cannot make the
  // transfer (no callback is called then).
  static std::shared_ptr<AsyncTransfer> Start(const HttpRequest& request, HttpBodySink sink, Ended ended);
  ~AsyncTransfer();
  AsyncTransfer(const AsyncTransfer&) = delete;
  AsyncTransfer& operator=(const AsyncTransfer&) = delete;

  void Cancel();

 private:
  AsyncTransfer() = default;
  std::shared_ptr<TransferJob> job_;
};

}  // namespace brio::engine
