/*
 * Runs one transfer to completion on the calling thread and turns a std::exception from setup,
 * transfer or finish into a response carrying its text.
 */
#include <brio/engine/http/http_client.h>

#include <exception>

#include <brio/engine/http/detail/curl_transfer.h>

namespace brio::engine {

HttpResponse HttpClient::Perform(const HttpRequest& request, const HttpBodySink& sink) {
  try {
    CurlTransfer transfer(request, sink);
    return transfer.Finish(curl_easy_perform(transfer.handle()));
  } catch (const std::exception& error) {
    HttpResponse response;
    response.error = error.what();
    return response;
  }
}

}  // namespace brio::engine
