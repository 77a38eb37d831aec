/*
 * Ties a job on the network loop to an owner's handle: both share the job, and dropping the handle
 * cancels it.
 */
#include <brio/engine/http/async_transfer.h>

#include <brio/engine/http/detail/transfer_loop.h>

namespace brio::engine {

std::shared_ptr<AsyncTransfer> AsyncTransfer::Start(const HttpRequest& request, HttpBodySink sink, Ended ended) {
  std::shared_ptr<AsyncTransfer> transfer(new AsyncTransfer());
  transfer->job_ = std::make_shared<TransferJob>(request, std::move(sink), std::move(ended));
  TransferLoop::Instance().Add(transfer->job_);
  return transfer;
}

AsyncTransfer::~AsyncTransfer() { Cancel(); }

void AsyncTransfer::Cancel() {
  // Empty when making the job threw in Start, which leaves nothing to cancel.
  if (job_) TransferLoop::Instance().Cancel(job_);
}

}  // namespace brio::engine
