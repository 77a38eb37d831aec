#pragma once
// WebSocket: an asynchronous WebSocket client for code on the main thread.
//
//   auto socket = std::make_unique<WebSocket>("wss://game.example:9000/ws");
//   socket->Subscribe({.open = ..., .message = ..., .close = ..., .error = ...});
//   socket->ConnectAsync();
//   socket->SendAsync(bytes);   // one binary message
//   socket->CloseAsync();
//
// Resolving, connecting, the TLS and WebSocket handshakes, reading and
// writing all run on the network thread. Their outcomes reach the main
// thread as events, delivered by PollWebSockets, which the frame loop calls
// at the start of every frame (where web requests end too). Events of one
// client arrive in the order they happened:
//   open     once, when both handshakes have completed;
//   message  for every message received, text or binary;
//   close    once, when the connection ends after it was open: the peer's
//            close code and reason; 1006 and the cause when the connection
//            broke without a close message; 1000 after our own CloseAsync;
//   error    once, instead of open, when the connection cannot be made (an
//            invalid address, a failed lookup, a refused connection, a TLS
//            failure, a refused handshake).
// After close or error nothing more arrives.
//
// wss:// connections verify the server's certificate against the system's
// trusted certificates (or the file given to SetTrustedCertificates) and
// check that it names the host of the address (its DNS name or IP address).
//
// Messages sent before the connection is open wait and go out, in order,
// once it opens; messages received may be up to 16 MiB long (a longer one
// ends the connection). Handshakes and the closing handshake give up after
// 30 seconds; an open connection has no time-out of its own.
//
// Destroying the client ends its connection (with a closing handshake when
// it is open) and no event of it is delivered afterwards, also when the
// destruction happens inside an event handler of any client. A handler may
// unsubscribe, close or destroy its own client. Exceptions escaping a
// handler are written to the engine log and delivery goes on.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brio::engine {

class SocketSession;

struct WebSocketMessage {
  bool binary = false;
  std::string text;            // a text message's UTF-8 text
  std::vector<uint8_t> bytes;  // a binary message's bytes
};

class WebSocket {
 public:
  struct Events {
    std::function<void()> open;
    std::function<void(const WebSocketMessage& message)> message;
    std::function<void(int32_t code, const std::string& reason)> close;
    // What failed ("Could not connect to ws://..."), and the cause as the
    // network layer gives it ("Connection refused").
    std::function<void(const std::string& message, const std::string& exception)> error;
  };

  // A client for `url`; nothing happens on the network before ConnectAsync.
  explicit WebSocket(std::string url);
  ~WebSocket();
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  const std::string& url() const { return url_; }

  // Replaces the handlers; events not yet delivered go to the new ones.
  void Subscribe(Events events);
  // Drops every handler: later events of this client are discarded.
  void Unsubscribe();

  // Starts connecting. A second call does nothing.
  void ConnectAsync();
  // Queues `bytes` as one binary message. Nothing happens once the client
  // has been closed or its connection has ended.
  void SendAsync(std::vector<uint8_t> bytes);
  // Ends the connection: an open one with a closing handshake (close 1000
  // is delivered when it completes), one still being made at once (without
  // an event). Messages queued before are sent first.
  void CloseAsync();

  // The PEM file of certificates that wss:// servers are checked against,
  // for clients connecting from now on; "" (the default): the system's.
  static void SetTrustedCertificates(std::string pemFile);

 private:
  friend void PollWebSockets();

  int64_t id_;
  std::string url_;
  std::shared_ptr<const Events> events_;
  std::shared_ptr<SocketSession> session_;
  bool started_ = false;
  bool closed_ = false;
};

// Delivers the events that arrived since the last call. The frame loop
// calls it once per frame; code without one calls it itself.
void PollWebSockets();

}  // namespace brio::engine
