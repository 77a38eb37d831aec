/*
 * Runs WebSocket connections, plain or over TLS, as a chain of asynchronous steps on the network
 * thread: resolve, connect, TLS handshake if secure, WebSocket handshake, then reading and writing
 * side by side. The public methods only post work to that thread, so the session's state needs no
 * lock. Each pending handler holds a shared pointer that keeps the session alive. Results leave
 * through PostSocketEvent: one open event, the messages, then at most one closing or error event.
 * A session closed before it opened ends without an event.
 */
#include <brio/engine/net/detail/socket_session.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <type_traits>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/x509v3.h>

#include <brio/engine/net/detail/network_thread.h>
#include <brio/engine/net/web_socket_url.h>

namespace brio::engine {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using ErrorCode = beast::error_code;

// Applies to the TCP connect and again to the TLS handshake, so a secure connection may spend 30
// seconds on each. The name lookup is not covered.
constexpr auto kConnectLimit = std::chrono::seconds(30);
// 16 MiB. A longer incoming message fails the read, and OnRead then reports the connection as
// closed with 1006.
constexpr size_t kLongestMessage = 16 * 1024 * 1024;

// One TLS context for the clients of the same trusted-certificate file.
std::shared_ptr<ssl::context> TlsContext(const std::string& trustedCertificates) {
  static std::mutex mutex;
  static std::string cachedFor;
  static std::shared_ptr<ssl::context> cached;
  std::lock_guard lock(mutex);
  // Only the latest file's context is cached. Sessions share ownership of theirs, so replacing it
  // here does not disturb connections still using the old one.
  if (cached && cachedFor == trustedCertificates) return cached;
  auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
  context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                       ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
  // Makes the handshake fail unless the server's certificate chain verifies; OnConnected adds the
  // check of the host.
  context->set_verify_mode(ssl::verify_peer);
  ErrorCode ignored;
  if (trustedCertificates.empty()) {
    context->set_default_verify_paths(ignored);
  } else {
    context->load_verify_file(trustedCertificates, ignored);  // a missing file fails every handshake
  }
  cachedFor = trustedCertificates;
  cached = context;
  return context;
}

SocketEvent ErrorEvent(std::string what, const ErrorCode& cause) {
  SocketEvent event;
  event.kind = SocketEvent::Kind::Error;
  event.text = std::move(what);
  event.cause = cause.message();
  return event;
}

SocketEvent CloseEvent(int32_t code, std::string reason) {
  SocketEvent event;
  event.kind = SocketEvent::Kind::Close;
  event.code = code;
  event.text = std::move(reason);
  return event;
}

// A session that has no address to connect to: it only reports why.
class InvalidSession final : public SocketSession {
 public:
  InvalidSession(int64_t id, std::string url, std::string why) : id_(id), url_(std::move(url)), why_(std::move(why)) {}
  void Start() override {
    SocketEvent event;
    event.kind = SocketEvent::Kind::Error;
    event.text = "Invalid address " + url_;
    event.cause = why_;
    PostSocketEvent(id_, std::move(event));
  }
  // Nothing was ever opened, so there is nothing to send or close, and the error from Start stays
  // the only event.
  void Send(std::vector<uint8_t>) override {}
  void Close() override {}

 private:
  int64_t id_;
  std::string url_;
  std::string why_;
};

template <bool kSecure>
class Session final : public SocketSession, public std::enable_shared_from_this<Session<kSecure>> {
 public:
  using Lower = std::conditional_t<kSecure, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

  Session(int64_t id, std::string url, WebSocketUrl parts, std::shared_ptr<ssl::context> tls)
      : id_(id), url_(std::move(url)), parts_(std::move(parts)), tls_(std::move(tls)), resolver_(NetworkContext()) {
    // The secure stream needs the TLS context as it is built. Create passes one for Session<true>
    // and null for Session<false>, which never reads it.
    if constexpr (kSecure) {
      ws_.emplace(NetworkContext(), *tls_);
    } else {
      ws_.emplace(NetworkContext());
    }
  }

  void Start() override {
    // shared_from_this needs a shared pointer that already owns the session, which is why the work
    // begins here and not in the constructor.
    asio::post(NetworkContext(), [self = this->shared_from_this()] { self->Resolve(); });
  }
  void Send(std::vector<uint8_t> bytes) override {
    asio::post(NetworkContext(), [self = this->shared_from_this(), bytes = std::move(bytes)]() mutable {
      self->Queue(std::move(bytes));
    });
  }
  void Close() override {
    asio::post(NetworkContext(), [self = this->shared_from_this()] { self->BeginClose(); });
  }

