/*
 * Runs a WebSocket server on the loopback interface, plain or over TLS, whose handshake, echo and
 * connection failures a caller controls. One thread runs the io_context and handles the
 * connections; the public setters and senders hand it their work through Apply and wait until it
 * is done. Each accepted socket becomes a Session that goes through the TLS handshake if there is
 * one, the HTTP upgrade and the greeting, then loops over reads while a queue feeds its writes.
 * Received binary messages are shared with callers under their own mutex.
 */
#include "game_server/game_server.h"

#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <brio/engine/error.h>

namespace brio::tools {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using ErrorCode = beast::error_code;

// One queued write. It owns its data, because the write outlives the call that queued it; only the
// field that matches `kind` is used.
struct Outgoing {
  enum class Kind { Binary, Text, Close };
  Kind kind = Kind::Binary;
  std::vector<uint8_t> bytes;
  std::string text;
  websocket::close_reason reason;
};

// Lets one list hold both plain and TLS sessions. While the server runs, these methods are called
// on its thread only, so sessions need no lock.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual void Begin() = 0;
  virtual void Queue(Outgoing message) = 0;
  virtual void Drop() = 0;
  virtual void Stall() = 0;
};

}  // namespace

struct GameServer::State {
  GameServer* owner = nullptr;
  std::optional<ssl::context> tls;
  asio::io_context io{1};
  std::optional<tcp::acceptor> acceptor;
  std::thread thread;

  // Server thread only.
  Handshake handshake = Handshake::Accept;
  bool echo = true;
  std::vector<std::vector<uint8_t>> greeting;
  std::vector<std::shared_ptr<Connection>> connections;

  // Guards `received`, which the server thread appends to while callers copy it.
  mutable std::mutex receivedMutex;
  std::vector<std::vector<uint8_t>> received;

  void Accept();
  void Opened() { owner->open_.fetch_add(1); }
  void Ended() { owner->open_.fetch_sub(1); }
  void Forget(const Connection* connection) {
    std::erase_if(connections, [connection](const auto& held) { return held.get() == connection; });
  }
  // The copied shared pointers also keep each connection alive until its action returns, even when
  // Forget removes it from the list.
  template <class Action>
  void ForEach(Action action) {
    auto copy = connections;  // an action may end a connection
    for (auto& connection : copy) action(*connection);
  }
};

namespace {

// A session lives as long as the list, a pending handler or a caller holds a shared pointer to it,
// so each asynchronous step captures `self`.
template <bool kSecure>
class Session final : public Connection, public std::enable_shared_from_this<Session<kSecure>> {
 public:
  using Lower = std::conditional_t<kSecure, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

  Session(GameServer::State& state, tcp::socket socket) : state_(state) {
    if constexpr (kSecure) {
      ws_.emplace(std::move(socket), *state.tls);
    } else {
      ws_.emplace(std::move(socket));
    }
  }

