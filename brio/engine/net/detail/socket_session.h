#pragma once
// The network-thread half of a WebSocket client: one session per
// connection, driven by Beast on the process's network thread. The main
// thread talks to it only by posting work onto that thread; the session
// talks back only through PostSocketEvent.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <brio/engine/net/web_socket.h>

namespace brio::engine {

struct SocketEvent {
  enum class Kind { Open, Message, Close, Error };
  Kind kind = Kind::Open;  // a default event is an open event
  WebSocketMessage message;  // Message
  int32_t code = 0;          // Close
  std::string text;          // Close: the reason; Error: what failed
  std::string cause;         // Error: the cause
};

// Hands an event of client `id` to the main thread (any thread).
void PostSocketEvent(int64_t id, SocketEvent event);

class SocketSession {
 public:
  // A session for client `id`; nothing happens before Start. Its events
  // are posted under `id`.
  static std::shared_ptr<SocketSession> Create(int64_t id, std::string url, std::string trustedCertificates);
  virtual ~SocketSession() = default;

  // All three may be called from any thread; they return at once.
  virtual void Start() = 0;
  virtual void Send(std::vector<uint8_t> bytes) = 0;
  virtual void Close() = 0;
};

}  // namespace brio::engine
