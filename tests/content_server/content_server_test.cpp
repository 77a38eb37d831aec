/*
 * Serves a temporary folder over HTTP from inside the test process and checks the answers with
 * real libcurl transfers. The fixture gives each test its own folder and a started server; a test
 * then arms faults with Inject where it needs them and compares the status, headers and body that
 * Fetch brings back. Armed faults and request counts live in the server and change with every
 * fetch, so the order of fetches inside a test is part of what it checks.
 */
#include "content_server/content_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "curl_fetch.h"
#include <brio/engine/error.h>
#include "support/temp_dir.h"

namespace brio::test {
namespace {

using tools::ContentServer;
using tools::Fault;

// A served folder laid out as the content build writes it, with one file of
// a known byte pattern.
class ContentServerTest : public ::testing::Test {
 protected:
  // Byte i of data.bin is 'a' + i % 26, so an expected slice can be worked out from its offset.
  // The files are in place before the server starts.
  void SetUp() override {
    for (int i = 0; i < 1000; ++i) content_ += static_cast<char>('a' + i % 26);
    WriteFile(dir_.path() / "site/StreamingAssets/AB/data.bin", content_);
    WriteFile(dir_.path() / "site/StreamingAssets/AB/ten.txt", "abcdefghij");
    server_.Start();
  }

  std::string Url(const std::string& path) const { return server_.url() + path; }
  std::string DataUrl() const { return Url("/StreamingAssets/AB/data.bin"); }

  // Must stay declared before server_, whose initializer calls dir_.path(). Destruction runs in
  // reverse, so the server goes while the folder object still exists.
  TempDir dir_;
  std::string content_;
  ContentServer server_{dir_.path() / "site"};
};

TEST_F(ContentServerTest, ServesTheFolderUnderTheUrlRoot) {
  EXPECT_EQ(server_.url(), "http://127.0.0.1:" + std::to_string(server_.port()));
  auto got = Fetch(DataUrl());
  ASSERT_EQ(got.code, CURLE_OK) << curl_easy_strerror(got.code);
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, content_);
  EXPECT_EQ(got.headers["content-length"], "1000");
  EXPECT_EQ(got.headers["accept-ranges"], "bytes");
  EXPECT_EQ(server_.requestCount("/StreamingAssets/AB/data.bin"), 1);
}

TEST_F(ContentServerTest, LastModifiedIsTheFileTime) {
  auto file = dir_.path() / "site/StreamingAssets/AB/ten.txt";
  auto stamp = std::chrono::sys_seconds{std::chrono::seconds{1704164645}};  // 2024-01-02 03:04:05 UTC
  // HTTP dates carry whole seconds, so the stamp has no fraction that could get lost. from_sys
  // converts it because file times use a clock of their own.
  std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(stamp));
  auto got = Fetch(Url("/StreamingAssets/AB/ten.txt"));
  EXPECT_EQ(got.headers["last-modified"], "Tue, 02 Jan 2024 03:04:05 GMT");
  EXPECT_EQ(got.fileTime, 1704164645);
}

TEST_F(ContentServerTest, HeadGivesLengthAndTimeWithoutBody) {
  auto got = Fetch(Url("/StreamingAssets/AB/ten.txt"), FetchOptions().Head());
  // libcurl knows that a HEAD answer has no body, so the announced length of 10 is not reported as
  // a partial transfer.
  ASSERT_EQ(got.code, CURLE_OK) << curl_easy_strerror(got.code);
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.headers["content-length"], "10");
  EXPECT_FALSE(got.headers["last-modified"].empty());
  EXPECT_GT(got.fileTime, 0);
  EXPECT_TRUE(got.body.empty());
}

TEST_F(ContentServerTest, SingleRanges) {
  struct Case {
    std::string range;
    long status;
    std::string body;
    std::string contentRange;
  };
  // The file is the ten bytes "abcdefghij". A suffix range counts from the end: "-3" starts at 10
  // - 3 = 7 and gives bytes 7-9, while "-50" is longer than the file and starts at 0. "-0" asks
  // for no bytes, which cannot be satisfied.
  const Case cases[] = {
      {"2-4", 206, "cde", "bytes 2-4/10"},
      {"5-", 206, "fghij", "bytes 5-9/10"},
      {"-3", 206, "hij", "bytes 7-9/10"},
      {"8-100", 206, "ij", "bytes 8-9/10"},   // end clamped to the last byte
      {"-50", 206, "abcdefghij", "bytes 0-9/10"},
      {"10-", 416, "", "bytes */10"},        // starts past the end
      {"-0", 416, "", "bytes */10"},
      {"1-2,4-5", 200, "abcdefghij", ""},    // several ranges: the whole file
      {"4-2", 416, "", ""},                  // malformed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    auto got = Fetch(Url("/StreamingAssets/AB/ten.txt"), FetchOptions().Range(c.range));
    ASSERT_EQ(got.code, CURLE_OK) << curl_easy_strerror(got.code);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.body, c.body);
    // Looking up a header that was not sent yields an empty string, so "" in the table means that
    // no Content-Range is expected.
    EXPECT_EQ(got.headers["content-range"], c.contentRange);
    // For the 416 cases the expected body is empty, so the server has to send an explicit length
    // of 0.
    EXPECT_EQ(got.headers["content-length"], std::to_string(c.body.size()));
  }
}

