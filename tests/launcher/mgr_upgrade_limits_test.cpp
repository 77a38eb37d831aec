// The update against a world that does not end: a silent server times out,
// a full disk does not turn into a flood of requests, and outside input
// that is too large, too deep or unpacks too far is refused at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <brio/core/detail/file_stream.h>
#include <brio/core/file_kit.h>
#include <brio/engine/application.h>
#include <brio/engine/time.h>
#include <brio/testing/log_capture.h>
#include "support/shell.h"
#include "upgrade_fixture.h"

namespace brio::test {
namespace {

using namespace std::chrono_literals;
using tools::Fault;

constexpr const char* kServerVersion = R"({"major":1,"minor":2,"patch":0,"build":11,"revision":7,"time":"t"})";

class UpdateLimits : public UpgradeFixture {
 protected:
  void SetUp() override {
    UpgradeFixture::SetUp();
    ServeVersion(kServerVersion);
  }
  void TearDown() override {
    SimulateFullDisk(false);
    UpgradeFixture::TearDown();
  }
};

// A server that accepts and never answers, or answers the check's version
// request with silence: the request fails with a clear error after the
// stall limit, and the update takes its failure path.
TEST_F(UpdateLimits, ASilentServerTimesOutAndTheRunGoesOnWhenItAnswers) {
  engine::Application::set_processorCountOverride(1);
  auto data = Publish("data.txt", "payload");
  ServeIndex({data});

  // A short limit only while the server is silent: a loaded machine may
  // hold a healthy answer back for a moment.
  auto* service = MgrUpgrade::Instance();
  server_.Inject(Fault::Delay(5min).On("version.txt").Times(1));
  LogCapture log;
  service->stallTimeout = 0.3f;
  EXPECT_EQ(Check(), CheckUpdateResult::Failure);
  EXPECT_TRUE(log.Contains("The transfer made no progress for 300 ms"));

  service->stallTimeout = 30.0f;
  log.Clear();
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate) << (log.records().empty() ? "" : log.records().back().text);
  server_.Inject(Fault::Delay(5min).On("data.txt").Times(1));
  service->stallTimeout = 0.3f;
  EXPECT_EQ(Download(), true);
  EXPECT_EQ(server_.requestCount(UrlPath("data.txt")), 2);
  EXPECT_EQ(ReadFile(CachePath("data.txt")), "payload");
  EXPECT_TRUE(log.Contains("Could not download url " + server_.url() + "/StreamingAssets/AB/data.txt The transfer made no progress"));
}

// With the disk full, every attempt fails; the waits between them grow, so
// half a minute costs a handful of requests per entry, and the update
// completes once there is room again.
TEST_F(UpdateLimits, AFullDiskGivesABoundedNumberOfRequestsAndTheUpdateCompletesWhenSpaceReturns) {
  constexpr int kEntries = 4;
  engine::Application::set_processorCountOverride(2);
  Entries entries;
  for (int i = 0; i < kEntries; ++i) entries.push_back(Publish("f" + std::to_string(i) + (i % 2 ? ".ab" : ".txt"), Noise(3000, i)));
  ServeIndex(entries);
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);

  SimulateFullDisk(true);
  std::optional<bool> result;
  MgrUpgrade::Instance()->DownloadFileList([&result](bool ok) { result = ok; });
  const auto first = server_.requestCount();
  // Every entry has failed twice (the immediate retry included) ...
  ASSERT_TRUE(StepUntil([&] { return server_.requestCount() - first >= 2 * kEntries; }));
  // ... and half a minute of short frames later there were few attempts
  // more (an immediate retry of each failure would have made hundreds).
  for (int frame = 0; frame < 3000; ++frame) Step(0.01f);
  const auto whileFull = server_.requestCount() - first;
  EXPECT_LE(whileFull, 10 * kEntries);
  EXPECT_FALSE(result.has_value());

  SimulateFullDisk(false);
  ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result, true);
  for (const auto& entry : entries) EXPECT_EQ(FileKit::ComputeHash(CachePath(entry.name), "x2"), entry.hash) << entry.name;
  EXPECT_EQ(ByName(CacheIndex()), ByName(entries));
}

// What the server sends that could not be what it should be.
TEST_F(UpdateLimits, OversizedAndDeepInputIsRefusedWithAClearError) {
  struct Case {
    const char* name;
    std::string version;
    std::string message;
  };
  const Case cases[] = {
      {"a version file over 64 KiB", "{" + std::string(70 * 1024, ' ') + "}", "The answer is larger than 65536 bytes"},
      {"a version file of brackets", std::string(60 * 1024, '['), "JSON nesting deeper than 256 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServeVersion(c.version);
    LogCapture log;
    EXPECT_EQ(Check(), CheckUpdateResult::Failure);
    EXPECT_TRUE(log.Contains("Could not load " + server_.url() + "/StreamingAssets/AB/version.txt: " + c.message)) << c.message;
  }

  ServeVersion(kServerVersion);
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  // The test server reads a file whole before it answers.
  MgrUpgrade::Instance()->stallTimeout = 10.0f;
  WriteFile(ServerPath("files.txt"), std::string(MgrUpgrade::kMaxIndexBytes + 1, '\n'));
  LogCapture log;
  EXPECT_EQ(Download(), false);
  EXPECT_TRUE(log.Contains("Could not download url " + server_.url() + "/StreamingAssets/AB/files.txt The answer is larger than 67108864 bytes"));
}

// A packed body that unpacks past its entry's size, or a plain body longer
// than its entry, fails as soon as it passes it; the entry is fetched again
// and arrives once the server has it right.
TEST_F(UpdateLimits, ABodyThatGrowsPastItsEntryFailsAtOnce) {
  engine::Application::set_processorCountOverride(1);
  auto bomb = Publish("bomb.ab", Noise(4096, 7));
  auto plain = Publish("plain.txt", "ten bytes!");
  ServeIndex({bomb, plain});
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  const auto goodBomb = ReadFile(ServerPath("bomb.ab.zip"));
  // 16 MiB of zeros pack to a couple of kilobytes.
  ASSERT_EQ(Shell("head -c 16M /dev/zero | xz --format=lzma -1 > '" + ServerPath("bomb.ab.zip") + "'"), 0);
  WriteFile(ServerPath("plain.txt"), std::string(1 << 20, 'x'));

  LogCapture log;
  std::optional<bool> result;
  MgrUpgrade::Instance()->DownloadFileList([&result](bool ok) { result = ok; });
  ASSERT_TRUE(StepUntil([&] {
    return log.Contains("Uncompress failed bomb.ab (LZMA: the unpacked data is longer than 4096 bytes)") &&
           log.Contains("the answer is longer than 10 bytes, more than plain.txt can be");
  }));
  for (const auto& file : std::filesystem::recursive_directory_iterator(dir_ / "data/AB")) {
    if (file.is_regular_file()) {
      EXPECT_LT(file.file_size(), 1u << 20) << file.path();
    }
  }
  WriteFile(ServerPath("bomb.ab.zip"), goodBomb);
  WriteFile(ServerPath("plain.txt"), "ten bytes!");
  ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result, true);
  EXPECT_EQ(FileKit::ComputeHash(CachePath("bomb.ab"), "x2"), bomb.hash);
  EXPECT_EQ(ReadFile(CachePath("plain.txt")), "ten bytes!");
}

}  // namespace
}  // namespace brio::test
