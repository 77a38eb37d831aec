/*
 * Runs ConnectionWS against a local game server, and once against a Python peer, and checks which
 * state reports its listener hears and in which frame. Most tests open a connection, provoke one
 * event (a refusal, silence, a close, a destroyed object) and compare the reports recorded since.
 * Network progress is waited for with StepUntil, which advances the clock, or with Eventually,
 * which here leaves it alone. Tests of the idle time-out depend on that difference, as they count
 * frames from the opening.
 */
#include <brio/net/connection_ws.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <brio/engine/hide_flags.h>
#include <brio/engine/net/web_socket.h>
#include <brio/engine/object.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include <brio/engine/error.h>
#include <brio/net/c_circle_buffer.h>
#include <brio/net/connection_state.h>
#include "game_server/game_server.h"
#include "game_server/python_peer.h"
#include "support/eventually.h"
#include <brio/testing/log_capture.h>
#include "support/network_fixture.h"
#include "support/loopback_server.h"
#include "net/packets.h"

namespace brio::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using engine::Time;
using tools::GameServer;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The reports a listener heard, with the frame each came in.
struct Reports {
  // The listener holds a pointer to this object, so it must stay in place for as long as a
  // connection may still report to it.
  std::vector<std::pair<int32_t, int32_t>> heard;  // (frame, report)
  ConnectionWS::StateCallback Listener() {
    return [this](int32_t report) { heard.emplace_back(Time::frameCount(), report); };
  }
  // -100 is outside the state codes, which run from -2 to 6, so a comparison made before the first
  // report fails instead of reading an empty list.
  int32_t last() const { return heard.empty() ? -100 : heard.back().second; }
};

class ConnectionWSThreadTest : public NetworkFixture {
 protected:
  void SetUp() override { server_.Start(); }

  // A connection opened to the game server; `reports` hears it.
  ConnectionWS* Open(Reports& reports, float timeout = 1.0f) {
    // Returns in the frame of the opening: the second wait, for the server's own count, steps no
    // frames, so reports.heard[0].first is still the current frame. The count must be exactly 1,
    // which means that a connection opened earlier in the same test has to be gone first.
    ConnectionWS* connection = ConnectionWS::Get(timeout);
    connection->Connect(server_.address(), server_.port(), reports.Listener());
    EXPECT_TRUE(StepUntil([&] { return !reports.heard.empty(); }));
    EXPECT_EQ(reports.last(), ConnectionWS::StateSuccess);
    EXPECT_TRUE(Eventually([&] { return server_.openCount() == 1; }));
    return connection;
  }

  GameServer server_;
};

TEST_F(ConnectionWSThreadTest, GetMakesAHiddenKeptObjectPerCall) {
  ConnectionWS* first = ConnectionWS::Get(5.0f);
  ConnectionWS* second = ConnectionWS::Get(7.5f);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->sceneObject().name(), "ConnectionWSV2");
  EXPECT_EQ(first->sceneObject().hideFlags(), engine::HideFlags::HiddenInListing);
  EXPECT_EQ(first->sceneObject().scene(), &engine::SceneDirector::keptScene());
  EXPECT_EQ(second->timeout, 7.5f);
  EXPECT_EQ(first->state, ConnectionWS::StateNone);
}

TEST_F(ConnectionWSThreadTest, ASuccessfulConnectionReportsOnceWhenItOpens) {
  Reports reports;
  ConnectionWS* connection = ConnectionWS::Get(10.0f);
  connection->Connect(server_.address(), server_.port(), reports.Listener());
  EXPECT_EQ(connection->state, ConnectionWS::StateConnecting);
  EXPECT_NE(connection->socket, nullptr);
  ASSERT_TRUE(StepUntil([&] { return !reports.heard.empty(); }));
  int32_t opened = reports.heard[0].first;
  EXPECT_THAT(reports.heard, ElementsAre(Pair(opened, ConnectionWS::StateSuccess)));
  EXPECT_EQ(connection->state, ConnectionWS::StateConnected);
  // The opening itself starts the idle count; no frame has passed since, so the two times are
  // equal.
  EXPECT_EQ(connection->activeTime, Time::realtimeSinceStartup());
  StepFrames(3);
  EXPECT_EQ(reports.heard.size(), 1u);
}

