#include <brio/engine/http/detail/curl_transfer.h>

#include <cstring>
#include <exception>
#include <mutex>
#include <strings.h>

#include <brio/engine/error.h>
#include <brio/engine/thread_pool.h>

namespace brio::engine {
namespace {

void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw Error("libcurl could not be initialised");
  });
}

template <class Value>
void Set(CURL* handle, CURLoption option, Value value) {
  if (curl_easy_setopt(handle, option, value) != CURLE_OK) {
    throw Error("libcurl refused an option of the request");
  }
}

std::string TrimLineEnd(const char* data, size_t size) {
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

}  // namespace

CurlTransfer::CurlTransfer(const HttpRequest& request, HttpBodySink sink) : sink_(std::move(sink)) {
  InitialiseCurlOnce();
  handle_ = curl_easy_init();
  if (handle_ == nullptr) throw Error("libcurl could not make a transfer handle");
  try {
    Set(handle_, CURLOPT_URL, request.url.c_str());
    Set(handle_, CURLOPT_PROTOCOLS_STR, "http,https,file");
    Set(handle_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Set(handle_, CURLOPT_FOLLOWLOCATION, 1L);
    Set(handle_, CURLOPT_MAXREDIRS, 10L);
    // Worker threads must not receive the signals libcurl would otherwise use for time-outs.
    Set(handle_, CURLOPT_NOSIGNAL, 1L);
    Set(handle_, CURLOPT_FILETIME, 1L);
    Set(handle_, CURLOPT_ERRORBUFFER, errorText_.data());
    if (request.method == HttpMethod::Head) {
      Set(handle_, CURLOPT_NOBODY, 1L);
    } else if (request.method == HttpMethod::Post) {
      // libcurl keeps a copy of the body (of exactly this size), so the
      // request record need not outlive the transfer.
      Set(handle_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      Set(handle_, CURLOPT_COPYPOSTFIELDS, request.body.data());
    } else {
      Set(handle_, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& [name, value] : request.headers) {
      curl_slist* list = curl_slist_append(headers_, (name + ": " + value).c_str());
      if (list == nullptr) throw Error("libcurl could not store a request header");
      headers_ = list;
    }
    if (headers_ != nullptr) Set(handle_, CURLOPT_HTTPHEADER, headers_);
    if (request.range) {
      ranged_ = true;
      std::string range = std::to_string(request.range->first) + "-";
      if (request.range->last >= 0) range += std::to_string(request.range->last);
      Set(handle_, CURLOPT_RANGE, range.c_str());
    }
    if (request.timeoutMs > 0) {
      // A stall detector rather than a deadline, so that a large body may take
      // as long as it needs while it keeps flowing.
      stallLimit_ = std::chrono::milliseconds(request.timeoutMs);
      lastProgress_ = std::chrono::steady_clock::now();
      Set(handle_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeoutMs));
    }
    // The progress callback watches for a stall and for the end of the process.
    Set(handle_, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::OnProgress);
    Set(handle_, CURLOPT_XFERINFODATA, this);
    Set(handle_, CURLOPT_NOPROGRESS, 0L);
    Set(handle_, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
    Set(handle_, CURLOPT_HEADERDATA, this);
    Set(handle_, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
    Set(handle_, CURLOPT_WRITEDATA, this);
  } catch (...) {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(handle_);
    throw;
  }
}

CurlTransfer::~CurlTransfer() {
  curl_easy_cleanup(handle_);
  curl_slist_free_all(headers_);
}

size_t CurlTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  size_t length = size * count;
  // Every response of a redirect chain starts with its status line; the last one wins.
  if (length >= 5 && std::memcmp(data, "HTTP/", 5) == 0) transfer->head_.statusLine = TrimLineEnd(data, length);
  return length;
}

size_t CurlTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  size_t length = size * count;
  if (!transfer->headRead_) transfer->ReadHead();
  if (!transfer->sink_) return length;
  try {
    if (transfer->sink_(transfer->head_, {reinterpret_cast<const uint8_t*>(data), length})) return length;
    transfer->sinkError_ = "the receiver stopped the transfer";
  } catch (const std::exception& error) {
    transfer->sinkError_ = error.what();
  } catch (...) {
    transfer->sinkError_ = "the receiver failed";
  }
  return 0;  // anything but `length` makes libcurl abort the transfer
}

int CurlTransfer::OnProgress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  if (ThreadPool::stopping()) {
    transfer->endedByExit_ = true;
    return 1;  // aborts the transfer: the exit would otherwise wait for all of it
  }
  if (transfer->stallLimit_.count() == 0) return 0;
  auto now = std::chrono::steady_clock::now();
  curl_off_t moved = received + sent;
  if (moved != transfer->progressBytes_) {
    transfer->progressBytes_ = moved;
    transfer->lastProgress_ = now;
    return 0;
  }
  if (now - transfer->lastProgress_ < transfer->stallLimit_) return 0;
  transfer->stalled_ = true;
  return 1;  // aborts the transfer
}

void CurlTransfer::ReadHead() {
  headRead_ = true;
  long status = 0;
  curl_off_t length = -1;
  curl_off_t modified = -1;
  const char* scheme = nullptr;
  curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(handle_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  curl_easy_getinfo(handle_, CURLINFO_FILETIME_T, &modified);
  curl_easy_getinfo(handle_, CURLINFO_SCHEME, &scheme);
  head_.status = status;
  head_.contentLength = length;
  if (modified >= 0) head_.lastModified = std::chrono::system_clock::from_time_t(static_cast<time_t>(modified));
  // libcurl applies a range to a local file itself; an HTTP server may ignore it.
  bool local = scheme != nullptr && strcasecmp(scheme, "file") == 0;
  head_.partial = local ? ranged_ : status == 206;
}

HttpResponse CurlTransfer::Finish(CURLcode code) {
  if (!headRead_) ReadHead();
  HttpResponse response;
  response.head = head_;
  // The most telling cause first: an unsuccessful answer explains why its
  // receiver refused the body.
  if (!head_.success()) {
    response.error = head_.statusLine.empty() ? "HTTP status " + std::to_string(head_.status) : head_.statusLine;
  } else if (!sinkError_.empty()) {
    response.error = sinkError_;
  } else if (endedByExit_) {
    response.error = "The transfer was stopped because the process is ending";
  } else if (stalled_) {
    response.error = "The transfer made no progress for " + std::to_string(stallLimit_.count()) + " ms";
  } else if (code != CURLE_OK) {
    response.error = errorText_[0] != '\0' ? std::string(errorText_.data()) : curl_easy_strerror(code);
  }
  return response;
}

}  // namespace brio::engine
