// The update keeps what it received: a transfer cut off resumes where it
// stopped, in the same run or the next, and a file already in the cache
// with the entry's content is recorded without a transfer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <brio/core/file_kit.h>
#include <brio/engine/application.h>
#include <brio/engine/frame_loop.h>
#include "upgrade_fixture.h"

namespace brio::test {
namespace {

using namespace std::chrono_literals;
using tools::Fault;

constexpr const char* kServerVersion = R"({"major":1,"minor":2,"patch":0,"build":11,"revision":7,"time":"t"})";

class UpdateResume : public UpgradeFixture {
 protected:
  void SetUp() override {
    UpgradeFixture::SetUp();
    ServeVersion(kServerVersion);
    engine::Application::set_processorCountOverride(1);
    // Larger than a body the update keeps in memory, so that it streams to its part.
    bundle_ = Publish("r.ab", Noise(400 * 1024, 1));
    small_ = Publish("s.txt", Noise(50 * 1024, 2));
    ServeIndex({bundle_, small_});
    ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
    packed_ = static_cast<int64_t>(std::filesystem::file_size(ServerPath("r.ab.zip")));
  }

  std::string PartPath() const { return CachePath("r.ab.zip.~" + bundle_.hash + ".part"); }

  void ExpectWholeAndNoPartLeft() {
    EXPECT_EQ(FileKit::ComputeHash(CachePath("r.ab"), "x2"), bundle_.hash);
    EXPECT_EQ(FileKit::ComputeHash(CachePath("s.txt"), "x2"), small_.hash);
    EXPECT_EQ(ByName(CacheIndex()), ByName({bundle_, small_}));
    for (const auto& file : std::filesystem::directory_iterator(dir_ / "data/AB")) {
      EXPECT_EQ(file.path().string().find(".part"), std::string::npos) << file.path();
    }
  }

  upgrade::FileEntry bundle_;
  upgrade::FileEntry small_;
  int64_t packed_ = 0;
};

// The server cuts the body off (a reset, or silence until the stall limit);
// the next attempt asks for the rest, and the server sends each byte once.
// A small body, kept in memory while it arrives, keeps its bytes too.
TEST_F(UpdateResume, ACutTransferResumesFromTheByteWhereItStopped) {
  struct Case {
    const char* name;
    const char* entry;
    Fault fault;
    size_t cutAt;
    float stallTimeout;  // short only where the server falls silent
  };
  const Case cases[] = {
      {"reset mid-body", "r.ab", Fault::ResetAfter(60000), 60000, 30.0f},
      {"silent mid-body", "r.ab", Fault::StallAfter(50000), 50000, 0.3f},
      {"small body reset", "s.txt", Fault::ResetAfter(20000), 20000, 30.0f},
  };
  ASSERT_EQ(Download(), true);  // then each case takes one entry's file away
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MgrUpgrade::Instance()->stallTimeout = c.stallTimeout;
    std::filesystem::remove(CachePath(c.entry));
    server_.ClearFaults();
    server_.Inject(Fault(c.fault).On(UrlPath(c.entry)).Times(1));
    const auto sentBefore = server_.bytesSent();
    const auto asked = server_.ranges(UrlPath(c.entry)).size();
    EXPECT_EQ(Download(), true);
    auto ranges = server_.ranges(UrlPath(c.entry));
    ASSERT_EQ(ranges.size(), asked + 2);
    EXPECT_EQ(ranges[asked], "");
    EXPECT_EQ(ranges[asked + 1], "bytes=" + std::to_string(c.cutAt) + "-");
    const auto index = static_cast<int64_t>(std::filesystem::file_size(ServerPath("files.txt")));
    const auto body = static_cast<int64_t>(std::filesystem::file_size(dir_.path() / ("site" + UrlPath(c.entry))));
    EXPECT_EQ(server_.bytesSent() - sentBefore, index + body);
    ExpectWholeAndNoPartLeft();
  }
}

// What a process killed mid-body would find: every byte received so far is
// in the part already, for a small body as for a large one, while the
// transfer still waits for the rest.
TEST_F(UpdateResume, EveryByteReceivedIsInThePartWhileTheRestIsAwaited) {
  ASSERT_EQ(Download(), true);  // then each case takes one entry's file away
  for (const auto* entry : {&bundle_, &small_}) {
    SCOPED_TRACE(entry->name);
    constexpr int64_t kSent = 20000 + 123;  // not a multiple of any buffer
    const auto part = CachePath(upgrade::LayoutOf(*entry, "", "").downloaded + ".~" + entry->hash + ".part");
    std::filesystem::remove(CachePath(entry->name));
    server_.ClearFaults();
    server_.Inject(Fault::StallAfter(kSent).On(UrlPath(entry->name)).Times(1));
    MgrUpgrade::Instance()->stallTimeout = 600.0f;  // the transfer stays open throughout
    const auto asked = server_.ranges(UrlPath(entry->name)).size();
    MgrUpgrade::Instance()->DownloadFileList(nullptr);
    EXPECT_TRUE(StepUntil([&] {
      return FileKit::GetFileSize(part) == kSent && server_.ranges(UrlPath(entry->name)).size() == asked + 1;
    })) << FileKit::GetFileSize(part);
    engine::Engine::NotifyQuit();
    server_.ClearFaults();
    EXPECT_EQ(Download(), true);
    ExpectWholeAndNoPartLeft();
  }
}

// A run stopped mid-body (the application quit) leaves its part, also for
// a small body that arrives slowly; the next run asks for what is missing.
TEST_F(UpdateResume, TheNextRunResumesThePartOfAStoppedOne) {
  ASSERT_EQ(Download(), true);  // then each case takes one entry's file away
  for (const char* name : {"r.ab", "s.txt"}) {
    SCOPED_TRACE(name);
    const auto& entry = std::string(name) == "r.ab" ? bundle_ : small_;
    const auto part = CachePath(upgrade::LayoutOf(entry, "", "").downloaded + ".~" + entry.hash + ".part");
    const auto body = static_cast<int64_t>(std::filesystem::file_size(dir_.path() / ("site" + UrlPath(name))));
    std::filesystem::remove(CachePath(name));
    server_.ClearFaults();
    server_.Inject(Fault::Throttle(32 * 1024).On(UrlPath(name)));
    MgrUpgrade::Instance()->DownloadFileList(nullptr);
    ASSERT_TRUE(StepUntil([&] { return FileKit::GetFileSize(part) > 0; }));
    engine::Engine::NotifyQuit();
    const auto kept = FileKit::GetFileSize(part);
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, body);

    server_.ClearFaults();
    const auto asked = server_.ranges(UrlPath(name)).size();
    EXPECT_EQ(Download(), true);
    auto ranges = server_.ranges(UrlPath(name));
    ASSERT_EQ(ranges.size(), asked + 1);
    EXPECT_EQ(ranges[asked], "bytes=" + std::to_string(kept) + "-");
    ExpectWholeAndNoPartLeft();
  }
}