TEST_F(ContentServerTest, RefusesWhatIsNotAFileInsideTheFolder) {
  WriteFile(dir_.path() / "outside.txt", "secret");
  // The link's own name lies inside the served folder; only resolving it shows that the target
  // does not.
  std::filesystem::create_symlink(dir_.path() / "outside.txt", dir_.path() / "site/link.txt");
  // A missing file, a folder, plain and percent-encoded parent segments (%2e is a dot), the link,
  // and encoded backslashes (%5c) must all look the same to the client: a plain 404.
  for (const std::string path : {"/missing.bin", "/StreamingAssets/AB", "/../outside.txt", "/StreamingAssets/%2e%2e/%2e%2e/../outside.txt",
                                 "/link.txt", "/StreamingAssets%5cAB%5cten.txt"}) {
    SCOPED_TRACE(path);
    // Without PathAsIs libcurl would resolve the "/../" segments itself and the server would never
    // see them.
    auto got = Fetch(Url(path), FetchOptions().PathAsIs());
    ASSERT_EQ(got.code, CURLE_OK) << curl_easy_strerror(got.code);
    EXPECT_EQ(got.status, 404);
    EXPECT_EQ(got.body.find("secret"), std::string::npos);
  }
}

TEST_F(ContentServerTest, StatusFaultForTheNextRequests) {
  // Times(2) covers the first two requests; the third and fourth are answered normally without a
  // call to ClearFaults.
  server_.Inject(Fault::Status(500).Times(2));
  std::vector<long> statuses;
  for (int i = 0; i < 4; ++i) statuses.push_back(Fetch(DataUrl()).status);
  EXPECT_EQ(statuses, (std::vector<long>{500, 500, 200, 200}));
}

TEST_F(ContentServerTest, StatusFaultForAFractionInAFixedPattern) {
  // The fraction is a repeating count, not chance: with 1/3 the third and sixth matching requests
  // are struck, so the exact sequence can be compared.
  server_.Inject(Fault::Status(503).Fraction(1.0 / 3).On("data.bin"));
  std::vector<long> statuses;
  for (int i = 0; i < 6; ++i) statuses.push_back(Fetch(DataUrl()).status);
  EXPECT_EQ(statuses, (std::vector<long>{200, 200, 503, 200, 200, 503}));
  EXPECT_EQ(Fetch(Url("/StreamingAssets/AB/ten.txt")).status, 200);  // other paths untouched
  server_.ClearFaults();
  EXPECT_EQ(Fetch(DataUrl()).status, 200);
}

TEST_F(ContentServerTest, FaultsArmedInTurnStrikeInTurn) {
  // Both faults match the same path, yet one request meets only one of them. The first fetch uses
  // up the reset, the second gets the 502, and the third finds nothing armed.
  server_.Inject(Fault::ResetAfter(3).On("data.bin").Times(1));
  server_.Inject(Fault::Status(502).On("data.bin").Times(1));
  auto first = Fetch(DataUrl());
  // The headers promised 1000 bytes but the connection ended after 3, which libcurl reports as a
  // partial file while keeping what arrived.
  EXPECT_EQ(first.code, CURLE_PARTIAL_FILE);
  EXPECT_EQ(first.body, "abc");
  EXPECT_EQ(Fetch(DataUrl()).status, 502);
  EXPECT_EQ(Fetch(DataUrl()).body, content_);
}

TEST_F(ContentServerTest, BodyFaults) {
  std::string altered = content_;
  // Flipping every bit guarantees that byte 500 differs from the original, while the length stays
  // at 1000.
  altered[500] ^= '\xff';
  struct Case {
    const char* name;
    Fault fault;
    CURLcode code;
    std::string body;
  };
  // The first two cases break the promised length, so libcurl notices: 100 of 1000 bytes arrive,
  // or all 1000 arrive where more were announced. The last two end with CURLE_OK, so only a
  // comparison of the content reveals them.
  const Case cases[] = {
      {"reset after 100 bytes", Fault::ResetAfter(100), CURLE_PARTIAL_FILE, content_.substr(0, 100)},
      {"length overstated", Fault::OverstatedLength(10), CURLE_PARTIAL_FILE, content_},
      {"short body", Fault::ShortBody(10), CURLE_OK, content_.substr(0, 10)},
      {"wrong byte", Fault::WrongBody(500), CURLE_OK, altered},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Works on a copy because the table is const; Times(1) lets the second fetch below prove that
    // the fault is gone.
    server_.Inject(Fault(c.fault).Times(1));
    auto got = Fetch(DataUrl());
    EXPECT_EQ(got.code, c.code) << curl_easy_strerror(got.code);
    EXPECT_EQ(got.body, c.body);
    EXPECT_EQ(Fetch(DataUrl()).body, content_);  // spent after one strike
  }
}

