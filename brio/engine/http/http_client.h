#pragma once
// The engine's synchronous HTTP client over libcurl. Perform blocks the
// calling thread (a worker, never the main thread in a frame) until the
// transfer has ended; it is safe to call from several threads at once.
#include <brio/engine/http/http_request.h>

namespace brio::engine {

class HttpClient {
 public:
  // Runs `request` to its end. The body is streamed to `sink` as it arrives
  // (none: the body is discarded, as for HEAD). Failures do not throw: they
  // come back in the response's error.
  static HttpResponse Perform(const HttpRequest& request, const HttpBodySink& sink = {});
};

}  // namespace brio::engine