// A file that is in the cache already, but not yet in its index (a run cut
// short between the two), costs no transfer.
TEST_F(UpdateResume, ACacheFileWithTheEntrysContentIsRecordedWithoutATransfer) {
  WriteFile(CachePath("r.ab"), Noise(400 * 1024, 1));
  WriteFile(CachePath("s.txt"), Noise(50 * 1024, 2));
  EXPECT_EQ(Download(), true);
  EXPECT_EQ(server_.requestCount(UrlPath("r.ab")) + server_.requestCount(UrlPath("s.txt")), 0);
  ExpectWholeAndNoPartLeft();
}

// Parts of content no longer listed, and temporaries of a writer that died,
// are removed when a run starts; the part of a listed entry is kept and used.
TEST_F(UpdateResume, LeftoversOfEarlierRunsAreRemovedAndTheCurrentPartIsKept) {
  const auto packed = ReadFile(ServerPath("r.ab.zip"));
  WriteFile(PartPath(), packed.substr(0, 1000));
  const std::string stale[] = {CachePath("r.ab.zip.~00000000000000000000000000000000.part"), CachePath("gone.ab.zip.~3.part"),
                               CachePath("files.txt.~4242-7.tmp"), CachePath("sub/x.ab.~1-2.tmp")};
  for (const auto& file : stale) WriteFile(file, "left behind");
  WriteFile(CachePath("notes.txt"), "not ours to remove");
  EXPECT_EQ(Download(), true);
  for (const auto& file : stale) EXPECT_FALSE(std::filesystem::exists(file)) << file;
  EXPECT_TRUE(std::filesystem::exists(CachePath("notes.txt")));
  EXPECT_EQ(server_.ranges(UrlPath("r.ab")), (std::vector<std::string>{"bytes=1000-"}));
  ExpectWholeAndNoPartLeft();
}

}  // namespace
}  // namespace brio::test
