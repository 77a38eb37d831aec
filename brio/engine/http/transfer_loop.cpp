#include <brio/engine/http/detail/transfer_loop.h>

#include <atomic>
#include <exception>
#include <map>
#include <thread>

#include <brio/engine/error.h>

namespace brio::engine {

namespace {

std::atomic<int64_t> gRunningJobs{0};
std::atomic<int64_t> gStartedJobs{0};

}  // namespace

TransferJob::TransferJob(const HttpRequest& request, HttpBodySink sink, Ended ended)
    : sink_(std::move(sink)),
      ended_(std::move(ended)),
      transfer_(request, [this](const HttpResponseHead& head, std::span<const uint8_t> piece) { return Deliver(head, piece); }) {
  gRunningJobs.fetch_add(1);
  gStartedJobs.fetch_add(1);
}

TransferJob::~TransferJob() { Settle(); }

int64_t TransferJob::running() { return gRunningJobs.load(); }
int64_t TransferJob::startedTotal() { return gStartedJobs.load(); }

void TransferJob::Settle() {
  if (!settled_.exchange(true)) gRunningJobs.fetch_sub(1);
}

bool TransferJob::Deliver(const HttpResponseHead& head, std::span<const uint8_t> piece) {
  std::lock_guard lock(guard_);
  if (abandoned_) return false;
  return !sink_ || sink_(head, piece);
}

void TransferJob::End(const HttpResponse& response) {
  // The callbacks may hold their owner; they are let go of outside the lock,
  // since the owner's destruction may abandon transfers itself.
  HttpBodySink sink;
  Ended ended;
  {
    std::lock_guard lock(guard_);
    sink.swap(sink_);
    ended.swap(ended_);
    if (!abandoned_ && ended) {
      try {
        ended(response);
      } catch (...) {
        // The owner's callback must not take the network thread down with it.
      }
    }
  }
  finished_.store(true, std::memory_order_release);
  Settle();
}

void TransferJob::Abandon() {
  HttpBodySink sink;
  Ended ended;
  std::lock_guard lock(guard_);
  abandoned_ = true;
  sink.swap(sink_);
  ended.swap(ended_);
  Settle();
}

struct TransferLoop::State {
  CURLM* multi = nullptr;
  std::mutex mutex;  // guards the two hand-over lists
  std::vector<std::shared_ptr<TransferJob>> added;
  std::vector<std::shared_ptr<TransferJob>> cancelled;
  // Network thread only: the jobs whose handles are in the multi handle.
  std::map<CURL*, std::shared_ptr<TransferJob>> running;
};

TransferLoop& TransferLoop::Instance() {
  // Never destroyed: the network thread may still wait in the multi handle
  // while the process exits, and transfers in static objects may be released
  // after every other static is gone.
  static TransferLoop* loop = new TransferLoop();
  return *loop;
}

// libcurl is initialised by the first transfer, which is made before the
// loop is first asked for.
TransferLoop::TransferLoop() : state_(new State) {
  state_->multi = curl_multi_init();
  if (state_->multi == nullptr) throw Error("libcurl could not make a multi handle");
  std::thread([this] { Run(); }).detach();
}

void TransferLoop::Add(std::shared_ptr<TransferJob> job) {
  {
    std::lock_guard lock(state_->mutex);
    state_->added.push_back(std::move(job));
  }
  curl_multi_wakeup(state_->multi);
}

void TransferLoop::Cancel(const std::shared_ptr<TransferJob>& job) {
  job->Abandon();
  if (job->finished()) return;
  {
    std::lock_guard lock(state_->mutex);
    state_->cancelled.push_back(job);
  }
  curl_multi_wakeup(state_->multi);
}

void TransferLoop::Run() {
  auto& state = *state_;
  for (;;) {
    std::vector<std::shared_ptr<TransferJob>> added;
    std::vector<std::shared_ptr<TransferJob>> cancelled;
    {
      std::lock_guard lock(state.mutex);
      added.swap(state.added);
      cancelled.swap(state.cancelled);
    }
    for (auto& job : added) {
      CURLMcode code = curl_multi_add_handle(state.multi, job->transfer().handle());
      if (code == CURLM_OK) {
        state.running.emplace(job->transfer().handle(), std::move(job));
      } else {
        HttpResponse response;
        response.error = curl_multi_strerror(code);
        job->End(response);
      }
    }
    // A cancelled job may be one that was added in this same round.
    for (auto& job : cancelled) {
      auto found = state.running.find(job->transfer().handle());
      if (found == state.running.end()) continue;
      curl_multi_remove_handle(state.multi, found->first);
      state.running.erase(found);
    }

    int active = 0;
    curl_multi_perform(state.multi, &active);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(state.multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      auto found = state.running.find(message->easy_handle);
      if (found == state.running.end()) continue;
      auto job = found->second;
      CURLcode result = message->data.result;
      curl_multi_remove_handle(state.multi, found->first);
      state.running.erase(found);
      job->End(job->transfer().Finish(result));
    }
    curl_multi_poll(state.multi, nullptr, 0, 1000, nullptr);
  }
}

}  // namespace brio::engine
