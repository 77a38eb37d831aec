/*
 * Drives the WebSocket client against a scripted GameServer, and once against a Python peer, and
 * checks the sequence of events it gives. Connect subscribes a Recorder and starts the connection;
 * PollUntil then calls PollWebSockets, which delivers the events, until the expected ones are
 * recorded or the wait gives up. The client's events and the server's counters change
 * independently, so several waits name both sides. The handlers refer to the Recorder, so each
 * test declares it before its socket and the socket is destroyed first.
 */
#include <brio/engine/net/web_socket.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_server/game_server.h"
#include "game_server/python_peer.h"
#include "support/eventually.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "support/test_certificate.h"

namespace brio::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using engine::PollWebSockets;
using engine::WebSocket;
using engine::WebSocketMessage;
using tools::GameServer;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Every event of one client, as a line of text, in the order delivered.
struct Recorder {
  std::vector<std::string> events;
  std::vector<std::vector<uint8_t>> binary;

  // The lambdas capture this object's address, so it must stay in place while a client uses them.
  WebSocket::Events Handlers() {
    return {.open = [this] { events.push_back("open"); },
            .message =
                [this](const WebSocketMessage& message) {
                  if (message.binary) binary.push_back(message.bytes);
                  events.push_back(message.binary ? "binary" : "text " + message.text);
                },
            .close = [this](int32_t code, const std::string& reason) {
              // Code 4001 with reason "bye now" becomes "close 4001 bye now". The space follows
              // the code even when no reason was given.
              events.push_back("close " + std::to_string(code) + " " + reason);
            },
            .error = [this](const std::string& message, const std::string& cause) {
              events.push_back("error " + message + " | " + cause);
            }};
  }
  bool opened() const { return !events.empty() && events.front() == "open"; }
  // Looks at the last event only. A received text cannot be mistaken for an end, since its line
  // starts with "text ": the message "close" is recorded as "text close".
  bool ended() const {
    return !events.empty() && (events.back().starts_with("close") || events.back().starts_with("error"));
  }
};

bool PollUntil(const std::function<bool()>& done) {
  return Eventually([&] {
    PollWebSockets();
    return done();
  });
}

// Subscribing comes before connecting so that no event can arrive without a handler. The caller
// may send at once, without waiting for the opening.
std::unique_ptr<WebSocket> Connect(const std::string& url, Recorder& recorder) {
  auto socket = std::make_unique<WebSocket>(url);
  socket->Subscribe(recorder.Handlers());
  socket->ConnectAsync();
  return socket;
}

// GoogleTest builds a new fixture for each test, so received() and the connection counts start
// with a fresh server, but the cases looped over inside one test share it.
class WebSocketThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { server_.Start(); }
  GameServer server_;
};

TEST_F(WebSocketThreadTest, MessagesQueuedBeforeTheOpeningGoOutInOrderAndComeBack) {
  Recorder recorder;
  auto socket = Connect(server_.url(), recorder);
  // The sizes are 5, 0, 70000 and 4 bytes. The empty message must still count as a message, and
  // 70000 exceeds 65535, the largest size a WebSocket frame's 16-bit length can give, so one frame
  // of that size needs the 64-bit form.
  const std::vector<std::vector<uint8_t>> sent = {Bytes("first"), {}, std::vector<uint8_t>(70000, 0xA5), Bytes("last")};
  for (const auto& message : sent) socket->SendAsync(message);
  ASSERT_TRUE(PollUntil([&] { return recorder.binary.size() == sent.size(); }));
  EXPECT_EQ(recorder.events.front(), "open");
  EXPECT_EQ(recorder.binary, sent);
  EXPECT_EQ(server_.received(), sent);
}

TEST_F(WebSocketThreadTest, TextMessagesArriveAsText) {
  Recorder recorder;
  auto socket = Connect(server_.url(), recorder);
  ASSERT_TRUE(PollUntil([&] { return recorder.opened() && server_.openCount() == 1; }));
  server_.SendText("héllo");
  ASSERT_TRUE(PollUntil([&] { return recorder.events.size() == 2; }));
  EXPECT_EQ(recorder.events.back(), "text héllo");
}

