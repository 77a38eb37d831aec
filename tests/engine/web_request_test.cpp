#include <brio/engine/http/web_request.h>

#include <gtest/gtest.h>

#include "content_server/content_server.h"
#include <brio/engine/http/file_url.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include <brio/testing/engine_fixture.h>
#include "support/eventually.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace brio::test {
namespace {

using engine::PendingWebRequests;
using engine::PollWebRequests;
using engine::WebRequest;
using tools::ContentServer;
using tools::Fault;

bool PollUntilDone(const std::shared_ptr<WebRequest>& request) {
  return Eventually([&] {
    PollWebRequests();
    return request->done();
  });
}

class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_.path() / "site/hello.txt", "hello, world");
    server_.Start();
  }
  std::string Url(const std::string& path) const { return server_.url() + path; }

  TempDir dir_;
  ContentServer server_{dir_.path() / "site"};
};

TEST_F(WebRequestTest, GetGivesStatusTextAndBytes) {
  auto request = WebRequest::Get(Url("/hello.txt"));
  EXPECT_TRUE(request->keepWaiting());
  ASSERT_TRUE(PollUntilDone(request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->text(), "hello, world");
  auto text = request->text();
  EXPECT_EQ(request->bytes(), std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(PendingWebRequests(), 0u);
}

// What the request reports when the server or the network fails.
TEST_F(WebRequestTest, FailuresCarryAClearErrorText) {
  struct Case {
    const char* name;
    std::optional<Fault> fault;
    std::string path;
    int64_t status;
    std::string error;  // a fragment of the error text
  };
  const Case cases[] = {
      {"missing file", {}, "/missing.txt", 404, "HTTP/1.1 404 Not Found"},
      {"server error", Fault::Status(500), "/hello.txt", 500, "HTTP/1.1 500 Internal Server Error"},
      {"connection reset mid-body", Fault::ResetAfter(3), "/hello.txt", 200, "transfer closed with 9 bytes remaining to read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.ClearFaults();
    if (c.fault) server_.Inject(*c.fault);
    auto request = WebRequest::Get(Url(c.path));
    ASSERT_TRUE(PollUntilDone(request));
    EXPECT_EQ(request->status(), c.status);
    EXPECT_NE(request->error().find(c.error), std::string::npos) << request->error();
  }
}

TEST(WebRequest, RefusedConnectionFailsAtOnceWithCurlsMessage) {
  auto request = WebRequest::Get(UnreachableUrl("/x"));
  ASSERT_TRUE(PollUntilDone(request));
  EXPECT_NE(request->error().find("Couldn't connect to server"), std::string::npos) << request->error();
  EXPECT_EQ(request->status(), 0);
}

// A request held by a static object made before the first request is
// released at exit, after every static made later; that must touch no freed
// memory (the address sanitizer build checks the exit of this process).
TEST(WebRequest, AStaticHolderReleasesItsRequestAtExitSafely) {
  static std::shared_ptr<WebRequest> held;
  held = WebRequest::Get(UnreachableUrl("/x"));
  EXPECT_EQ(PendingWebRequests(), 1u);  // still pending when the process ends
}

// A body past the limit ends the request as soon as it passes it.
TEST_F(WebRequestTest, ABodyLongerThanTheLimitIsRefused) {
  auto fits = WebRequest::Get(Url("/hello.txt"), {.maxBytes = 12});
  auto longer = WebRequest::Get(Url("/hello.txt"), {.maxBytes = 11});
  ASSERT_TRUE(PollUntilDone(fits));
  ASSERT_TRUE(PollUntilDone(longer));
  EXPECT_EQ(fits->error(), "");
  EXPECT_EQ(fits->text(), "hello, world");
  EXPECT_EQ(longer->error(), "The answer is larger than 11 bytes");
}

TEST(WebRequest, ReadsThePackagedDataFolder) {
  TempDir dir;
  std::string bytes("a\0b\r\nc", 6);
  // Characters that mean something in a URL must reach the file system as they are.
  WriteFile(dir.path() / "My Game #1/AB/version 100%.txt", bytes);
  auto request = WebRequest::Get(engine::FileUrl(dir / "My Game #1/AB/version 100%.txt"));
  ASSERT_TRUE(PollUntilDone(request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->status(), 0);
  EXPECT_EQ(request->text(), bytes);

  auto missing = WebRequest::Get(engine::FileUrl(dir / "AB/none.txt"));
  ASSERT_TRUE(PollUntilDone(missing));
  EXPECT_NE(missing->error(), "");
}

TEST_F(WebRequestTest, AbortAndDestructionStopTheTransfer) {
  server_.Inject(Fault::Delay(std::chrono::minutes(5)));
  auto aborted = WebRequest::Get(Url("/hello.txt"));
  auto dropped = WebRequest::Get(Url("/hello.txt"));
  ASSERT_TRUE(Eventually([&] { return server_.requestCount() == 2; }));
  EXPECT_EQ(PendingWebRequests(), 2u);
  aborted->Abort();
  EXPECT_TRUE(aborted->done());
  EXPECT_EQ(aborted->error(), "Request aborted");
  dropped.reset();
  EXPECT_EQ(PendingWebRequests(), 0u);
  PollWebRequests();
  EXPECT_EQ(aborted->error(), "Request aborted");
  server_.ClearFaults();
  auto after = WebRequest::Get(Url("/hello.txt"));
  ASSERT_TRUE(PollUntilDone(after));
  EXPECT_EQ(after->text(), "hello, world");
}

// Many transfers at once on the network thread, as an update's batches make them.
TEST_F(WebRequestTest, ConcurrentRequestsEachGetTheirOwnBody) {
  constexpr int kCount = 48;
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (int i = 0; i < kCount; ++i) {
    WriteFile(dir_.path() / ("site/f" + std::to_string(i)), std::string(1000 + i, static_cast<char>('A' + i % 26)));
  }
  for (int i = 0; i < kCount; ++i) requests.push_back(WebRequest::Get(Url("/f" + std::to_string(i))));
  ASSERT_TRUE(Eventually([&] {
    PollWebRequests();
    return PendingWebRequests() == 0;
  }));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(requests[i]->error(), "");
    EXPECT_EQ(requests[i]->text(), std::string(1000 + i, static_cast<char>('A' + i % 26)));
  }
}

struct Host : engine::Behaviour {};

class WebRequestTaskTest : public EngineFixture {
 protected:
  void SetUp() override {
    WriteFile(dir_.path() / "site/hello.txt", "hello, world");
    server_.Start();
  }
  TempDir dir_;
  ContentServer server_{dir_.path() / "site"};
  Host* host_ = engine::SceneObject::Create("host")->Attach<Host>();
};

// A frame task awaits the request and resumes in the frame whose poll ended
// it, never earlier than the next frame.
TEST_F(WebRequestTaskTest, FrameTaskAwaitsTheRequest) {
  std::string got;
  int resumedIn = -1;
  auto task = [&]() -> engine::FrameTask {
    auto request = WebRequest::Get(server_.url() + "/hello.txt");
    co_await request;
    got = request->text();
    resumedIn = engine::Time::frameCount();
  };
  host_->StartTask(task());
  EXPECT_EQ(PendingWebRequests(), 1u);
  ASSERT_TRUE(Eventually([&] {
    Step();
    return resumedIn >= 0;
  }));
  EXPECT_GE(resumedIn, 1);
  EXPECT_EQ(got, "hello, world");
}

// Stopping the task drops its request, which stops the transfer.
TEST_F(WebRequestTaskTest, StoppingTheTaskAbandonsTheRequest) {
  server_.Inject(Fault::Delay(std::chrono::minutes(5)));
  bool resumed = false;
  auto task = [&]() -> engine::FrameTask {
    auto request = WebRequest::Get(server_.url() + "/hello.txt");
    co_await request;
    resumed = true;
  };
  host_->StartTask(task());
  Step();
  host_->StopAllTasks();
  EXPECT_EQ(PendingWebRequests(), 0u);
  Step();
  EXPECT_FALSE(resumed);
}

}  // namespace
}  // namespace brio::test
