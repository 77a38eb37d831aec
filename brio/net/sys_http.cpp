/*
 * Turns each call into a closure that makes its WebRequest later, and passes these closures
 * through a deque to one coroutine. The public methods differ in what the closure sends and in
 * whether the body is kept. Process takes the front entry from sending to callback before removing
 * it, and DropQueue ends the coroutine together with the queue.
 */
#include <brio/net/sys_http.h>

#include <brio/core/log.h>
#include <brio/engine/log.h>
#include <brio/engine/reflect.h>

namespace brio {
namespace {

using engine::WebRequest;

const auto reflectSysHttp = engine::Reflect<SysHttp>("SysHttp").Base<engine::Behaviour>();

}  // namespace

void SysHttp::Get(std::string url, Callback cb) {
  Enqueue([url = std::move(url)] { return WebRequest::Get(url); }, true, std::move(cb));
}

void SysHttp::PostForm(std::string url, engine::WebForm formData, Callback cb) {
  Enqueue([url = std::move(url), form = std::move(formData)] { return WebRequest::PostForm(url, form); }, true,
          std::move(cb));
}

void SysHttp::PostJson(std::string url, std::string json, Callback cb) {
  Enqueue(
      [url = std::move(url), json = std::move(json)] {
        return WebRequest::Post(url, json, {{"Content-Type", "application/json"}});
      },
      false, std::move(cb));
}

void SysHttp::Enqueue(std::function<std::shared_ptr<WebRequest>()> send, bool keepsBody, Callback cb) {
  HttpRequest request;
  request.send = std::move(send);
  request.keepsBody = keepsBody;
  request.cb = std::move(cb);
  requests_.push_back(std::move(request));
}

void SysHttp::OnCreate() { StartTask(Process()); }

void SysHttp::OnQuit() { DropQueue(); }

void SysHttp::OnDestroying() { DropQueue(); }

void SysHttp::DropQueue() {
  // Process holds a reference to the front entry across its wait, so the tasks stop before the
  // entries go.
  StopAllTasks();
  requests_.clear();  // a request on the wire stops with its WebRequest
}

engine::FrameTask SysHttp::Process() {
  for (;;) {
    if (requests_.empty()) {
      // Without this wait an empty queue would spin here and never give the frame back.
      co_await engine::EndOfFrame{};
      continue;
    }
    // A reference into a deque survives the callbacks queueing more.
    HttpRequest& head = requests_.front();
    head.webRequest = head.send();
    std::shared_ptr<WebRequest> sent = head.webRequest;
    co_await sent;
    if (!head.success()) Log::Error(head.error());
    if (head.cb) {
      try {
        head.cb(head);
      } catch (...) {
        engine::EngineLog::CurrentException();
      }
    }
    // Removed only after the callback, which works on this very entry. If A's callback queues C
    // behind B, this leaves B, C.
    requests_.pop_front();
  }
}

}  // namespace brio