// A connection that cannot be made ends with one error event and no open.
TEST_F(WebSocketThreadTest, ConnectionsThatCannotBeMadeEndWithOneError) {
  struct Case {
    const char* name;
    GameServer::Handshake handshake;
    std::string url;  // "" for the server's
    std::string message;
    std::string cause;
  };
  std::string refused = "ws" + UnreachableUrl("").substr(4);  // http://... -> ws://...
  const Case cases[] = {
      {"not a WebSocket address", GameServer::Handshake::Accept, "http://127.0.0.1:80", "Invalid address", "ws:// or wss://"},
      {"no host", GameServer::Handshake::Accept, "ws://:80/x", "Invalid address", "no host"},
      {"port out of range", GameServer::Handshake::Accept, "ws://127.0.0.1:70000", "Invalid address", "out of range"},
      {"refused connection", GameServer::Handshake::Accept, refused, "Could not connect to " + refused, "refused"},
      {"unknown host", GameServer::Handshake::Accept, "ws://no-such-host.invalid:9", "Could not resolve", ""},
      {"handshake refused", GameServer::Handshake::Refuse, "", "handshake with", "(HTTP 403)"},
      // Cut at once: the client may still be connecting, or already in its handshake.
      {"connection cut", GameServer::Handshake::Cut, "", "ws://127.0.0.1:", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.set_handshake(c.handshake);
    Recorder recorder;
    auto socket = Connect(c.url.empty() ? server_.url() : c.url, recorder);
    ASSERT_TRUE(PollUntil([&] { return recorder.ended(); }));
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_THAT(recorder.events[0], HasSubstr("error "));
    EXPECT_THAT(recorder.events[0], HasSubstr(c.message));
    EXPECT_THAT(recorder.events[0], HasSubstr(c.cause));
  }
}

// How an open connection ends, and the one close event it gives.
TEST_F(WebSocketThreadTest, AnOpenConnectionEndsWithOneCloseEvent) {
  struct Case {
    const char* name;
    std::function<void(GameServer&, WebSocket&)> end;
    std::string close;  // the close event's start
  };
  const Case cases[] = {
      {"the server closes", [](GameServer& server, WebSocket&) { server.Close(4001, "bye now"); }, "close 4001 bye now"},
      {"the server cuts the connection", [](GameServer& server, WebSocket&) { server.Drop(); }, "close 1006 "},
      {"we close", [](GameServer&, WebSocket& socket) { socket.CloseAsync(); }, "close 1000 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    auto socket = Connect(server_.url(), recorder);
    ASSERT_TRUE(PollUntil([&] { return recorder.opened() && server_.openCount() == 1; }));
    c.end(server_, *socket);
    // Waiting for the server's count to fall to 0 keeps this connection out of the next case,
    // whose wait for openCount() == 1 must mean its own connection.
    ASSERT_TRUE(PollUntil([&] { return recorder.ended() && server_.openCount() == 0; }));
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_THAT(recorder.events[1], ::testing::StartsWith(c.close));
    socket->SendAsync(Bytes("too late"));  // dropped: the connection has ended
  }
  EXPECT_TRUE(server_.received().empty());
}

TEST_F(WebSocketThreadTest, ClosingWhileConnectingEndsSilently) {
  server_.set_handshake(GameServer::Handshake::Stall);
  Recorder recorder;
  auto socket = Connect(server_.url(), recorder);
  // With the handshake stalled, an accepted connection shows that the client has reached the
  // server but cannot open yet, which is the moment to close it.
  ASSERT_TRUE(Eventually([&] { return server_.acceptedCount() == 1; }));
  socket->CloseAsync();
  // A second client on the same thread completes its whole life meanwhile.
  server_.set_handshake(GameServer::Handshake::Accept);
  Recorder other;
  auto probe = Connect(server_.url(), other);
  ASSERT_TRUE(PollUntil([&] { return other.opened(); }));
  probe->CloseAsync();
  ASSERT_TRUE(PollUntil([&] { return other.ended(); }));
  // Silence cannot be awaited directly. The polls that carried the probe through its opening and
  // its close would also have delivered an event of the first client.
  EXPECT_TRUE(recorder.events.empty());
}

// Events of a client destroyed before they are delivered, even from inside
// another client's handler in the same poll, are dropped (under the address
// sanitizer a delivery to the freed client would be caught).
TEST_F(WebSocketThreadTest, ADestroyedClientGetsNoEvents) {
  server_.set_greeting({Bytes("welcome")});
  Recorder first;
  Recorder second;
  auto victim = Connect(server_.url(), second);
  auto killer = std::make_unique<WebSocket>(server_.url());
  auto handlers = first.Handlers();
  handlers.message = [&](const WebSocketMessage&) {
    first.events.push_back("binary");
    // Destroys the other client while a poll is delivering. The handler runs again for later
    // messages, when victim is already null and reset() does nothing.
    victim.reset();
  };
  killer->Subscribe(handlers);
  killer->ConnectAsync();
  // Waits without polling, so that events of both clients can pile up and be delivered by the same
  // poll.
  ASSERT_TRUE(Eventually([&] { return server_.openCount() == 2; }));
  ASSERT_TRUE(PollUntil([&] { return first.events.size() == 2; }));
  EXPECT_EQ(victim, nullptr);
  size_t seen = second.events.size();  // what arrived before its destruction
  server_.Send(Bytes("more"));
  killer->SendAsync(Bytes("ping"));
  // Four events: the opening, the greeting, the server's "more" and the echo of "ping". The extra
  // traffic gives a stray delivery to the second recorder time to show.
  ASSERT_TRUE(PollUntil([&] { return first.events.size() == 4; }));
  EXPECT_EQ(second.events.size(), seen);
}

TEST_F(WebSocketThreadTest, AHandlerMayUnsubscribeOrCloseItsOwnClient) {
  server_.set_greeting({Bytes("one"), Bytes("two"), Bytes("three")});
  Recorder recorder;
  auto socket = std::make_unique<WebSocket>(server_.url());
  auto handlers = recorder.Handlers();
  handlers.message = [&](const WebSocketMessage&) {
    recorder.events.push_back("binary");
    // Unsubscribing holds back the two remaining greetings and also the close event that
    // CloseAsync would otherwise bring.
    socket->Unsubscribe();
    socket->CloseAsync();
  };
  socket->Subscribe(handlers);
  socket->ConnectAsync();
  // The count of open connections is 0 before the connection is made too; the two events rule that
  // moment out.
  ASSERT_TRUE(PollUntil([&] { return recorder.events.size() == 2 && server_.openCount() == 0; }));
  PollWebSockets();
  EXPECT_THAT(recorder.events, ElementsAre("open", "binary"));
}

TEST_F(WebSocketThreadTest, AThrowingHandlerIsLoggedAndDeliveryGoesOn) {
  Recorder recorder;
  auto socket = std::make_unique<WebSocket>(server_.url());
  auto handlers = recorder.Handlers();
  handlers.open = [&] {
    recorder.events.push_back("open");
    throw std::runtime_error("handler failed");
  };
  socket->Subscribe(handlers);
  socket->ConnectAsync();
  socket->SendAsync(Bytes("echo me"));
  // The echo arrives through the same client after its open handler has thrown, which shows that
  // delivery went on.
  ASSERT_TRUE(PollUntil([&] { return recorder.binary.size() == 1; }));
  EXPECT_THAT(recorder.events, ElementsAre("open", "binary"));
}

// wss:// against a certificate the client trusts, one it does not, and one
// that names another host.
TEST(WebSocketTlsThreadTest, SecureConnectionsCheckTheServersCertificate) {
  TempDir dir;
  TestCertificate good = MakeTestCertificate(dir, "IP:127.0.0.1,DNS:localhost", "good");
  // Trusted in its case but issued for another name, so that only the host check can fail.
  TestCertificate elsewhere = MakeTestCertificate(dir, "DNS:game.invalid", "elsewhere");
  struct Case {
    const char* name;
    TestCertificate served;
    std::string trusted;
    std::string host;
    std::string outcome;
  };
  const Case cases[] = {
      {"trusted, by address", good, good.certificateFile, "127.0.0.1", "binary"},
      {"trusted, by name", good, good.certificateFile, "localhost", "binary"},
      {"not trusted", good, "", "127.0.0.1", "certificate verify failed"},
      {"another host's", elsewhere, elsewhere.certificateFile, "127.0.0.1", "certificate verify failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameServer server(tools::GameServerTls{c.served.certificateFile, c.served.keyFile});
    server.Start();
    WebSocket::SetTrustedCertificates(c.trusted);
    Recorder recorder;
    auto socket = Connect("wss://" + c.host + ":" + std::to_string(server.port()), recorder);
    socket->SendAsync(Bytes("secret"));
    ASSERT_TRUE(PollUntil([&] { return recorder.binary.size() == 1 || recorder.ended(); }));
    EXPECT_THAT(recorder.events.back(), HasSubstr(c.outcome));
  }
  // The setting outlives the last case, so it is put back for the tests that run later in this
  // process.
  WebSocket::SetTrustedCertificates("");
}

// A server nobody here wrote: the websockets package of Python.
TEST(WebSocketPythonThreadTest, TalksToAServerWrittenByOthers) {
  tools::PythonPeer peer;
  Recorder recorder;
  auto socket = Connect(peer.url() + "/any/path?x=1", recorder);
  std::vector<uint8_t> kibibyte(1024);
  // 7 is odd, so i * 7 modulo 256 takes all 256 byte values before it repeats: index 36 gives 252
  // and index 37 gives 259 - 256 = 3. The 1024 bytes hold four such rounds.
  for (size_t i = 0; i < kibibyte.size(); ++i) kibibyte[i] = static_cast<uint8_t>(i * 7);
  socket->SendAsync(kibibyte);
  socket->SendAsync(Bytes(""));
  ASSERT_TRUE(PollUntil([&] { return recorder.binary.size() == 2; }));
  EXPECT_EQ(recorder.binary[0], kibibyte);
  EXPECT_TRUE(recorder.binary[1].empty());

  // Its own close, with its code and reason.
  socket->SendAsync(Bytes("close 4002 done for today"));
  // The peer closes with the code and reason named in the message, so the recorded line equals the
  // text that was sent.
  ASSERT_TRUE(PollUntil([&] { return recorder.ended(); }));
  EXPECT_EQ(recorder.events.back(), "close 4002 done for today");
}

}  // namespace
}  // namespace brio::test
