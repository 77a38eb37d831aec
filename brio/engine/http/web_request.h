#pragma once
// WebRequest: an asynchronous GET or POST, for frame tasks and services on
// the main thread. The transfer starts at once and runs on the network thread; the
// request learns of its end only in PollWebRequests, which the frame loop
// calls at the start of each frame, so a frame task that awaits the request
// resumes in that frame's resume step:
//   auto request = WebRequest::Get(url);
//   co_await request;  // by shared_ptr: the task keeps it alive
//   if (request->error().empty()) Use(request->bytes());
//
// The address may be http://, https:// or file:// (the package's data
// folder). Without a time-out a transfer lasts until the server answers or
// the connection breaks; with one it fails once it has made no progress for
// that long (connecting included). A connection that cannot be made fails at
// once with libcurl's message ("Failed to connect to 127.0.0.1 port 1 after
// 0 ms: Couldn't connect to server"). An answer whose status is not 2xx is an
// error whose text is the status line ("HTTP/1.1 404 Not Found"); its body
// is still kept. A body longer than the limit given ends the request with an
// error as soon as it passes it, so that a hostile answer cannot fill memory.
// Destroying the request, or Abort(), stops the transfer.
//
// A POST sends its body as it is, with the headers given ("Content-Type"
// among them; libcurl says "application/x-www-form-urlencoded" when none
// is given); PostForm sends an encoded form under that type. Redirects of a
// POST are followed with a GET.
//
// Main thread only. Requests may be held by objects of any lifetime,
// statics included: the bookkeeping they use is never destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brio::engine {

class AsyncTransfer;
struct HttpRequest;
class WebForm;

struct WebRequestOptions {
  // The longest the transfer may go without progress, in milliseconds; 0: no limit.
  int64_t timeoutMs = 0;
  // The longest body accepted, in bytes; 0: no limit.
  size_t maxBytes = 0;
};

class WebRequest {
 public:
  static std::shared_ptr<WebRequest> Get(std::string url, WebRequestOptions options = {});
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                          std::vector<std::pair<std::string, std::string>> headers = {},
                                          WebRequestOptions options = {});
  static std::shared_ptr<WebRequest> PostForm(std::string url, const WebForm& form, WebRequestOptions options = {});
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // True until the request has ended (answered, failed or aborted).
  bool keepWaiting() const { return !done_; }
  bool done() const { return done_; }

  const std::string& url() const { return url_; }
  // "" after a successful answer (and while running); otherwise why it failed.
  const std::string& error() const { return error_; }
  // The HTTP status of the answer; 0 for file:// addresses and for
  // transfers that got no answer.
  int64_t status() const { return status_; }
  // The body as bytes, and as text (the same bytes, UTF-8 as sent).
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

  // Stops the transfer; the request ends at once with the error
  // "Request aborted". Nothing happens after it has ended.
  void Abort();

 private:
  struct Received;
  explicit WebRequest(std::string url);
  static std::shared_ptr<WebRequest> Start(HttpRequest http, WebRequestOptions options);
  friend void PollWebRequests();
  void Publish();

  std::string url_;
  std::shared_ptr<Received> received_;
  std::shared_ptr<AsyncTransfer> transfer_;
  bool done_ = false;
  std::string error_;
  int64_t status_ = 0;
  std::vector<uint8_t> bytes_;
};

// Ends the requests whose transfers have finished since the last call.
// The frame loop calls it once per frame; code without one calls it itself.
void PollWebRequests();
// Requests alive and not yet ended.
size_t PendingWebRequests();

}  // namespace brio::engine
