// The update against a misbehaving server: whatever the server does, the
// run ends with every file whole and verified, and the cache's index on
// disk never, at any frame, pairs a name with a hash its file does not have
// (an update cut short at any moment leaves a cache that is truthful).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <brio/core/file_kit.h>
#include <brio/engine/application.h>
#include "support/eventually.h"
#include "upgrade_fixture.h"

namespace brio::test {
namespace {

using namespace std::chrono_literals;
using tools::Fault;

constexpr const char* kServerVersion = R"({"major":1,"minor":2,"patch":0,"build":12,"revision":1,"time":"t"})";
// Enough entries that the index is written on the way (every 20) and at the end.
constexpr int kEntries = 36;
// Entries the cache already holds from an earlier update, under old content.
constexpr int kPreviouslyUpdated = 6;
// A guard against an update that never ends; a run takes tens of frames,
// the server's restart a few hundred.
constexpr int kFrameCap = 20000;
// Every entry's URL path contains this, the server's index and version do not.
constexpr const char* kEntryPaths = "/AB/e";

struct FaultCase {
  const char* name;
  int batches;
  std::function<void(tools::ContentServer&)> arm;
  // The server goes down once this many entries are finished (0 = never),
  // stays down for some frames and comes back on the same port.
  int stopAfter = 0;
  // Whether the faults make the update fetch some entries more than once
  // (a request cut by the server's stop may or may not be in flight).
  enum class Refetch { Some, None, Any } refetches = Refetch::Some;
};

void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

// Text that packs to a few hundred bytes: words drawn by a fixed generator.
std::string Content(int index, int words) {
  static const char* const kWords[] = {"alpha", "bravo", "cargo", "delta", "ember", "fjord", "gamma", "haze", "ingot", "jolt", "krill", "lumen"};
  uint32_t state = 2654435761u * static_cast<uint32_t>(index + 1);
  std::string text;
  for (int i = 0; i < words; ++i) {
    state = state * 1664525u + 1013904223u;
    text += kWords[(state >> 16) % 12];
    text += std::to_string((state >> 8) % 97);
    text += (i % 12 == 11) ? '\n' : ' ';
  }
  return text;
}

class UpdateFaults : public UpgradeFixture, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    UpgradeFixture::SetUp();
    ServeVersion(kServerVersion);
  }

  // Publishes the entries (every third a bundle); the first few are in the
  // cache already, listed under the hash of their older content.
  Entries PublishAll() {
    Entries entries;
    std::string cacheIndex;
    for (int i = 0; i < kEntries; ++i) {
      const std::string name = "e" + std::to_string(100 + i) + (i % 3 == 0 ? ".ab" : ".txt");
      entries.push_back(Publish(name, Content(i, 60 + 40 * (i % 7))));
      if (i < kPreviouslyUpdated) {
        const std::string old = "older " + name;
        WriteFile(CachePath(name), old);
        cacheIndex += name + "|" + FileKit::ComputeHash(CachePath(name), "x2") + "|" + std::to_string(old.size()) + "\r\n";
      }
    }
    ServeIndex(entries);
    // The package lists what the cache held, so the check leaves it so.
    Package("files.txt", cacheIndex);
    return entries;
  }

  // Every entry listed in the cache's index on disk has its file, with the
  // listed hash.
  void ExpectIndexTruthful(int frame) const {
    for (const auto& entry : CacheIndex()) {
      const auto file = CachePath(entry.name);
      ASSERT_TRUE(std::filesystem::is_regular_file(file)) << entry.name << " listed but missing at frame " << frame;
      ASSERT_EQ(FileKit::ComputeHash(file, "x2"), entry.hash) << entry.name << " listed under another hash at frame " << frame;
    }
  }
};