  // Cut and Stall are decided here, once per connection; Refuse waits until the upgrade request
  // has been read.
  void Begin() override {
    switch (state_.handshake) {
      case GameServer::Handshake::Cut:
        return Drop();
      case GameServer::Handshake::Stall:
        return;  // held by the server's list until it stops
      default:
        break;
    }
    if constexpr (kSecure) {
      ws_->next_layer().async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](ErrorCode error) {
        if (error) return self->End();
        self->ReadUpgrade();
      });
    } else {
      ReadUpgrade();
    }
  }

  void Queue(Outgoing message) override {
    // Messages for a connection that is not yet upgraded, has ended or is stalled are discarded,
    // not kept for later.
    if (!open_ || stalled_) return;
    outgoing_.push_back(std::move(message));
    WriteNext();
  }

  void Drop() override {
    ErrorCode ignored;
    auto& socket = beast::get_lowest_layer(*ws_).socket();
    socket.set_option(asio::socket_base::linger(true, 0), ignored);  // a reset, not an orderly end
    socket.close(ignored);
    // Operations cut off by the close still call their handlers with an error; the second End they
    // cause does nothing.
    End();
  }

  void Stall() override {
    stalled_ = true;
    outgoing_.clear();
  }

 private:
  void ReadUpgrade() {
    // The request is read separately from the WebSocket accept, so that a refusal can answer it
    // with a plain HTTP response.
    http::async_read(ws_->next_layer(), buffer_, request_, [self = this->shared_from_this()](ErrorCode error, size_t) {
      if (error) return self->End();
      if (self->state_.handshake == GameServer::Handshake::Refuse) return self->Refuse();
      self->ws_->async_accept(self->request_, [self](ErrorCode failure) { self->OnAccepted(failure); });
    });
  }

  void Refuse() {
    // Shared with the handler below, because async_write only refers to the response and does not
    // copy it.
    auto response = std::make_shared<http::response<http::string_body>>(http::status::forbidden, request_.version());
    response->set(http::field::content_type, "text/plain");
    response->body() = "no game for you";
    response->prepare_payload();
    http::async_write(ws_->next_layer(), *response, [self = this->shared_from_this(), response](ErrorCode, size_t) {
      self->Drop();
    });
  }

  void OnAccepted(ErrorCode error) {
    if (error) return End();
    // Must come before the greeting, since Queue discards messages while `open_` is false.
    open_ = true;
    state_.Opened();
    ws_->binary(true);
    // Queued before the first read starts, so the greeting goes out ahead of any echo.
    for (const auto& message : state_.greeting) Queue({.kind = Outgoing::Kind::Binary, .bytes = message, .text = {}, .reason = {}});
    Read();
  }

  void Read() {
    // async_read appends to the buffer; without this, the next message would arrive with the
    // previous one in front of it.
    buffer_.consume(buffer_.size());
    ws_->async_read(buffer_, [self = this->shared_from_this()](ErrorCode error, size_t) { self->OnRead(error); });
  }

  void OnRead(ErrorCode error) {
    if (error) return End();
    // This read was pending when the stall began. Its message is neither recorded nor echoed, and
    // no further read starts.
    if (stalled_) return;
    auto data = buffer_.cdata();
    const auto* first = static_cast<const uint8_t*>(data.data());
    Outgoing echo;
    // Only binary messages are recorded; text is echoed but does not show up in received().
    if (ws_->got_binary()) {
      std::vector<uint8_t> bytes(first, first + data.size());
      {
        std::lock_guard lock(state_.receivedMutex);
        state_.received.push_back(bytes);
      }
      echo.bytes = std::move(bytes);
    } else {
      echo.kind = Outgoing::Kind::Text;
      echo.text.assign(reinterpret_cast<const char*>(first), data.size());
    }
    if (state_.echo) Queue(std::move(echo));
    Read();
  }

  // Starts the next write unless one is in flight, as a WebSocket stream allows one write at a
  // time. Each completion calls this again, so messages leave in the order they were queued.
  void WriteNext() {
    if (writing_ || outgoing_.empty() || ended_) return;
    writing_ = true;
    // Popped by the completion handler, not here, because the write borrows these bytes. Adding to
    // the back of a deque leaves this reference valid.
    Outgoing& next = outgoing_.front();
    auto done = [self = this->shared_from_this()](ErrorCode error, size_t = 0) {
      self->writing_ = false;
      if (error) return self->End();
      // The queue may be empty by now if the connection ended after the write finished but before
      // this handler ran.
      if (!self->outgoing_.empty()) self->outgoing_.pop_front();
      self->WriteNext();
    };
    switch (next.kind) {
      case Outgoing::Kind::Binary:
        // The message type is a setting of the stream that persists, so it is set before every
        // write.
        ws_->binary(true);
        ws_->async_write(asio::buffer(next.bytes), done);
        break;
      case Outgoing::Kind::Text:
        ws_->text(true);
        ws_->async_write(asio::buffer(next.text), done);
        break;
      case Outgoing::Kind::Close:
        ws_->async_close(next.reason, [done](ErrorCode error) { done(error); });
        break;
    }
  }

  // May be reached several times for one connection, from a failed read, a failed write and Drop;
  // only the first call counts.
  void End() {
    if (ended_) return;
    ended_ = true;
    // Connections that never finished the upgrade were not counted by Opened, so they must not be
    // subtracted.
    if (open_) state_.Ended();
    open_ = false;
    outgoing_.clear();
    // May release the list's reference, so whoever calls End must hold another one.
    state_.Forget(this);
  }

  GameServer::State& state_;
  // Optional so that the constructor body can build it with or without the TLS context.
  std::optional<websocket::stream<Lower>> ws_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  std::deque<Outgoing> outgoing_;
  bool open_ = false;
  bool writing_ = false;
  bool stalled_ = false;
  bool ended_ = false;
};

}  // namespace

void GameServer::State::Accept() {
  acceptor->async_accept([this](ErrorCode error, tcp::socket socket) {
    if (error) return;  // the acceptor was closed
    // Sends small messages at once instead of holding them back to be merged.
    socket.set_option(tcp::no_delay(true));
    owner->accepted_.fetch_add(1);
    std::shared_ptr<Connection> connection;
    if (tls) {
      connection = std::make_shared<Session<true>>(*this, std::move(socket));
    } else {
      connection = std::make_shared<Session<false>>(*this, std::move(socket));
    }
    // Listed before Begin: a cut connection removes itself from the list there, and one stalled in
    // the handshake has no pending handler to keep it alive.
    connections.push_back(connection);
    connection->Begin();
    Accept();
  });
}

