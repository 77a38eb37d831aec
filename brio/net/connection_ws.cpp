/*
 * Runs one WebSocket client at a time and turns its events into state codes for a listener.
 * Connect subscribes the handlers to a new client, and OnOpen swaps connectHandle from Idle to
 * WatchTimeout, which OnUpdate then runs. Each way of ending goes through Dispose(bool), which
 * drops the socket and resets state and connectHandle; the callers differ in what they report, if
 * anything.
 */
#include <brio/net/connection_ws.h>

#include <exception>

#include <fmt/format.h>

#include <brio/core/log.h>
#include <brio/engine/error.h>
#include <brio/engine/hide_flags.h>
#include <brio/engine/log.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>

namespace brio {
namespace {

const auto reflectConnectionWS = engine::Reflect<ConnectionWS>("ConnectionWS")
                                     .Base<engine::Behaviour>()
                                     .Field("activeTime", &ConnectionWS::activeTime)
                                     .Field("timeout", &ConnectionWS::timeout)
                                     .Field("state", &ConnectionWS::state);

// A real no-op instead of an empty std::function, which would throw when OnUpdate calls it.
void Idle() {}

}  // namespace

ConnectionWS::ConnectionWS() : connectHandle(Idle) {}

ConnectionWS::~ConnectionWS() = default;

ConnectionWS* ConnectionWS::Get(float timeout) {
  engine::SceneObject* object = engine::SceneObject::Create("ConnectionWSV2");
  engine::SceneDirector::KeepAcrossScenes(object);
  object->set_hideFlags(engine::HideFlags::HiddenInListing);
  auto* connection = object->Attach<ConnectionWS>();
  connection->timeout = timeout;
  return connection;
}

std::string ConnectionWS::ToStateName(int32_t state) {
  // These bounds keep the index state + 2 within 0 to 8, the range of StateNames.
  if (state < StateNone || state > StateBreak) throw Error("No connection state has the code " + std::to_string(state));
  return std::string(StateNames[static_cast<size_t>(state + 2)]);
}

void ConnectionWS::Connect(const std::string& address, int32_t port, StateCallback callback) {
  // Must run before onStateChange is replaced, or the new listener would be told that the old
  // connection closed.
  Close();
  onReceive = nullptr;
  onStateChange = std::move(callback);
  socket = std::make_unique<engine::WebSocket>(fmt::format("{0}:{1}", address, port));
  socket->Subscribe({.open = [this] { OnOpen(); },
                     .message = [this](const engine::WebSocketMessage& message) { OnMessage(message); },
                     .close = [this](int32_t code, const std::string& reason) { OnClosed(code, reason); },
                     .error = [this](const std::string& message, const std::string& exception) {
                       OnError(message, exception);
                     }});
  connectHandle = Idle;
  // Set before connecting starts, because OnEnded reports StateFail only when it finds
  // StateConnecting.
  state = StateConnecting;
  socket->ConnectAsync();
}

void ConnectionWS::Receive(ReceiveCallback callback) {
  if (socket) onReceive = std::move(callback);
}

void ConnectionWS::Send(std::vector<uint8_t> data) {
  if (socket) socket->SendAsync(std::move(data));
}

void ConnectionWS::Close() {
  try {
    Dispose(true);
  } catch (const std::exception& error) {
    Log::Info("Socket Exception:", error.what());
    return;
  }
  if (onStateChange) {
    // The listener is moved to a local and the member cleared before the call, so a Close made
    // from inside the listener finds nobody to report to and 5 is not sent twice.
    StateCallback listener = std::move(onStateChange);
    onStateChange = nullptr;
    listener(StateClose);
  }
}

void ConnectionWS::Break() {
  try {
    Dispose(true);
  } catch (const std::exception& error) {
    Log::Info("Socket Exception:", error.what());
  }
}

void ConnectionWS::Timeout() { DisposeAndReport(StateTimeout); }

void ConnectionWS::Dispose() { Dispose(true); }

void ConnectionWS::Dispose(bool) {
  if (socket) {
    // Unsubscribed first, so that closing produces no event of its own.
    socket->Unsubscribe();
    socket->CloseAsync();
    socket.reset();
  }
  // Reached without a socket too, so calling Dispose again only repeats this reset.
  state = StateNone;
  connectHandle = Idle;
}

void ConnectionWS::DisposeAndReport(int32_t report) {
  // The drop comes first, so the listener already finds no socket and StateNone when it hears the
  // report.
  Dispose(true);
  if (onStateChange) onStateChange(report);
}

void ConnectionWS::OnUpdate() { connectHandle(); }

void ConnectionWS::OnDestroying() { Dispose(true); }

void ConnectionWS::OnOpen() {
  // Stamped before the watch is installed; a time left from an earlier connection could otherwise
  // expire at the next update.
  activeTime = engine::Time::realtimeSinceStartup();
  connectHandle = [this] { WatchTimeout(); };
  state = StateConnected;
  if (onStateChange) onStateChange(StateSuccess);
}

void ConnectionWS::OnMessage(const engine::WebSocketMessage& message) {
  if (!message.binary) {
    Log::Info(message.text);
    return;
  }
  activeTime = engine::Time::realtimeSinceStartup();
  if (onReceive) onReceive(message.bytes);
}

void ConnectionWS::OnClosed(int32_t code, const std::string& reason) {
  // Logged before OnEnded, which may destroy the socket whose url is read here.
  engine::EngineLog::Write(engine::LogType::Log,
                           fmt::format("Closed: StatusCode: {0}, Reason: {1} {2}", code, reason, socket->url()));
  OnEnded();
}

void ConnectionWS::OnError(const std::string& message, const std::string& exception) {
  engine::EngineLog::Write(engine::LogType::Warning, fmt::format("Error: {0} {1}", message, exception));
  OnEnded();
}

void ConnectionWS::OnEnded() {
  // The state before the drop tells a lost connection from a failed attempt. In StateNone neither
  // branch runs, so nothing is reported for a connection already dropped.
  if (state == StateConnected) {
    DisposeAndReport(StateDispose);
  } else if (state == StateConnecting) {
    DisposeAndReport(StateFail);
  }
}

void ConnectionWS::WatchTimeout() {
  // The limit itself still passes: with timeout 15 and activeTime 100, the connection is kept at
  // 115 and dropped at 115.5.
  if (engine::Time::realtimeSinceStartup() - activeTime > timeout) DisposeAndReport(StateTimeout);
}

}  // namespace brio
