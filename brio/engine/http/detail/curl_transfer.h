#pragma once
// One HTTP transfer on a libcurl easy handle: the single place that turns an
// HttpRequest into a configured handle and the handle's outcome into an
// HttpResponse. The synchronous client runs it with curl_easy_perform; an
// asynchronous request adds handle() to a multi handle and calls Finish with
// the result code that the multi handle reports.
#include <curl/curl.h>

#include <array>
#include <chrono>
#include <string>

#include <brio/engine/http/http_request.h>

namespace brio::engine {

class CurlTransfer {
 public:
  // Configures a new easy handle for `request`; the body goes to `sink`
  // (none: the body is discarded). Fails with brio::Error when libcurl
  // cannot make a handle.
  CurlTransfer(const HttpRequest& request, HttpBodySink sink);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* handle() const { return handle_; }

  // The outcome, once libcurl has finished the transfer with `code`.
  HttpResponse Finish(CURLcode code);

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent);
  void ReadHead();

  CURL* handle_ = nullptr;
  curl_slist* headers_ = nullptr;
  HttpBodySink sink_;
  bool ranged_ = false;
  bool headRead_ = false;
  std::string sinkError_;
  std::chrono::milliseconds stallLimit_{0};
  std::chrono::steady_clock::time_point lastProgress_;
  curl_off_t progressBytes_ = 0;
  bool stalled_ = false;
  bool endedByExit_ = false;  // the process began to end (ThreadPool::stopping)
  HttpResponseHead head_;
  std::array<char, CURL_ERROR_SIZE> errorText_{};
};

}  // namespace brio::engine
