#include <brio/engine/http/web_request.h>

#include <exception>
#include <vector>

#include <brio/engine/http/detail/transfer_loop.h>
#include <brio/engine/http/web_form.h>

namespace brio::engine {
namespace {

// The requests that have not ended yet, in the order they were made.
std::vector<WebRequest*>& Pending() {
  static std::vector<WebRequest*> pending;
  return pending;
}

void Forget(WebRequest* request) { std::erase(Pending(), request); }

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  HttpRequest http;
  http.url = std::move(url);
  return Start(http);
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body,
                                             std::vector<std::pair<std::string, std::string>> headers) {
  HttpRequest http;
  http.method = HttpMethod::Post;
  http.url = std::move(url);
  http.body = std::move(body);
  http.headers = std::move(headers);
  return Start(http);
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const WebForm& form) {
  return Post(std::move(url), form.Encode(), {{"Content-Type", WebForm::ContentType}});
}

std::shared_ptr<WebRequest> WebRequest::Start(const HttpRequest& http) {
  std::shared_ptr<WebRequest> request(new WebRequest(http.url));
  try {
    request->job_ = std::make_shared<TransferJob>(http);
  } catch (const std::exception& error) {
    request->error_ = error.what();
    request->done_ = true;
    return request;
  }
  Pending().push_back(request.get());
  TransferLoop::Instance().Add(request->job_);
  return request;
}

WebRequest::WebRequest(std::string url) : url_(std::move(url)) {}

WebRequest::~WebRequest() {
  if (done_) return;
  Forget(this);
  TransferLoop::Instance().Cancel(job_);
}

void WebRequest::Abort() {
  if (done_) return;
  Forget(this);
  TransferLoop::Instance().Cancel(job_);
  job_.reset();
  error_ = "Request aborted";
  done_ = true;
}

void WebRequest::Publish() {
  auto& response = job_->response;
  error_ = response.error;
  status_ = response.head.status;
  bytes_ = std::move(job_->body);
  job_.reset();
  done_ = true;
}

void PollWebRequests() {
  auto& pending = Pending();
  // Publish first and forget after, so that the list is not changed while
  // it is walked.
  size_t kept = 0;
  for (auto* request : pending) {
    if (request->job_->finished.load(std::memory_order_acquire)) {
      request->Publish();
    } else {
      pending[kept++] = request;
    }
  }
  pending.resize(kept);
}

size_t PendingWebRequests() { return Pending().size(); }

}  // namespace brio::engine
