/*
 * Tests the HTTP queue against a local server: requests queued in one frame are sent singly, and
 * each callback runs while frames are stepped. Callbacks note the response and how many requests
 * the server has seen, which exposes any overlap or change of order. Further tests cover JSON
 * bodies, failed requests, throwing callbacks and quitting with requests still queued.
 */
#include <brio/net/sys_http.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <brio/engine/frame_loop.h>
#include <brio/engine/reflect.h>
#include "report_server/report_server.h"
#include "support/eventually.h"
#include <brio/testing/log_capture.h>
#include "support/network_fixture.h"

namespace brio::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using tools::ReportServer;

struct Score {
  int32_t points = 0;
  std::string player;
};
const auto reflectScore =
    engine::Reflect<Score>("TestScore").Field("points", &Score::points).Field("player", &Score::player);

// The framework builds a new fixture for each test, so every test starts with its own server and
// an empty request record.
class SysHttpThreadTest : public NetworkFixture {
 protected:
  void SetUp() override { server_.Start(); }
  ReportServer server_;
};

// Queued in one frame, sent one at a time: when a callback runs, the server
// has seen exactly the requests up to its own.
TEST_F(SysHttpThreadTest, RequestsGoOutOneAtATimeInQueueOrder) {
  std::vector<std::string> heard;
  // Builds a callback labelled `name`. The name is copied because this outer call has returned
  // long before the callback runs; `heard` and the server are used by reference.
  auto record = [&](const std::string& name) {
    return [&, name](SysHttp::HttpRequest& request) {
      heard.push_back(name + " " + request.text() + " seen " + std::to_string(server_.requests().size()));
    };
  };
  engine::WebForm form;
  form.AddField("k", "v w");
  SysHttp* http = SysHttp::Instance();
  http->Get(server_.url("/first"), record("get"));
  http->PostForm(server_.url("/second"), form, record("form"));
  http->PostJson(server_.url("/third"), Score{7, "Ann"}, record("json"));
  EXPECT_EQ(http->requests().size(), 3u);
  ASSERT_TRUE(StepUntil([&] { return heard.size() == 3; }));
  // Equal numbers show that no later request was out when a callback ran. The JSON line has two
  // spaces because PostJson keeps no response text.
  EXPECT_THAT(heard, ElementsAre("get answer 1 seen 1", "form answer 2 seen 2", "json  seen 3"));
  auto received = server_.requests();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].method, "GET");
  EXPECT_EQ(received[0].path, "/first");
  EXPECT_THAT(received[1].fields, ElementsAre(Pair("k", "v w")));
  EXPECT_EQ(received[2].body, R"({"points":7,"player":"Ann"})");
  EXPECT_TRUE(http->requests().empty());
}

TEST_F(SysHttpThreadTest, PostJsonSendsUtf8UnderTheJsonTypeAndKeepsNoBody) {
  SysHttp::HttpRequest* finished = nullptr;
  int64_t code = 0;
  std::string text = "unset";
  // A std::string is taken as finished JSON and sent as it is, without being quoted again, unlike
  // the reflected Score in the test above.
  SysHttp::Instance()->PostJson(server_.url("/json"), std::string(R"({"name":"Zoë 🎲"})"),
                                [&](SysHttp::HttpRequest& request) {
                                  // The pointer just marks that the callback has run; it is not
                                  // followed afterwards, so the request need not outlive the
                                  // callback.
                                  finished = &request;
                                  code = request.responseCode();
                                  text = request.text();
                                });
  ASSERT_TRUE(StepUntil([&] { return finished != nullptr; }));
  EXPECT_EQ(code, 200);
  EXPECT_EQ(text, "") << "the answer's body is not kept";
  auto received = server_.requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].contentType, "application/json");
  EXPECT_EQ(received[0].body, "{\"name\":\"Zo\xC3\xAB \xF0\x9F\x8E\xB2\"}");
}

TEST_F(SysHttpThreadTest, AFailureIsLoggedAndStillCalledBack) {
  server_.Fail(503, 1);
  LogCapture log;
  std::vector<std::string> outcomes;
  auto record = [&](SysHttp::HttpRequest& request) {
    outcomes.push_back(std::to_string(request.responseCode()) + " " + (request.success() ? "ok" : request.error()));
  };
  SysHttp::Instance()->Get(server_.url("/a"), record);
  SysHttp::Instance()->Get(server_.url("/b"), [&](SysHttp::HttpRequest& request) {
    record(request);
    // Thrown after the outcome is recorded, so /b counts as heard, and /c must still be sent and
    // called back.
    throw std::runtime_error("the game's callback failed");
  });
  SysHttp::Instance()->Get(server_.url("/c"), record);
  ASSERT_TRUE(StepUntil([&] { return outcomes.size() == 3; }));
  EXPECT_THAT(outcomes, ElementsAre("503 HTTP/1.1 503 Service Unavailable", "200 ok", "200 ok"));
  // The single Error entry is the 503; the callback's exception is logged too, but under another
  // type.
  ASSERT_EQ(log.OfType(engine::LogType::Error).size(), 1u);
  EXPECT_EQ(log.OfType(engine::LogType::Error)[0].text, "HTTP/1.1 503 Service Unavailable ");
  EXPECT_TRUE(log.Contains("the game's callback failed"));
}

TEST_F(SysHttpThreadTest, QuittingDropsTheQueueWithoutCallbacks) {
  int called = 0;
  SysHttp::Instance()->Get(server_.url("/a"), [&](SysHttp::HttpRequest&) { ++called; });
  SysHttp::Instance()->Get(server_.url("/b"), [&](SysHttp::HttpRequest&) { ++called; });
  // Quits before any frame is stepped, so both requests are still waiting for their callbacks.
  engine::Engine::NotifyQuit();
  EXPECT_TRUE(SysHttp::Instance()->requests().empty());
  StepFrames(10);
  EXPECT_EQ(called, 0);
  // Dropping the queue cannot recall a request that is already being sent, so one arrival is
  // allowed, but /b must not follow /a.
  EXPECT_LE(server_.requests().size(), 1u) << "nothing after the request already on the wire";
}

}  // namespace
}  // namespace brio::test
