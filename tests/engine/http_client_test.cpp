/*
 * Runs HttpClient against servers inside the test process and against local files. Most tests
 * build a request with Request or Get and pass it to Fetch, which collects the streamed pieces and
 * keeps both the head seen by the receiver and the final response. A fixture serves a few common
 * routes, while tests that need odd server behaviour start a server of their own. Failures are
 * expected as text in the response's error, not as exceptions.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <brio/engine/http/http_client.h>
#include "support/loopback_server.h"
#include "support/raw_http_server.h"
#include "support/temp_dir.h"

namespace {

using brio::engine::HttpByteRange;
using brio::engine::HttpClient;
using brio::engine::HttpMethod;
using brio::engine::HttpRequest;
using brio::engine::HttpResponse;
using brio::engine::HttpResponseHead;
using brio::test::LoopbackServer;

// The 36 characters have offsets 0 to 35, so a range ending at 35 reaches the last byte. Offset 10
// is the letter a.
const std::string kBody = "0123456789abcdefghijklmnopqrstuvwxyz";

// head is the one passed along with the last piece and keeps its default value if the receiver is
// never called. Tests of answers without a body therefore read response.head instead.
struct Received {
  std::string body;
  HttpResponseHead head;
  HttpResponse response;
};

HttpRequest Request(HttpMethod method, std::string url, std::optional<HttpByteRange> range = {}, int64_t timeoutMs = 0) {
  HttpRequest request;
  request.method = method;
  request.url = std::move(url);
  request.range = range;
  request.timeoutMs = timeoutMs;
  return request;
}

HttpRequest Get(std::string url, std::optional<HttpByteRange> range = {}, int64_t timeoutMs = 0) {
  return Request(HttpMethod::Get, std::move(url), range, timeoutMs);
}

Received Fetch(const HttpRequest& request) {
  Received received;
  received.response = HttpClient::Perform(request, [&](const HttpResponseHead& head, std::span<const uint8_t> piece) {
    received.head = head;
    // The body may come in several pieces, so each is appended. Returning true lets the transfer
    // go on.
    received.body.append(reinterpret_cast<const char*>(piece.data()), piece.size());
    return true;
  });
  return received;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler knows nothing of ranges: httplib itself cuts the content and answers 206 when
    // the request asks for a part.
    server.routes().Get("/file", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Last-Modified", "Tue, 15 Nov 1994 08:12:31 GMT");
      res.set_content(kBody, "application/octet-stream");
    });
    server.routes().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such file", "text/plain");
    });
    server.routes().Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/file"); });
    server.Start();
  }
  LoopbackServer server;
};

TEST_F(HttpClientTest, HeadReportsLengthAndLastModifiedWithoutBody) {
  Received received = Fetch(Request(HttpMethod::Head, server.Url("/file")));
  ASSERT_TRUE(received.response.ok()) << received.response.error;
  EXPECT_TRUE(received.body.empty());
  EXPECT_EQ(received.response.head.status, 200);
  EXPECT_EQ(received.response.head.contentLength, static_cast<int64_t>(kBody.size()));
  ASSERT_TRUE(received.response.head.lastModified.has_value());
  // The number is the Last-Modified time of the route in seconds since 1970 UTC, so the check does
  // not depend on the local time zone.
  EXPECT_EQ(std::chrono::system_clock::to_time_t(*received.response.head.lastModified), 784887151);
}

TEST_F(HttpClientTest, RangedGetStreamsTheRangeAsPartialContent) {
  // Both ends of the range are included: 10 to 35 is 26 bytes, the same as kBody.substr(10).
  Received received = Fetch(Get(server.Url("/file"), HttpByteRange{10, 35}, 30000));
  ASSERT_TRUE(received.response.ok()) << received.response.error;
  EXPECT_EQ(received.body, kBody.substr(10));
  EXPECT_TRUE(received.head.partial);
  EXPECT_EQ(received.head.status, 206);
}

// Needs the raw server, because httplib would honour the range. The client hands over all 36 bytes
// without an error, so a caller must look at partial before it treats the first byte as offset 10.
TEST(HttpClient, ServerThatIgnoresTheRangeIsNotPartial) {
  brio::test::RawHttpServer server([](const brio::test::RawRequest&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBody.size()) + "\r\n\r\n" + kBody;
  });
  Received received = Fetch(Get(server.Url("/whole"), HttpByteRange{10, 35}));
  EXPECT_EQ(server.requests().at(0).headers.at("range"), "bytes=10-35");
  ASSERT_TRUE(received.response.ok()) << received.response.error;
  EXPECT_EQ(received.body, kBody);
  EXPECT_FALSE(received.head.partial);
}

// A 404 is an error whose text is the status line, yet its body still goes to the receiver.
TEST_F(HttpClientTest, UnsuccessfulAnswerGivesStatusLineAndBody) {
  Received received = Fetch(Get(server.Url("/missing")));
  EXPECT_EQ(received.response.error, "HTTP/1.1 404 Not Found");
  EXPECT_EQ(received.response.head.status, 404);
  EXPECT_EQ(received.body, "no such file");
}

TEST_F(HttpClientTest, FollowsRedirectsToTheFinalAnswer) {
  Received received = Fetch(Get(server.Url("/moved")));
  ASSERT_TRUE(received.response.ok()) << received.response.error;
  EXPECT_EQ(received.response.head.statusLine, "HTTP/1.1 200 OK");
  // Fetch appends everything it receives, so this also shows that no body of the redirect answer
  // reached the receiver.
  EXPECT_EQ(received.body, kBody);
}

TEST_F(HttpClientTest, ReceiverCanStopTheTransfer) {
  // The return type is spelled out because a lambda that only throws would be deduced as void.
  // Perform catches the exception and turns its message into the error; a plain false also ends in
  // a failed response.
  HttpResponse response = HttpClient::Perform(Get(server.Url("/file")), [](const HttpResponseHead&, std::span<const uint8_t>) -> bool {
    throw std::runtime_error("disk full");
  });
  EXPECT_EQ(response.error, "disk full");
  response = HttpClient::Perform(Get(server.Url("/file")), [](const HttpResponseHead&, std::span<const uint8_t>) { return false; });
  EXPECT_FALSE(response.ok());
}

TEST(HttpClient, UnreachableServerFailsWithTheReason) {
  HttpResponse response = HttpClient::Perform(Request(HttpMethod::Head, brio::test::UnreachableUrl("/x")));
  EXPECT_NE(response.error.find("127.0.0.1"), std::string::npos) << response.error;
}

// The server promises 100 bytes, sends 4 and then blocks at offset 4. The client has to give up
// after 1000 ms without progress, and the bytes that did arrive remain delivered.
TEST(HttpClient, StalledBodyEndsAfterTheTimeOut) {
  std::atomic<bool> release{false};  // outlives the server, whose thread reads it until it stops
  LoopbackServer server;
  server.routes().Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(100, "application/octet-stream", [&](size_t offset, size_t, httplib::DataSink& sink) {
      if (offset == 0) return sink.write("half", 4);
      while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return false;
    });
  });
  server.Start();
  Received received = Fetch(Get(server.Url("/stall"), std::nullopt, 1000));
  // Must follow Fetch, so that the stall lasts longer than the time-out. Without it the provider
  // would loop forever and hold its server thread.
  release = true;
  EXPECT_EQ(received.body, "half");
  EXPECT_NE(received.response.error.find("no progress for 1000 ms"), std::string::npos) << received.response.error;
}

// File URLs go through the same Perform call and fill the same head fields as HTTP. The range 30
// to 35 gives the last six bytes, "uvwxyz", and a file that does not exist is a failure, not an
// empty body.
TEST(HttpClient, FileUrlsAnswerHeadAndRanges) {
  brio::test::TempDir dir;
  brio::test::WriteFile(dir.path() / "data.bin", kBody);
  std::string url = "file://" + (dir.path() / "data.bin").string();
  Received head = Fetch(Request(HttpMethod::Head, url));
  ASSERT_TRUE(head.response.ok()) << head.response.error;
  EXPECT_EQ(head.response.head.contentLength, static_cast<int64_t>(kBody.size()));
  EXPECT_TRUE(head.response.head.lastModified.has_value());
  Received ranged = Fetch(Get(url, HttpByteRange{30, 35}));
  ASSERT_TRUE(ranged.response.ok()) << ranged.response.error;
  EXPECT_EQ(ranged.body, kBody.substr(30));
  EXPECT_TRUE(ranged.head.partial);
  EXPECT_FALSE(Fetch(Get("file://" + (dir.path() / "none").string())).response.ok());
}

}  // namespace
