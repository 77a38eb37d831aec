// A damaged cache heals: the next update fetches every listed file whose
// length or kind gives it away, and VerifyCache finds the rest by MD5.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <brio/core/file_kit.h>
#include <brio/engine/application.h>
#include <brio/testing/log_capture.h>
#include "upgrade_fixture.h"

namespace brio::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kServerVersion = R"({"major":1,"minor":2,"patch":0,"build":11,"revision":7,"time":"t"})";

// A full update in SetUp gives the tests a cache equal to the server, with one request already
// counted for each entry. The tests then damage files in it.
class CacheHealing : public UpgradeFixture {
 protected:
  void SetUp() override {
    UpgradeFixture::SetUp();
    ServeVersion(kServerVersion);
    engine::Application::set_processorCountOverride(2);
    entries_ = {Publish("a.ab", Noise(30000, 1)), Publish("b.ab", Noise(20000, 2)), Publish("data.txt", "some data")};
    ServeIndex(entries_);
    // A fatal failure here keeps the test body from running, so no test damages a cache that was
    // never filled.
    ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
    ASSERT_EQ(Download(), true);
  }

  // Hashes the files themselves as well as reading the index, because the index alone would still
  // look right over a damaged file. Order is ignored, as two batches may finish either way.
  void ExpectCacheEqualsServer() {
    for (const auto& entry : entries_) EXPECT_EQ(FileKit::ComputeHash(CachePath(entry.name), "x2"), entry.hash) << entry.name;
    EXPECT_EQ(ByName(CacheIndex()), ByName(entries_));
  }

  Entries entries_;
};

void Truncate(const std::string& file, uintmax_t size) { fs::resize_file(file, size); }

// The cases run one after another on the same cache, so each relies on the one before having
// healed it, and requests are counted relative to the start of the case.
TEST_F(CacheHealing, AListedFileThatIsMissingOrOfAnotherLengthIsFetchedAgain) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
  };
  const Case cases[] = {
      {"truncated", [](const std::string& file) { Truncate(file, 1000); }},
      {"emptied", [](const std::string& file) { Truncate(file, 0); }},
      {"deleted", [](const std::string& file) { fs::remove(file); }},
      {"replaced by a folder",
       [](const std::string& file) {
         fs::remove(file);
         // The folder is not empty, so removing it as if it were a single file or an empty folder
         // would fail.
         fs::create_directories(file + "/inside");
       }},
      {"replaced by a link to a copy", [](const std::string& file) {
         // The link leads to the same bytes, so length and hash both match; only the kind of the
         // entry gives it away.
         fs::copy_file(file, file + ".copy");
         fs::remove(file);
         fs::create_symlink(file + ".copy", file);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = server_.requestCount(UrlPath("a.ab"));
    const auto others = server_.requestCount(UrlPath("b.ab")) + server_.requestCount(UrlPath("data.txt"));
    c.damage(CachePath("a.ab"));
    // The version is the one the last run recorded, and the check still answers AssetsUpdate,
    // which is what lets the download look at the files again.
    ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
    EXPECT_EQ(Download(), true);
    EXPECT_EQ(server_.requestCount(UrlPath("a.ab")), before + 1);
    EXPECT_EQ(server_.requestCount(UrlPath("b.ab")) + server_.requestCount(UrlPath("data.txt")), others);
    // symlink_status does not follow links. A plain is_regular_file on the path would accept the
    // link of the last case as healed.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(CachePath("a.ab"))));
    ExpectCacheEqualsServer();
  }
}

// A flipped byte keeps the length: only the MD5 shows it.
TEST_F(CacheHealing, VerifyCacheFindsADamagedFileByItsHashAndRepairsIt) {
  {
    // Opening for both reading and writing keeps the content, so one byte changes and the length
    // stays 20000. The block closes the file, which writes the byte out before the check starts.
    std::fstream file(CachePath("b.ab"), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(777);
    file.put('\x5a');
  }
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  EXPECT_EQ(Download(), true);
  EXPECT_EQ(server_.requestCount(UrlPath("b.ab")), 1);  // the length looked right

  LogCapture log;
  std::optional<MgrUpgrade::CacheCheck> check;
  MgrUpgrade::Instance()->VerifyCache([&check](MgrUpgrade::CacheCheck got) { check = std::move(got); });
  ASSERT_TRUE(StepUntil([&] { return check.has_value(); }));
  // The count covers the listed files, damaged or not, so it is 3 in both passes.
  EXPECT_EQ(check->checked, 3);
  EXPECT_EQ(check->damaged, (std::vector<std::string>{"b.ab"}));
  EXPECT_TRUE(check->repaired);
  // One fetch from SetUp and one for the repair, which is complete by the time the callback comes.
  EXPECT_EQ(server_.requestCount(UrlPath("b.ab")), 2);
  EXPECT_TRUE(log.Contains("The cache holds 1 damaged files"));
  ExpectCacheEqualsServer();

  // Without the reset the wait below would end at once on the first pass's result.
  check.reset();
  MgrUpgrade::Instance()->VerifyCache([&check](MgrUpgrade::CacheCheck got) { check = std::move(got); });
  ASSERT_TRUE(StepUntil([&] { return check.has_value(); }));
  EXPECT_EQ(check->checked, 3);
  EXPECT_TRUE(check->damaged.empty());
  // True with nothing damaged as well, so it does not tell whether anything was fetched; the
  // unchanged request count does.
  EXPECT_TRUE(check->repaired);
  EXPECT_EQ(server_.requestCount(UrlPath("b.ab")), 2);
}

}  // namespace
}  // namespace brio::test