GameServer::GameServer(std::optional<GameServerTls> tls) : state_(std::make_unique<State>()) {
  state_->owner = this;
  if (tls) {
    state_->tls.emplace(ssl::context::tls_server);
    // The files are loaded here, so a bad path fails at construction and not at the first
    // connection.
    try {
      state_->tls->use_certificate_chain_file(tls->certificateFile);
      state_->tls->use_private_key_file(tls->keyFile, ssl::context::pem);
    } catch (const std::exception& error) {
      throw Error("The game server cannot use " + tls->certificateFile + " and " + tls->keyFile + ": " + error.what());
    }
  }
}

GameServer::~GameServer() { Stop(); }

void GameServer::Start(uint16_t port) {
  // A joinable thread is what marks the server as running, here and in Stop and Apply.
  if (state_->thread.joinable()) throw Error("The game server runs already");
  try {
    state_->acceptor.emplace(state_->io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  } catch (const std::exception& error) {
    throw Error("The game server cannot listen on port " + std::to_string(port) + ": " + error.what());
  }
  // Read back from the socket, because port 0 lets the system choose the port.
  port_.store(state_->acceptor->local_endpoint().port());
  // Stop leaves the io_context stopped, and run would return at once without this.
  state_->io.restart();
  // Queued before the thread starts, since run returns as soon as it has no work.
  state_->Accept();
  state_->thread = std::thread([state = state_.get()] { state->io.run(); });
}

void GameServer::Stop() {
  if (!state_->thread.joinable()) return;
  // Sockets are not safe to use from two threads, so the closing is done on the server's thread,
  // and the join waits for it.
  asio::post(state_->io, [state = state_.get()] {
    ErrorCode ignored;
    state->acceptor->close(ignored);
    state->ForEach([](Connection& connection) { connection.Drop(); });
    state->connections.clear();
    // Makes run return without calling the handlers of the operations just aborted.
    state->io.stop();
  });
  state_->thread.join();
  state_->acceptor.reset();
}

// Runs `action` on the server's thread and returns once it has finished, which is why callers may
// capture their arguments by reference. Calling it from that thread while serving would wait
// forever.
void GameServer::Apply(std::function<void(State&)> action) {
  if (!state_->thread.joinable()) {
    action(*state_);  // not serving: nothing runs on the server's thread
    return;
  }
  std::promise<void> done;
  asio::post(state_->io, [&] {
    action(*state_);
    done.set_value();
  });
  done.get_future().wait();
}

std::string GameServer::address() const { return state_->tls ? "wss://127.0.0.1" : "ws://127.0.0.1"; }

std::string GameServer::url() const { return address() + ":" + std::to_string(port()); }

void GameServer::set_handshake(Handshake handshake) {
  Apply([handshake](State& state) { state.handshake = handshake; });
}

void GameServer::set_echo(bool echo) {
  Apply([echo](State& state) { state.echo = echo; });
}

void GameServer::set_greeting(std::vector<std::vector<uint8_t>> messages) {
  Apply([&messages](State& state) { state.greeting = std::move(messages); });
}

// Returns once the message is queued on each open connection, not when it has been sent. Every
// connection gets its own copy.
void GameServer::Send(std::vector<uint8_t> message) {
  Apply([&message](State& state) {
    state.ForEach([&](Connection& connection) {
      connection.Queue({.kind = Outgoing::Kind::Binary, .bytes = message, .text = {}, .reason = {}});
    });
  });
}

void GameServer::SendText(std::string text) {
  Apply([&text](State& state) {
    state.ForEach([&](Connection& connection) {
      connection.Queue({.kind = Outgoing::Kind::Text, .bytes = {}, .text = text, .reason = {}});
    });
  });
}

void GameServer::Close(uint16_t code, std::string reason) {
  Apply([code, &reason](State& state) {
    state.ForEach([&](Connection& connection) {
      // Goes through the same queue as messages, so those sent earlier leave before the close
      // frame.
      connection.Queue({.kind = Outgoing::Kind::Close, .bytes = {}, .text = {},
                        .reason = websocket::close_reason(static_cast<websocket::close_code>(code), reason)});
    });
  });
}

void GameServer::Drop() {
  Apply([](State& state) { state.ForEach([](Connection& connection) { connection.Drop(); }); });
}

void GameServer::Stall() {
  Apply([](State& state) { state.ForEach([](Connection& connection) { connection.Stall(); }); });
}

// Returns a copy under the lock, so it can be called while messages are still arriving.
std::vector<std::vector<uint8_t>> GameServer::received() const {
  std::lock_guard lock(state_->receivedMutex);
  return state_->received;
}

}  // namespace brio::tools
