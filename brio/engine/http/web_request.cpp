#include <brio/engine/http/web_request.h>

#include <atomic>
#include <exception>
#include <vector>

#include <brio/engine/error.h>
#include <brio/engine/http/async_transfer.h>
#include <brio/engine/http/http_request.h>
#include <brio/engine/http/web_form.h>

namespace brio::engine {
namespace {

// The requests that have not ended yet, in the order they were made. Never
// destroyed: a request held by a static object is released at exit, after
// the statics made later than it (this list among them) would be gone.
std::vector<WebRequest*>& Pending() {
  static auto* pending = new std::vector<WebRequest*>();
  return *pending;
}

void Forget(WebRequest* request) { std::erase(Pending(), request); }

}  // namespace

// Written on the network thread and published with `finished` (release);
// the main thread reads the rest only after it has seen `finished` (acquire).
struct WebRequest::Received {
  std::vector<uint8_t> body;
  HttpResponse response;
  std::atomic<bool> finished{false};
};

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
  HttpRequest http;
  http.url = std::move(url);
  return Start(std::move(http), options);
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body,
                                             std::vector<std::pair<std::string, std::string>> headers,
                                             WebRequestOptions options) {
  HttpRequest http;
  http.method = HttpMethod::Post;
  http.url = std::move(url);
  http.body = std::move(body);
  http.headers = std::move(headers);
  return Start(std::move(http), options);
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const WebForm& form, WebRequestOptions options) {
  return Post(std::move(url), form.Encode(), {{"Content-Type", WebForm::ContentType}}, options);
}

std::shared_ptr<WebRequest> WebRequest::Start(HttpRequest http, WebRequestOptions options) {
  std::shared_ptr<WebRequest> request(new WebRequest(http.url));
  auto received = std::make_shared<Received>();
  request->received_ = received;
  http.timeoutMs = options.timeoutMs;
  auto sink = [received, limit = options.maxBytes](const HttpResponseHead&, std::span<const uint8_t> piece) {
    if (limit > 0 && received->body.size() + piece.size() > limit) {
      throw Error("The answer is larger than " + std::to_string(limit) + " bytes");
    }
    received->body.insert(received->body.end(), piece.begin(), piece.end());
    return true;
  };
  auto ended = [received](const HttpResponse& response) {
    received->response = response;
    received->finished.store(true, std::memory_order_release);
  };
  try {
    request->transfer_ = AsyncTransfer::Start(http, sink, ended);
  } catch (const std::exception& error) {
    request->error_ = error.what();
    request->done_ = true;
    return request;
  }
  Pending().push_back(request.get());
  return request;
}

WebRequest::WebRequest(std::string url) : url_(std::move(url)) {}

WebRequest::~WebRequest() {
  if (done_) return;
  Forget(this);
  if (transfer_) transfer_->Cancel();
}

void WebRequest::Abort() {
  if (done_) return;
  Forget(this);
  if (transfer_) transfer_->Cancel();
  transfer_.reset();
  received_.reset();
  error_ = "Request aborted";
  done_ = true;
}

void WebRequest::Publish() {
  auto& response = received_->response;
  error_ = response.error;
  status_ = response.head.status;
  bytes_ = std::move(received_->body);
  transfer_.reset();
  received_.reset();
  done_ = true;
}

void PollWebRequests() {
  auto& pending = Pending();
  // Publish first and forget after, so that the list is not changed while
  // it is walked.
  size_t kept = 0;
  for (auto* request : pending) {
    if (request->received_->finished.load(std::memory_order_acquire)) {
      request->Publish();
    } else {
      pending[kept++] = request;
    }
  }
  pending.resize(kept);
}

size_t PendingWebRequests() { return Pending().size(); }

}  // namespace brio::engine