// Connections that close or fail before they open report Fail.
TEST_F(ConnectionWSThreadTest, FailingWhileConnectingReportsFail) {
  struct Case {
    const char* name;
    GameServer::Handshake handshake;
    bool reachable;
  };
  const Case cases[] = {
      {"handshake refused", GameServer::Handshake::Refuse, true},
      {"connection cut", GameServer::Handshake::Cut, true},
      {"nobody listening", GameServer::Handshake::Accept, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.set_handshake(c.handshake);
    Reports reports;
    LogCapture log;
    ConnectionWS* connection = ConnectionWS::Get(1.0f);
    // The port is what follows the first 17 characters of the URL, and stoi stops at the first
    // character that is not a digit.
    int32_t port = c.reachable ? server_.port() : std::stoi(UnreachableUrl("").substr(17));
    connection->Connect(server_.address(), port, reports.Listener());
    ASSERT_TRUE(StepUntil([&] { return !reports.heard.empty(); }));
    EXPECT_EQ(reports.last(), ConnectionWS::StateFail);
    EXPECT_EQ(connection->state, ConnectionWS::StateNone);
    EXPECT_EQ(connection->socket, nullptr);
    EXPECT_TRUE(log.Contains("Error: ")) << "the failure is logged";
    // At 8 frames a second this is 2.5 s, well over the time-out of 1 s.
    StepFrames(20);  // no time-out while not connected
    EXPECT_EQ(reports.heard.size(), 1u);
  }
}

// Silence is counted from the opening and from every binary message; text
// messages are logged and do not count.
TEST_F(ConnectionWSThreadTest, TheIdleTimeOutCountsOnlyBinaryMessages) {
  // A frame is 0.125 s. The binary message arrives at opened + 4 and the text at opened + 8. At
  // opened + 12 the silence is exactly 1 s, which is not yet too long; at opened + 13 it is 1.125
  // s and the time-out is reported. Had the text counted, the report would have come at opened +
  // 17.
  Reports reports;
  LogCapture log;
  ConnectionWS* connection = Open(reports, 1.0f);
  const int32_t opened = reports.heard[0].first;
  std::vector<int32_t> receivedIn;
  connection->Receive([&](const std::vector<uint8_t>&) { receivedIn.push_back(Time::frameCount()); });
  // Each message is delivered without stepping the clock, however long the
  // network takes, so that it arrives in a frame of the test's choosing.
  auto deliver = [&](const std::function<bool()>& arrived) {
    return Eventually([&] {
      engine::PollWebSockets();
      return arrived();
    });
  };
  StepFrames(4);
  server_.Send(Bytes("tick"));
  ASSERT_TRUE(deliver([&] { return !receivedIn.empty(); }));
  EXPECT_EQ(receivedIn[0], opened + 4);
  EXPECT_EQ(connection->activeTime, Time::realtimeSinceStartup());
  StepFrames(4);
  server_.SendText("only text from now on");
  ASSERT_TRUE(deliver([&] { return log.Contains("only text from now on"); }));
  // 1 s (8 frames) after the binary message is not more than the time-out.
  while (Time::frameCount() < opened + 12) Step();
  EXPECT_EQ(reports.heard.size(), 1u);
  Step();
  EXPECT_THAT(reports.heard, ElementsAre(Pair(opened, ConnectionWS::StateSuccess),
                                         Pair(opened + 13, ConnectionWS::StateTimeout)));
  EXPECT_EQ(connection->state, ConnectionWS::StateNone);
  EXPECT_TRUE(Eventually([&] { return server_.openCount() == 0; })) << "the connection is dropped";
}

// Sending does not keep a connection alive: a server that stalls is timed
// out however much the game sends.
TEST_F(ConnectionWSThreadTest, AStalledServerIsTimedOutWhileTheGameSends) {
  Reports reports;
  ConnectionWS* connection = Open(reports, 1.0f);
  const int32_t opened = reports.heard[0].first;
  server_.Stall();
  // The bound of 20 frames turns a missing time-out into a failed comparison instead of an endless
  // loop. The report is due at opened + 9, the first frame more than 1 s after the opening.
  while (reports.heard.size() == 1 && Time::frameCount() < opened + 20) {
    connection->Send(Bytes("anyone there?"));
    Step();
  }
  EXPECT_THAT(reports.heard, ElementsAre(Pair(opened, ConnectionWS::StateSuccess),
                                         Pair(opened + 9, ConnectionWS::StateTimeout)));
}

// Timeout differs from Close in keeping the listener, so a second call reports again even with no
// connection: Success, Timeout, Timeout makes three.
TEST_F(ConnectionWSThreadTest, TimeoutReportsAtOnceAndKeepsTheListener) {
  Reports reports;
  ConnectionWS* connection = Open(reports);
  connection->Timeout();
  EXPECT_EQ(reports.last(), ConnectionWS::StateTimeout);
  EXPECT_EQ(connection->state, ConnectionWS::StateNone);
  EXPECT_TRUE(static_cast<bool>(connection->onStateChange));
  connection->Timeout();  // also when nothing is connected
  EXPECT_EQ(reports.heard.size(), 3u);
}

// The server ending an open connection reports Dispose, and the close is logged.
TEST_F(ConnectionWSThreadTest, TheServerEndingTheConnectionReportsDispose) {
  struct Case {
    const char* name;
    std::function<void(GameServer&)> end;
    std::string logged;
  };
  // The expected text stops before the port, which differs between runs. 1006 is the WebSocket
  // code for a connection that ended without a close message, so the cut has no reason to show.
  const Case cases[] = {
      {"close message", [](GameServer& server) { server.Close(4001, "server going down"); },
       "Closed: StatusCode: 4001, Reason: server going down ws://127.0.0.1:"},
      {"connection cut", [](GameServer& server) { server.Drop(); }, "Closed: StatusCode: 1006, Reason: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reports reports;
    LogCapture log;
    // With a time-out of 100 s, the second report cannot come from silence.
    ConnectionWS* connection = Open(reports, 100.0f);
    c.end(server_);
    ASSERT_TRUE(StepUntil([&] { return reports.heard.size() == 2; }));
    EXPECT_EQ(reports.last(), ConnectionWS::StateDispose);
    EXPECT_EQ(connection->state, ConnectionWS::StateNone);
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    // The listener points to this round's Reports, so the object must go before the round ends.
    // Destruction happens at the end of a frame, hence the step.
    engine::Destroy(&connection->sceneObject());
    Step();
  }
}

// Close reports first and then drops the listener, so a second Close has nobody to tell and the
// count stays at 2. Send and Receive on a closed connection do nothing: the server gets no bytes
// and no callback is stored.
TEST_F(ConnectionWSThreadTest, CloseReportsOnceToAListenerItForgets) {
  Reports reports;
  ConnectionWS* connection = Open(reports);
  connection->Close();
  EXPECT_EQ(reports.last(), ConnectionWS::StateClose);
  EXPECT_FALSE(static_cast<bool>(connection->onStateChange));
  EXPECT_EQ(connection->socket, nullptr);
  connection->Close();
  connection->Send(Bytes("after close"));
  connection->Receive([](const std::vector<uint8_t>&) { FAIL() << "no client, no callback"; });
  EXPECT_EQ(reports.heard.size(), 2u);
  EXPECT_TRUE(Eventually([&] { return server_.openCount() == 0; }));
  StepFrames(3);
  EXPECT_TRUE(server_.received().empty());
  EXPECT_FALSE(static_cast<bool>(connection->onReceive));
}

// Connect begins by closing what is open, which is how the first listener hears its second and
// last report. It also clears the receive callback, so a caller has to set that again after each
// Connect.
TEST_F(ConnectionWSThreadTest, ConnectOverAnOpenConnectionClosesItFirst) {
  Reports first;
  ConnectionWS* connection = Open(first);
  connection->Receive([](const std::vector<uint8_t>&) {});
  Reports second;
  connection->Connect(server_.address(), server_.port(), second.Listener());
  EXPECT_EQ(first.last(), ConnectionWS::StateClose) << "the earlier listener hears Close";
  EXPECT_FALSE(static_cast<bool>(connection->onReceive)) << "Connect clears the receive callback";
  EXPECT_EQ(connection->state, ConnectionWS::StateConnecting);
  ASSERT_TRUE(StepUntil([&] { return !second.heard.empty(); }));
  EXPECT_EQ(second.last(), ConnectionWS::StateSuccess);
  EXPECT_EQ(first.heard.size(), 2u);
  // Two accepted and one open shows that the old connection was really ended, not just forgotten
  // on this side.
  EXPECT_TRUE(Eventually([&] { return server_.acceptedCount() == 2 && server_.openCount() == 1; }));
}

// A failure leaves the listener in place, unlike Close, so the close at the start of the next
// Connect still reports to it. The old listener therefore hears Fail and then Close, although
// nothing was open in between.
TEST_F(ConnectionWSThreadTest, AfterAFailTheNextConnectReportsCloseToTheOldListener) {
  server_.set_handshake(GameServer::Handshake::Refuse);
  Reports failed;
  ConnectionWS* connection = ConnectionWS::Get(1.0f);
  connection->Receive([](const std::vector<uint8_t>&) {});  // before Connect: no effect
  EXPECT_FALSE(static_cast<bool>(connection->onReceive));
  connection->Connect(server_.address(), server_.port(), failed.Listener());
  ASSERT_TRUE(StepUntil([&] { return !failed.heard.empty(); }));
  server_.set_handshake(GameServer::Handshake::Accept);
  Reports next;
  connection->Connect(server_.address(), server_.port(), next.Listener());
  EXPECT_EQ(failed.heard.size(), 2u);
  EXPECT_EQ(failed.last(), ConnectionWS::StateClose);
  ASSERT_TRUE(StepUntil([&] { return !next.heard.empty(); }));
  EXPECT_EQ(next.last(), ConnectionWS::StateSuccess);
}

// Packets cut at arbitrary points by the server, and several in one
// message, come out of the receive buffer whole and in order.
TEST_F(ConnectionWSThreadTest, PacketsAreReassembledFromTheMessagesAsSent) {
  std::vector<std::vector<uint8_t>> packets = SamplePackets(40, 900, 11);
  std::vector<uint8_t> stream = Frame(packets);
  // Cuts inside a prefix, right after one, inside payloads; then messages
  // of 2500 bytes, each holding several packets (the ring, of 4096 bytes,
  // takes any message with the incomplete packet before it).
  std::vector<size_t> cuts = {1, 2, 3, 4, 5, 9, 700, 1400, 1401};
  // 3901 is 1401 + 2500, so the first of these messages has the full length too. An incomplete
  // packet of at most 903 bytes plus 2500 new ones is 3403, which fits the ring of 4096.
  for (size_t cut = 3901; cut < stream.size(); cut += 2500) cuts.push_back(cut);
  server_.set_greeting(SplitAt(stream, cuts));
  Reports reports;
  ConnectionWS* connection = ConnectionWS::Get(100.0f);
  // Receive has to follow this call, which clears the callback and without which there is no
  // client to receive from, and to precede the next step, which may already deliver.
  connection->Connect(server_.address(), server_.port(), reports.Listener());
  CCircleBuffer buffer(4096);
  std::vector<std::vector<uint8_t>> decoded;
  // Before the opening: the greeting may come in the same frame.
  connection->Receive([&](const std::vector<uint8_t>& message) {
    // Complete packets are taken out after each message; left in the ring, they would soon leave
    // no room and Write would throw.
    buffer.Write(message, static_cast<int32_t>(message.size()));
    while (auto payload = buffer.Peek()) decoded.push_back(std::move(*payload));
  });
  ASSERT_TRUE(StepUntil([&] { return decoded.size() == packets.size(); }));
  EXPECT_EQ(decoded, packets);
  EXPECT_EQ(buffer.remain(), buffer.capacity());
}

// A connection destroyed while its messages are on their way hears nothing
// more (the address sanitizer build catches a delivery to the freed object).
TEST_F(ConnectionWSThreadTest, ADestroyedConnectionHearsNothingMore) {
  Reports reports;
  ConnectionWS* connection = Open(reports, 100.0f);
  int received = 0;
  connection->Receive([&](const std::vector<uint8_t>&) { ++received; });
  server_.Send(Bytes("one"));
  ASSERT_TRUE(StepUntil([&] { return received == 1; }));
  server_.Send(Bytes("two"));
  server_.Send(Bytes("three"));
  engine::Destroy(&connection->sceneObject());
  Step();  // destroyed at the end of this frame
  // A live connection would report Dispose for this; the one destroyed above must stay silent.
  server_.Drop();
  StepFrames(5);
  EXPECT_TRUE(Eventually([&] { return server_.openCount() == 0; }));
  StepFrames(2);
  // "two" and "three" may or may not arrive in the frame in which the object is destroyed, so the
  // count can be anything from 1 to 3.
  EXPECT_LE(received, 3);
  EXPECT_EQ(reports.heard.size(), 1u) << "no report from a destroyed connection";
}

TEST_F(ConnectionWSThreadTest, TalksToThePythonPeer) {
  tools::PythonPeer peer;
  Reports reports;
  ConnectionWS* connection = ConnectionWS::Get(100.0f);
  connection->Connect(peer.address(), peer.port(), reports.Listener());
  ASSERT_TRUE(StepUntil([&] { return !reports.heard.empty(); }));
  ASSERT_EQ(reports.last(), ConnectionWS::StateSuccess);
  std::vector<std::vector<uint8_t>> echoed;
  connection->Receive([&](const std::vector<uint8_t>& message) { echoed.push_back(message); });
  std::vector<std::vector<uint8_t>> packets = SamplePackets(5, 1024, 3);
  // Each packet goes out as one message without a length prefix and comes back as one, so the
  // echoes can be compared directly, with no ring to reassemble them.
  for (const auto& packet : packets) connection->Send(packet);
  ASSERT_TRUE(StepUntil([&] { return echoed.size() == packets.size(); }));
  EXPECT_EQ(echoed, packets);
  // The peer acts on this text by closing the connection, which the client then reports as
  // Dispose.
  connection->Send(Bytes("close 4003 that will do"));
  ASSERT_TRUE(StepUntil([&] { return reports.heard.size() == 2; }));
  EXPECT_EQ(reports.last(), ConnectionWS::StateDispose);
}

// The codes run without a gap from -2 to 6, and the neighbours on both sides, -3 and 7, must
// throw. The last two lines tie the ConnectionState enum to the constants, so renumbering either
// one alone would show here.
TEST(ConnectionWS, StateNamesByCode) {
  const std::pair<int32_t, const char*> cases[] = {{-2, "None"},    {-1, "Connecting"}, {0, "Success"},
                                                   {1, "Fail"},     {2, "Connected"},   {3, "Timeout"},
                                                   {4, "Dispose"},  {5, "Close"},       {6, "Break"}};
  for (const auto& [code, name] : cases) EXPECT_EQ(ConnectionWS::ToStateName(code), name);
  EXPECT_THROW(ConnectionWS::ToStateName(7), Error);
  EXPECT_THROW(ConnectionWS::ToStateName(-3), Error);
  EXPECT_EQ(static_cast<int32_t>(ConnectionState::Dispose), ConnectionWS::StateDispose);
  EXPECT_EQ(static_cast<int32_t>(ConnectionState::None), ConnectionWS::StateNone);
}

}  // namespace
}  // namespace brio::test
