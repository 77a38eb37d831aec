#include <brio/engine/net/web_socket.h>

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <brio/engine/log.h>
#include <brio/engine/net/detail/socket_session.h>

namespace brio::engine {
namespace {

// Main thread: the clients alive, by id. Events of an id that is not here
// any more belong to a destroyed client and are dropped.
struct Clients {
  std::unordered_map<int64_t, WebSocket*> live;
  int64_t next = 1;
  std::string trustedCertificates;
  bool polling = false;
};

// Filled by the network thread, emptied by the poll.
struct Arrivals {
  std::mutex mutex;
  std::vector<std::pair<int64_t, SocketEvent>> events;
};

// Never destroyed: sessions may post while the process exits.
Clients& TheClients() {
  static auto* clients = new Clients();
  return *clients;
}
Arrivals& TheArrivals() {
  static auto* arrivals = new Arrivals();
  return *arrivals;
}

void Deliver(const WebSocket::Events& events, const SocketEvent& event) {
  switch (event.kind) {
    case SocketEvent::Kind::Open:
      if (events.open) events.open();
      break;
    case SocketEvent::Kind::Message:
      if (events.message) events.message(event.message);
      break;
    case SocketEvent::Kind::Close:
      if (events.close) events.close(event.code, event.text);
      break;
    case SocketEvent::Kind::Error:
      if (events.error) events.error(event.text, event.cause);
      break;
  }
}

}  // namespace

void PostSocketEvent(int64_t id, SocketEvent event) {
  Arrivals& arrivals = TheArrivals();
  std::lock_guard lock(arrivals.mutex);
  arrivals.events.emplace_back(id, std::move(event));
}

WebSocket::WebSocket(std::string url) : id_(TheClients().next++), url_(std::move(url)) {
  session_ = SocketSession::Create(id_, url_, TheClients().trustedCertificates);
  TheClients().live.emplace(id_, this);
}

WebSocket::~WebSocket() {
  TheClients().live.erase(id_);
  if (started_ && !closed_) session_->Close();
}

void WebSocket::Subscribe(Events events) { events_ = std::make_shared<const Events>(std::move(events)); }

void WebSocket::Unsubscribe() { events_.reset(); }

void WebSocket::ConnectAsync() {
  if (started_ || closed_) return;
  started_ = true;
  session_->Start();
}

void WebSocket::SendAsync(std::vector<uint8_t> bytes) {
  if (!closed_) session_->Send(std::move(bytes));
}

void WebSocket::CloseAsync() {
  if (closed_) return;
  closed_ = true;
  if (started_) session_->Close();
}

void WebSocket::SetTrustedCertificates(std::string pemFile) { TheClients().trustedCertificates = std::move(pemFile); }

void PollWebSockets() {
  Clients& clients = TheClients();
  if (clients.polling) return;  // a handler that polls gets the rest next frame
  clients.polling = true;
  std::vector<std::pair<int64_t, SocketEvent>> batch;
  {
    Arrivals& arrivals = TheArrivals();
    std::lock_guard lock(arrivals.mutex);
    batch.swap(arrivals.events);
  }
  for (auto& [id, event] : batch) {
    // Looked up for every event: a handler may have destroyed any client.
    auto found = clients.live.find(id);
    if (found == clients.live.end()) continue;
    // Held for the call: the handler may unsubscribe its own client.
    std::shared_ptr<const WebSocket::Events> events = found->second->events_;
    if (!events) continue;
    try {
      Deliver(*events, event);
    } catch (...) {
      EngineLog::CurrentException();
    }
  }
  clients.polling = false;
}

}  // namespace brio::engine
