#pragma once
// GameServer: a WebSocket game server on the loopback interface, for the
// tests, the benchmarks and the demo. It accepts connections (ws://, or
// wss:// with a certificate and key), echoes what it receives or sends
// scripted messages, and misbehaves on purpose: it can stall, close or cut
// connections, and stall or refuse handshakes.
//
//   GameServer server;
//   server.Start();
//   connection->Connect(server.address(), server.port(), ...);
//   server.Send(packet);   // to every open connection
//   server.Drop();         // cut every connection without a close message
//
// Everything runs on the server's own thread. The methods may be called
// from any other thread; each returns once the server's thread has done
// what it asks (messages and closes are then queued on every open
// connection, in the order asked). The counters and the record of received
// messages are safe to read at any time.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brio::tools {

struct GameServerTls {
  std::string certificateFile;  // PEM
  std::string keyFile;          // PEM
};

class GameServer {
 public:
  // What a new connection's handshake meets.
  enum class Handshake {
    Accept,  // the WebSocket handshake completes
    Stall,   // the connection is accepted and never answered
    Refuse,  // the upgrade request is answered "403 Forbidden" and the connection closed
    Cut,     // the connection is accepted and cut at once
  };

  explicit GameServer(std::optional<GameServerTls> tls = std::nullopt);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Listens on 127.0.0.1:`port` (0: a free one). brio::Error when it cannot.
  void Start(uint16_t port = 0);
  // Stops listening and cuts every connection.
  void Stop();

  uint16_t port() const { return port_.load(); }
  // "ws://127.0.0.1" or "wss://127.0.0.1": the address part of Connect.
  std::string address() const;
  // address() + ":" + port().
  std::string url() const;

  // For connections accepted from now on.
  void set_handshake(Handshake handshake);
  // Whether every message received is sent back as it came (default: true).
  void set_echo(bool echo);
  // Binary messages sent to every connection as soon as it is open.
  void set_greeting(std::vector<std::vector<uint8_t>> messages);

  // To every open connection:
  void Send(std::vector<uint8_t> message);  // one binary message
  void SendText(std::string text);          // one text message
  void Close(uint16_t code, std::string reason);
  void Drop();   // the TCP connection is reset, without a close message
  void Stall();  // nothing more is read, echoed or sent; the connection stays

  // Connections accepted (TCP), open now (handshake completed, not ended),
  // and the binary messages received so far, in order of arrival.
  int64_t acceptedCount() const { return accepted_.load(); }
  int64_t openCount() const { return open_.load(); }
  std::vector<std::vector<uint8_t>> received() const;

  // The server's inner workings (game_server.cpp).
  struct State;

 private:
  // Runs `action` on the server's thread and waits for it.
  void Apply(std::function<void(State&)> action);

  std::unique_ptr<State> state_;
  std::atomic<uint16_t> port_{0};
  std::atomic<int64_t> accepted_{0};
  std::atomic<int64_t> open_{0};
};

}  // namespace brio::tools
