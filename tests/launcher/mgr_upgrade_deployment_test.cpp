// A deployment replaced on the server while an update runs: the entries of
// the old index stop matching, the server's index is read again, and the
// run goes on with the new one, keeping what it verified.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include <brio/core/file_kit.h>
#include <brio/engine/application.h>
#include <brio/testing/log_capture.h>
#include "upgrade_fixture.h"

namespace brio::test {
namespace {

using tools::Fault;

constexpr const char* kOldVersion = R"({"major":1,"minor":2,"patch":0,"build":11,"revision":1,"time":"old"})";
constexpr const char* kNewVersion = R"({"major":1,"minor":2,"patch":0,"build":12,"revision":2,"time":"new"})";
constexpr int kEntries = 12;

class DeploymentChange : public UpgradeFixture {};

std::string Name(int i) { return "d" + std::to_string(10 + i) + (i % 2 ? ".ab" : ".txt"); }

TEST_F(DeploymentChange, AnUpdateThatMeetsANewDeploymentEndsWithTheCacheEqualToIt) {
  engine::Application::set_processorCountOverride(2);
  ServeVersion(kOldVersion);
  Entries old;
  for (int i = 0; i < kEntries; ++i) old.push_back(Publish(Name(i), Noise(2000, i)));
  ServeIndex(old);
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  // Slow answers, so that the deployment changes with most entries to go.
  server_.Inject(Fault::Delay(std::chrono::milliseconds(15)).On("/AB/d"));

  LogCapture log;
  std::optional<bool> result;
  auto* service = MgrUpgrade::Instance();
  service->DownloadFileList([&result](bool ok) { result = ok; });
  ASSERT_TRUE(StepUntil([&] { return service->count() >= 2; }));
  ASSERT_LT(service->count(), kEntries - 4);

  // The new deployment changes every entry's content, drops one and adds one.
  Entries fresh;
  for (int i = 1; i <= kEntries; ++i) fresh.push_back(Publish(Name(i), Noise(2500, 100 + i)));
  ServeIndex(fresh);
  ServeVersion(kNewVersion);
  ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result, true);
  EXPECT_TRUE(log.Contains("The server's file index changed during the update; going on with the new one"));

  for (const auto& entry : fresh) EXPECT_EQ(FileKit::ComputeHash(CachePath(entry.name), "x2"), entry.hash) << entry.name;
  // The entry the new index dropped stays, as entries gone from the server do.
  auto index = CacheIndex();
  for (const auto& entry : fresh) EXPECT_NE(std::find(index.begin(), index.end(), entry), index.end()) << entry.name;
  EXPECT_EQ(index.size(), fresh.size() + 1);
  EXPECT_EQ(ReadFile(CachePath("version.txt")), kNewVersion);
  EXPECT_EQ(service->localVersion().time, "new");
  for (const auto& file : std::filesystem::directory_iterator(dir_ / "data/AB")) {
    EXPECT_EQ(file.path().filename().string().find(".part"), std::string::npos) << file.path();
  }
}

}  // namespace
}  // namespace brio::test