 private:
  // Connecting covers every step up to the end of the WebSocket handshake. The phase only moves
  // forward, though it may skip steps, as from Connecting straight to Ended.
  enum class Phase { Connecting, Open, Closing, Ended };

  beast::tcp_stream& Tcp() { return beast::get_lowest_layer(*ws_); }

  void Resolve() {
    // True when Close was posted ahead of Start: the session then never connects.
    if (closeRequested_) return;
    resolver_.async_resolve(parts_.host, parts_.port,
                            [self = this->shared_from_this()](ErrorCode error, tcp::resolver::results_type found) {
                              self->OnResolved(error, std::move(found));
                            });
  }

  void OnResolved(ErrorCode error, tcp::resolver::results_type found) {
    // Tested before the error, because a requested close makes this step fail as cancelled and
    // that must not be reported as an error. It also catches a step that had already succeeded
    // when the close came. The later steps do the same.
    if (closeRequested_) return End();
    if (error) return Fail("Could not resolve " + parts_.host, error);
    Tcp().expires_after(kConnectLimit);
    Tcp().async_connect(found, [self = this->shared_from_this()](ErrorCode failure, const tcp::endpoint&) {
      self->OnConnected(failure);
    });
  }

  void OnConnected(ErrorCode error) {
    if (closeRequested_) return End();
    if (error) return Fail("Could not connect to " + url_, error);
    // Game messages are small and wanted at once: no coalescing delay.
    ErrorCode ignored;
    Tcp().socket().set_option(tcp::no_delay(true), ignored);
    if constexpr (kSecure) {
      SSL* handle = ws_->next_layer().native_handle();
      X509_VERIFY_PARAM* check = SSL_get0_param(handle);
      X509_VERIFY_PARAM_set_hostflags(check, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
      ErrorCode notAnAddress;
      asio::ip::make_address(parts_.host, notAnAddress);
      // A numeric address is matched against the certificate's IP entries. A host name is matched
      // against its names and also sent to the server, which may need it to choose a certificate;
      // that TLS extension does not allow numeric addresses.
      if (!notAnAddress) {
        X509_VERIFY_PARAM_set1_ip_asc(check, parts_.host.c_str());
      } else {
        X509_VERIFY_PARAM_set1_host(check, parts_.host.c_str(), 0);
        SSL_set_tlsext_host_name(handle, parts_.host.c_str());
      }
      Tcp().expires_after(kConnectLimit);
      ws_->next_layer().async_handshake(ssl::stream_base::client, [self = this->shared_from_this()](ErrorCode failure) {
        if (self->closeRequested_) return self->End();
        if (failure) return self->Fail("TLS handshake with " + self->url_ + " failed", failure);
        self->Handshake();
      });
    } else {
      Handshake();
    }
  }

  void Handshake() {
    // From here the WebSocket stream keeps its own time-outs.
    Tcp().expires_never();
    ws_->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    ws_->set_option(websocket::stream_base::decorator(
        [](websocket::request_type& request) { request.set(beast::http::field::user_agent, "Brio"); }));
    ws_->read_message_max(kLongestMessage);
    // response_ is a member because it must outlive this call, and OnHandshake reads the HTTP
    // status from it.
    ws_->async_handshake(response_, parts_.HostHeader(), parts_.target,
                         [self = this->shared_from_this()](ErrorCode error) { self->OnHandshake(error); });
  }

  void OnHandshake(ErrorCode error) {
    if (closeRequested_) return End();
    if (error) {
      std::string what = "WebSocket handshake with " + url_ + " failed";
      if (response_.result_int() != 0) what += " (HTTP " + std::to_string(response_.result_int()) + ")";
      return Fail(std::move(what), error);
    }
    phase_ = Phase::Open;
    ws_->binary(true);
    // Posted before the first read starts, so the open event comes ahead of any message.
    PostSocketEvent(id_, SocketEvent{});  // an open event
    Read();
    // Sends what was queued while connecting.
    WriteNext();
  }

  void Read() {
    // Only one read is pending at a time: the next one starts when OnRead has dealt with this one.
    ws_->async_read(received_, [self = this->shared_from_this()](ErrorCode error, size_t) { self->OnRead(error); });
  }

  void OnRead(ErrorCode error) {
    // Ending the session closes the socket, which completes the pending read with an error; that
    // is no news by then.
    if (phase_ == Phase::Ended) return;
    if (error) {
      // Once our closing handshake is under way, it reports the end.
      if (phase_ == Phase::Closing) return;
      if (error == websocket::error::closed) {
        return Report(CloseEvent(ws_->reason().code, std::string(ws_->reason().reason.c_str())));
      }
      // 1006 is the WebSocket code for a connection lost without a closing handshake; it is never
      // sent over the wire.
      return Report(CloseEvent(1006, error.message()));
    }
    SocketEvent event;
    event.kind = SocketEvent::Kind::Message;
    event.message.binary = ws_->got_binary();
    auto data = received_.cdata();
    // A flat_buffer keeps its content in one piece, so the whole message can be copied from a
    // single pointer.
    const auto* first = static_cast<const uint8_t*>(data.data());
    if (event.message.binary) {
      event.message.bytes.assign(first, first + data.size());
    } else {
      event.message.text.assign(reinterpret_cast<const char*>(first), data.size());
    }
    // Without this the next message would be appended to the one just delivered.
    received_.consume(received_.size());
    PostSocketEvent(id_, std::move(event));
    Read();
  }

  void Queue(std::vector<uint8_t> bytes) {
    // Messages sent after Close are dropped; those queued before it still go out.
    if (closeRequested_ || phase_ == Phase::Ended) return;
    outgoing_.push_back(std::move(bytes));
    if (phase_ == Phase::Open) WriteNext();
  }

  void WriteNext() {
    // The stream allows one write at a time. Calling this while one is in flight is harmless,
    // since its completion calls WriteNext again.
    if (writing_ || phase_ != Phase::Open) return;
    if (outgoing_.empty()) {
      // The close waits for an empty queue: with two messages queued when Close arrives, both are
      // written and then the closing handshake starts.
      if (closeRequested_) SendClose();
      return;
    }
    writing_ = true;
    ws_->async_write(asio::buffer(outgoing_.front()), [self = this->shared_from_this()](ErrorCode error, size_t) {
      self->writing_ = false;
      if (error) {
        // The read that is always pending sees the same broken connection.
        self->outgoing_.clear();
        return;
      }
      self->outgoing_.pop_front();
      self->WriteNext();
    });
  }

  void BeginClose() {
    if (closeRequested_) return;
    closeRequested_ = true;
    // Messages queued so far are discarded here, as there is no open connection to carry them.
    if (phase_ == Phase::Connecting) {
      // Whatever step is under way completes as cancelled and ends the session.
      resolver_.cancel();
      Tcp().close();
      return;
    }
    WriteNext();  // the closing handshake follows the queued messages
  }

  void SendClose() {
    // Set before the close starts, so that a read failing because of it stays silent and the
    // handler below reports the outcome.
    phase_ = Phase::Closing;
    ws_->async_close(websocket::close_code::normal, [self = this->shared_from_this()](ErrorCode error) {
      self->Report(error ? CloseEvent(1006, error.message()) : CloseEvent(1000, ""));
    });
  }

  void Fail(std::string what, const ErrorCode& cause) { Report(ErrorEvent(std::move(what), cause)); }

  // The one final event of the session.
  void Report(SocketEvent event) {
    // Several paths can notice the same end, such as a failed read and a finished close; the first
    // one wins.
    if (phase_ == Phase::Ended) return;
    PostSocketEvent(id_, std::move(event));
    End();
  }

  // Ends without an event of its own, which suits a close requested while connecting; Report posts
  // first and then comes here.
  void End() {
    if (phase_ == Phase::Ended) return;
    phase_ = Phase::Ended;
    outgoing_.clear();
    ErrorCode ignored;
    Tcp().socket().close(ignored);
  }

  int64_t id_;
  std::string url_;
  WebSocketUrl parts_;
  // Declared before ws_ so that it is destroyed after the stream built from it.
  std::shared_ptr<ssl::context> tls_;
  tcp::resolver resolver_;
  // Optional only because the constructor picks its arguments by kSecure; it holds a stream from
  // then on.
  std::optional<websocket::stream<Lower>> ws_;
  websocket::response_type response_;
  beast::flat_buffer received_;
  std::deque<std::vector<uint8_t>> outgoing_;
  Phase phase_ = Phase::Connecting;
  bool writing_ = false;
  bool closeRequested_ = false;
};

}  // namespace

std::shared_ptr<SocketSession> SocketSession::Create(int64_t id, std::string url, std::string trustedCertificates) {
  std::string why;
  std::optional<WebSocketUrl> parts = ParseWebSocketUrl(url, &why);
  // Parsing fills why on failure. The caller still gets a session, and hears of the bad address as
  // an error event after Start, like other failures.
  if (!parts) return std::make_shared<InvalidSession>(id, std::move(url), std::move(why));
  if (parts->secure) {
    return std::make_shared<Session<true>>(id, std::move(url), std::move(*parts), TlsContext(trustedCertificates));
  }
  return std::make_shared<Session<false>>(id, std::move(url), std::move(*parts), nullptr);
}

}  // namespace brio::engine
