#pragma once
// What an HTTP transfer asks for and what it gets back: plain records shared
// by the synchronous client and by asynchronous requests, so that both
// configure their transfers in the same way (see CurlTransfer).
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace brio::engine {

enum class HttpMethod { Get, Head, Post };

// Bytes first..last of the resource, both inclusive, as 64-bit offsets;
// a negative `last` asks for everything from `first` to the end.
struct HttpByteRange {
  int64_t first = 0;
  int64_t last = 0;
};

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  // http://, https:// or file:// (the package's own files); redirects are
  // followed to http and https only.
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  // What a POST sends (any bytes); its type goes in a "Content-Type" header.
  std::string body;
  std::optional<HttpByteRange> range;
  // The longest the transfer may go without progress: to connect, to wait for
  // the response, and between two pieces of the body. 0: no limit.
  int64_t timeoutMs = 0;
};

struct HttpResponseHead {
  // The HTTP status of the final response; 0 for file:// URLs.
  int64_t status = 0;
  // "HTTP/1.1 404 Not Found": the final response's status line, without CR LF.
  std::string statusLine;
  // Content-Length of the final response; -1 when the server did not say.
  int64_t contentLength = -1;
  // Last-Modified of the final response, when the server gave one.
  std::optional<std::chrono::system_clock::time_point> lastModified;
  // True when the body is just the requested range (206 Partial Content, or a
  // ranged read of a file:// URL); false when it is the whole resource.
  bool partial = false;

  // A 2xx answer (or any answer of a file:// URL).
  bool success() const { return status == 0 || (status >= 200 && status < 300); }
};

struct HttpResponse {
  HttpResponseHead head;
  // "" when the transfer completed with a successful answer; otherwise the
  // transfer's failure ("Could not connect to server: ...") or the status line
  // of an unsuccessful answer.
  std::string error;

  bool ok() const { return error.empty(); }
};

// Receives the body of the final response as it arrives, piece by piece, with
// that response's head (complete from the first call on). Returning false
// stops the transfer (an exception does too, and becomes the error).
using HttpBodySink = std::function<bool(const HttpResponseHead& head, std::span<const uint8_t> piece)>;

}  // namespace brio::engine