TEST_P(UpdateFaults, UpdateCompletesAndTheIndexOnDiskNeverLies) {
  const auto& fault = GetParam();
  engine::Application::set_processorCountOverride(fault.batches);
  const auto entries = PublishAll();
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  ASSERT_NO_FATAL_FAILURE(ExpectIndexTruthful(0));
  const auto requestsBefore = server_.requestCount();
  if (fault.arm) fault.arm(server_);

  auto* service = MgrUpgrade::Instance();
  std::optional<bool> result;
  service->DownloadFileList([&result](bool got) { result = got; });
  int frame = 0;
  bool stopped = false;
  int downFrames = 0;
  ASSERT_TRUE(Eventually([&] {
    Step();
    ++frame;
    ExpectIndexTruthful(frame);
    if (fault.stopAfter > 0 && !stopped && service->count() >= fault.stopAfter) {
      // Mid-update: entries are still outstanding in every batch.
      EXPECT_LT(service->count(), kEntries - fault.batches);
      server_.Stop();
      stopped = true;
    }
    if (stopped && server_.running() == false && ++downFrames == 200) server_.Start(server_.port());
    if (frame == kFrameCap) ADD_FAILURE() << "the update did not end in " << frame << " frames";
    return result.has_value() || HasFatalFailure() || frame == kFrameCap;
  }));
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(result, true);
  if (fault.stopAfter > 0) {
    EXPECT_TRUE(stopped && server_.running());
  }

  for (const auto& entry : entries) {
    EXPECT_EQ(FileKit::ComputeHash(CachePath(entry.name), "x2"), entry.hash) << entry.name;
  }
  EXPECT_EQ(ByName(CacheIndex()), ByName(entries));
  EXPECT_EQ(ReadFile(CachePath("version.txt")), kServerVersion);
  EXPECT_EQ(service->count(), kEntries);
  // The server's index and one GET per entry, unless the faults forced refetches.
  const auto requests = server_.requestCount() - requestsBefore;
  if (fault.refetches == FaultCase::Refetch::Some) {
    EXPECT_GT(requests, kEntries + 1);
  } else if (fault.refetches == FaultCase::Refetch::None) {
    EXPECT_EQ(requests, kEntries + 1);
  }
  for (const auto& file : std::filesystem::directory_iterator(dir_ / "data/AB")) {
    EXPECT_EQ(file.path().filename().string().find(".part"), std::string::npos) << file.path();
  }
}

INSTANTIATE_TEST_SUITE_P(
    ConcurrentBatches, UpdateFaults,
    ::testing::Values(
        FaultCase{"none", 3, nullptr, 0, FaultCase::Refetch::None},
        FaultCase{"intermittent500", 3, [](auto& s) { s.Inject(Fault::Status(500).On(kEntryPaths).Fraction(0.3)); }},
        FaultCase{"resetMidBody", 2, [](auto& s) { s.Inject(Fault::ResetAfter(120).On(kEntryPaths).Fraction(0.4)); }},
        FaultCase{"shortBody", 4, [](auto& s) { s.Inject(Fault::ShortBody(90).On(kEntryPaths).Fraction(0.4)); }},
        FaultCase{"overstatedLength", 3, [](auto& s) { s.Inject(Fault::OverstatedLength(64).On(kEntryPaths).Fraction(0.3)); }},
        FaultCase{"wrongHash", 3, [](auto& s) { s.Inject(Fault::WrongBody(7).On(kEntryPaths).Fraction(0.35)); }},
        FaultCase{"mixed", 4,
                  [](auto& s) {
                    s.Inject(Fault::ResetAfter(50).On(kEntryPaths).Fraction(0.15));
                    s.Inject(Fault::Status(503).On(kEntryPaths).Fraction(0.15));
                    s.Inject(Fault::WrongBody(0).On(kEntryPaths).Fraction(0.15));
                  }},
        FaultCase{"serverRestart", 3, nullptr, 8, FaultCase::Refetch::Any},
        FaultCase{"slowServer", 2,
                  [](auto& s) {
                    s.Inject(Fault::Delay(30ms).On(kEntryPaths).Fraction(0.25));
                    s.Inject(Fault::Throttle(64 * 1024).On(kEntryPaths).Fraction(0.2));
                  },
                  0, FaultCase::Refetch::None}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brio::test