TEST_F(ContentServerTest, BodyFaultsApplyToRanges) {
  server_.Inject(Fault::ResetAfter(3).Times(1));
  // The reset counts bytes of the body actually sent, not file offsets. The range starts at byte
  // 26, where the pattern is back at 'a', so three bytes are "abc".
  auto got = Fetch(DataUrl(), FetchOptions().Range("26-"));
  EXPECT_EQ(got.code, CURLE_PARTIAL_FILE);
  EXPECT_EQ(got.body, "abc");
}

TEST_F(ContentServerTest, ThrottledAnswerArrivesSlowlyButIntact) {
  // At this rate the 1000 bytes need about 10 ms.
  server_.Inject(Fault::Throttle(100'000).Times(1));
  EXPECT_EQ(Fetch(DataUrl()).body, content_);
  // At 200 bytes a second the kilobyte cannot arrive before the client gives up.
  server_.Inject(Fault::Throttle(200).Times(1));
  // The whole body would take 1000 / 200 = 5 seconds, far beyond the 300 ms limit.
  auto got = Fetch(DataUrl(), FetchOptions().TimeoutMs(300));
  EXPECT_EQ(got.code, CURLE_OPERATION_TIMEDOUT);
  EXPECT_LT(got.body.size(), content_.size());
  // How many bytes get through depends on timing, so the check is only that they are an unaltered
  // start of the file.
  EXPECT_EQ(got.body, content_.substr(0, got.body.size()));
}

TEST_F(ContentServerTest, StopCutsADelayedAnswerShort) {
  // The delay is far longer than a test run, so the join below returns promptly only if Stop
  // interrupts the wait.
  server_.Inject(Fault::Delay(std::chrono::minutes(5)));
  Fetched got;
  std::thread client([&] { got = Fetch(DataUrl()); });
  while (server_.requestCount() == 0) std::this_thread::yield();
  // The loop above has seen the request counted, so Stop meets an answer in progress rather than a
  // client that has yet to connect. The client thread writes got, which is therefore read only
  // after the join.
  server_.Stop();
  client.join();
  EXPECT_NE(got.status, 200);
  EXPECT_TRUE(got.body.empty());
}

TEST_F(ContentServerTest, StopAndRestartOnTheSamePort) {
  auto port = server_.port();
  server_.Stop();
  EXPECT_FALSE(server_.running());
  // The URL is built anew from the server for each fetch; here it leads to a port where nobody
  // listens.
  EXPECT_EQ(Fetch(DataUrl()).code, CURLE_COULDNT_CONNECT);
  server_.Restart();
  EXPECT_EQ(server_.port(), port);
  EXPECT_EQ(Fetch(DataUrl()).body, content_);
}

TEST_F(ContentServerTest, APortInUseIsAnError) {
  ContentServer other(dir_.path() / "site");
  EXPECT_THROW(other.Start(server_.port()), Error);
  EXPECT_THROW(server_.Start(), Error);  // already running
}

// Many clients at once while a test arms and clears faults: every answer is
// either the whole file or the armed status, and every request is counted.
TEST_F(ContentServerTest, ConcurrentClientsAndFaults) {
  constexpr int kClients = 12;
  constexpr int kEach = 15;
  // Twelve threads may add to this at once. They only count, and the expectation is checked once
  // on the test's own thread.
  std::atomic<int> wrong{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&] {
      for (int j = 0; j < kEach; ++j) {
        auto got = Fetch(DataUrl());
        bool whole = got.code == CURLE_OK && got.status == 200 && got.body == content_;
        bool refused = got.code == CURLE_OK && got.status == 500;
        if (!whole && !refused) ++wrong;
      }
    });
  }
  // Arming and clearing overlap with the fetches in an unpredictable way, so how many 500s occur
  // is left open; an answer that is neither whole nor a clean 500 is what counts as wrong.
  for (int round = 0; round < 20; ++round) {
    server_.Inject(Fault::Status(500).Fraction(0.5));
    std::this_thread::yield();
    server_.ClearFaults();
  }
  // The count is final only after the joins: 12 clients with 15 fetches each make 180.
  for (auto& client : clients) client.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(server_.requestCount(), kClients * kEach);
}

}  // namespace
}  // namespace brio::test
