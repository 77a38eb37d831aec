#pragma once
// SysHttp: the framework's HTTP client for game code, a strictly sequential
// queue. Requests go out one at a time in the order they were queued; each
// ends with its callback, which receives the finished request:
//
//   SysHttp::Instance()->Get(url, [](SysHttp::HttpRequest& request) {
//     if (request.success()) Use(request.text());
//   });
//
// Get, PostForm and both PostJson only queue. The processing loop, a frame
// task started when the service is created, sends the head of the queue,
// waits for it (it ends at the start of a frame), logs its error text as an
// error when it failed, calls its callback (an exception escaping it is
// logged and the loop goes on) and releases it; the next request goes out
// in the same frame. With nothing queued the loop looks again at the end of
// every frame.
//
// Get and PostForm keep the response body for the callback; PostJson
// sends the UTF-8 bytes of its text with "Content-Type: application/json"
// and keeps no body: its callback sees the status and the error text.
// Requests set no time-out. When the application quits (or the service is
// destroyed) the queue is dropped: the request on the wire is stopped, none
// is sent afterwards, and no callback is called.
//
// A service (MonoSingleton) without a template. Main thread only.
#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <brio/core/mono_singleton.h>
#include <brio/engine/frame_task.h>
#include <brio/engine/http/web_form.h>
#include <brio/engine/http/web_request.h>
#include <brio/engine/json.h>

namespace brio {

class SysHttp : public MonoSingleton<SysHttp> {
 public:
  class HttpRequest {
   public:
    // Sends the request: called once, by the processing loop.
    std::function<std::shared_ptr<engine::WebRequest>()> send;
    // The request on the wire or finished; none while it waits in the queue.
    std::shared_ptr<engine::WebRequest> webRequest;
    std::function<void(HttpRequest& request)> cb;
    bool keepsBody = true;

    // Once finished: whether it succeeded (a 2xx answer), the answer's
    // status code (0 without an answer), the error text ("" on success),
    // and the response body (empty when it keeps none).
    bool success() const { return webRequest && webRequest->done() && webRequest->error().empty(); }
    int64_t responseCode() const { return webRequest ? webRequest->status() : 0; }
    std::string error() const { return webRequest ? webRequest->error() : std::string(); }
    std::string text() const { return keepsBody && webRequest ? webRequest->text() : std::string(); }
    std::vector<uint8_t> bytes() const { return keepsBody && webRequest ? webRequest->bytes() : std::vector<uint8_t>{}; }
  };
  using Callback = std::function<void(HttpRequest& request)>;

  void Get(std::string url, Callback cb);
  void PostForm(std::string url, engine::WebForm formData, Callback cb);
  void PostJson(std::string url, std::string json, Callback cb);
  // The JSON text of `json` (its registered fields) by the engine's JSON utility.
  template <class T>
    requires(!std::convertible_to<const T&, std::string_view>)
  void PostJson(std::string url, const T& json, Callback cb) {
    PostJson(std::move(url), engine::Json::ToJson(json), std::move(cb));
  }

  // The requests not yet finished; the head is the one on the wire.
  const std::deque<HttpRequest>& requests() const { return requests_; }

 protected:
  void OnCreate() override;
  void OnQuit() override;
  void OnDestroying() override;

 private:
  engine::FrameTask Process();
  void Enqueue(std::function<std::shared_ptr<engine::WebRequest>()> send, bool keepsBody, Callback cb);
  void DropQueue();

  std::deque<HttpRequest> requests_;
};

}  // namespace brio
