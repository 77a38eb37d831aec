#pragma once
// ConnectionWS: the game's long-lived binary connection to its game server.
// A component on a hidden scene object that survives scene changes; the
// game creates it with Get, connects, registers a receive callback and
// sends binary messages:
//
//   ConnectionWS* connection = ConnectionWS::Get(15.0f);
//   connection->Connect("wss://game.example", 9000, [](int32_t report) { ... });
//   connection->Receive([&](const std::vector<uint8_t>& message) { buffer.Write(message, size); ... });
//   connection->Send(login);
//
// Reports to the state callback (ToStateName gives their names):
//   StateSuccess 0   the connection opened
//   StateFail 1      it closed or failed while connecting
//   StateTimeout 3   the server was silent for longer than `timeout`, or
//                    Timeout() was called
//   StateDispose 4   it closed or failed while connected
//   StateClose 5     Close() ended it (also the Close inside Connect); the
//                    listener is forgotten before it hears this
// `state` only ever holds StateNone (-2), StateConnecting (-1) or
// StateConnected (2). After reports 1, 3 and 4 the listener stays set, so
// the next Connect first reports 5 to it. StateBreak (6) is never reported.
//
// Silence is measured in real time from the opening and from every binary
// message; text messages are only logged and do not count. No time-out
// applies while connecting. The events of the client arrive at the start of
// a frame, the time-out is checked in the component's per-frame update.
//
// Destroying the component (or its object) drops the connection without a
// report. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/net/web_socket.h>

namespace brio {

class ConnectionWS : public engine::Behaviour {
 public:
  static constexpr int32_t StateNone = -2;
  static constexpr int32_t StateConnecting = -1;
  static constexpr int32_t StateSuccess = 0;
  static constexpr int32_t StateFail = 1;
  static constexpr int32_t StateConnected = 2;
  static constexpr int32_t StateTimeout = 3;
  static constexpr int32_t StateDispose = 4;
  static constexpr int32_t StateClose = 5;
  static constexpr int32_t StateBreak = 6;

  // The names of the codes -2 to 6, indexed by code + 2.
  static constexpr std::array<std::string_view, 9> StateNames = {
      "None", "Connecting", "Success", "Fail", "Connected", "Timeout", "Dispose", "Close", "Break"};

  using StateCallback = std::function<void(int32_t state)>;
  using ReceiveCallback = std::function<void(const std::vector<uint8_t>& message)>;

  // The current client, or none.
  std::unique_ptr<engine::WebSocket> socket;
  // Real time since start-up at which the connection opened or the last
  // binary message arrived.
  float activeTime = 0.0f;
  // Idle time-out in seconds, set by Get.
  float timeout = 0.0f;
  StateCallback onStateChange;
  ReceiveCallback onReceive;
  // The per-frame handler: a no-op, or the time-out watch while connected.
  std::function<void()> connectHandle;
  int32_t state = StateNone;

  // A new hidden object "ConnectionWSV2", kept across scene changes, with a
  // ConnectionWS whose idle time-out is `timeout`. Every call makes a new
  // one; the caller owns it (destroy its object to end it).
  static ConnectionWS* Get(float timeout);
  // StateNames[state + 2]; brio::Error for a code outside -2 to 6.
  static std::string ToStateName(int32_t state);

  // Closes an earlier connection (reporting 5 to its listener), clears the
  // receive callback, makes `callback` the listener and starts connecting to
  // "<address>:<port>" (the address carries the scheme and host:
  // "ws://127.0.0.1", "wss://game.example").
  void Connect(const std::string& address, int32_t port, StateCallback callback);
  // The callback of every binary message, when a client exists (so after
  // Connect, which clears it); otherwise nothing happens.
  void Receive(ReceiveCallback callback);
  // Sends `data` as one binary message when a client exists; otherwise
  // nothing happens.
  void Send(std::vector<uint8_t> data);
  // Drops the connection and reports 5 once (to a listener it forgets first).
  void Close();
  // Drops the connection without a report.
  void Break();
  // Drops the connection and reports 3.
  void Timeout();
  // Drops the connection without a report.
  void Dispose();

  ConnectionWS();
  ~ConnectionWS() override;

 protected:
  void Dispose(bool disposing);
  void OnUpdate() override;
  void OnDestroying() override;

 private:
  void OnOpen();
  void OnMessage(const engine::WebSocketMessage& message);
  void OnClosed(int32_t code, const std::string& reason);
  void OnError(const std::string& message, const std::string& exception);
  // The dispatch of a close or an error on `state`.
  void OnEnded();
  void WatchTimeout();
  // Dispose, then `report` to the listener when one is set.
  void DisposeAndReport(int32_t report);
};

}  // namespace brio
