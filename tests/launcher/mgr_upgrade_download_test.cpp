/*
 * Runs the updater against a test server and compares what it leaves in the cache, in the log and
 * in its counters with what was served. A test publishes entries and an index, lets the check fill
 * the cache from the package, arms faults and only then starts the download, so the faults hit the
 * download and not the check. Where only the outcome matters, Download() runs to the end; where
 * the way there matters, DownloadFileList gets a callback and the test steps the frames itself.
 * Request counts show which entries were fetched, and how often.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <brio/engine/application.h>
#include <brio/engine/frame_loop.h>
#include <brio/engine/http/web_request.h>
#include "support/eventually.h"
#include <brio/testing/log_capture.h>
#include "upgrade_fixture.h"

namespace brio::test {
namespace {

using tools::Fault;

// Compared as raw text with the cache's version.txt after a run, so spacing and key order count as
// much as the values.
constexpr const char* kServerVersion = R"({"major":1,"minor":2,"patch":0,"build":11,"revision":7,"time":"t"})";

class DownloadFileList : public UpgradeFixture {
 protected:
  // The version has to be served before the check reads it, so this precedes everything a test
  // does itself.
  void SetUp() override {
    UpgradeFixture::SetUp();
    ServeVersion(kServerVersion);
  }
  // The check first, as the boot sequence runs it: it fills the cache from
  // the package and reads the server's version.
  void Checked() { ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate); }
};

// One entry is unchanged, one is listed with other data and one is missing from the package's
// index, so exactly two of the three are fetched.
TEST_F(DownloadFileList, FetchesChangedEntriesUnpacksBundlesAndRecordsTheVersionLast) {
  engine::Application::set_processorCountOverride(8);
  auto same = Publish("0aa.ab", "kept as it is");
  auto changed = Publish("1bb.ab", std::string(5000, 'b'));
  auto fresh = Publish("ABManifest.abmanifest", "manifest-2");
  WriteFile(CachePath("0aa.ab"), "kept as it is");
  // The first line matches the served entry in name, hash and size (13 bytes for "kept as it is"),
  // so that file is left alone; 1bb.ab is listed with size 1 against 5000 served, and the manifest
  // is not listed at all.
  Package("files.txt", same.name + "|" + same.hash + "|13\r\n1bb.ab|00000000000000000000000000000000|1\r\n");
  ServeIndex({same, changed, fresh});
  Checked();

  LogCapture log;
  EXPECT_EQ(Download(), true);
  // With 8 batches and 2 changed entries, six batches are empty and each entry is fetched once.
  EXPECT_EQ(server_.requestCount(UrlPath(same.name)), 0);
  EXPECT_EQ(server_.requestCount(UrlPath(changed.name)), 1);
  EXPECT_EQ(server_.requestCount(UrlPath(fresh.name)), 1);
  EXPECT_EQ(ReadFile(CachePath("1bb.ab")), std::string(5000, 'b'));
  // A bundle travels as 1bb.ab.zip and is stored unpacked as 1bb.ab; the packed form must not stay
  // beside it.
  EXPECT_FALSE(std::filesystem::exists(CachePath("1bb.ab.zip")));
  EXPECT_EQ(ReadFile(CachePath("ABManifest.abmanifest")), "manifest-2");
  EXPECT_TRUE(log.Contains("Download url: " + server_.url() + "/StreamingAssets/AB/1bb.ab.zip"));
  EXPECT_TRUE(log.Contains("Download url: " + server_.url() + "/StreamingAssets/AB/ABManifest.abmanifest"));

  EXPECT_EQ(CacheIndex(), (Entries{same, changed, fresh}));
  EXPECT_EQ(ReadFile(CachePath("version.txt")), kServerVersion);
  auto* service = MgrUpgrade::Instance();
  EXPECT_EQ(service->localVersion(), service->remoteVersion());
  // Only changed entries count towards the total, by their unpacked size: 5000 + 10 = 5010 bytes,
  // without the 13 of the kept file.
  EXPECT_EQ(service->total(), changed.size + fresh.size);
  EXPECT_EQ(service->download(), service->total());
  EXPECT_EQ(service->count(), 2);
  EXPECT_EQ(service->progress(), 1.0f);
  // Nothing but the final files is left behind.
  for (const auto& file : std::filesystem::directory_iterator(dir_ / "data/AB")) {
    EXPECT_EQ(file.path().string().find(".part"), std::string::npos) << file.path();
  }
}

// Every fault of the server is logged and the entry fetched again at once,
// until it arrives whole; the other entries go on meanwhile.
TEST_F(DownloadFileList, FailingFilesAreRetriedUntilTheyArriveWhole) {
  engine::Application::set_processorCountOverride(2);
  auto bundle = Publish("2cc.ab", std::string(3000, 'c'));
  auto data = Publish("data.json", R"({"level":1})");
  auto manifest = Publish("ABManifest.abmanifest", "manifest-3");
  ServeIndex({bundle, data, manifest});
  Checked();
  // These three faults share one path and strike once each, so the bundle fails three times in
  // three ways before the fourth answer arrives whole.
  server_.Inject(Fault::ResetAfter(10).On("2cc.ab.zip").Times(1));
  server_.Inject(Fault::Status(500).On("2cc.ab.zip").Times(1));
  server_.Inject(Fault::ShortBody(5).On("2cc.ab.zip").Times(1));
  server_.Inject(Fault::WrongBody(3).On("data.json").Times(2));
  server_.Inject(Fault::OverstatedLength(4).On("ABManifest").Times(1));

  LogCapture log;
  EXPECT_EQ(Download(), true);
  EXPECT_EQ(ReadFile(CachePath("2cc.ab")), std::string(3000, 'c'));
  EXPECT_EQ(ReadFile(CachePath("data.json")), R"({"level":1})");
  EXPECT_EQ(ReadFile(CachePath("ABManifest.abmanifest")), "manifest-3");
  // One request per fault plus the good one: 3 + 1 for the bundle, 2 + 1 for data.json, 1 + 1 for
  // the manifest.
  EXPECT_EQ(server_.requestCount(UrlPath(bundle.name)), 4);
  EXPECT_EQ(server_.requestCount(UrlPath(data.name)), 3);
  EXPECT_EQ(server_.requestCount(UrlPath(manifest.name)), 2);
  auto bundleUrl = server_.url() + "/StreamingAssets/AB/2cc.ab.zip";
  // The reset and the status 500 fail as transfers. The short body passes as a transfer and is
  // caught only when it is unpacked, hence 2 here and 1 under "Uncompress failed".
  EXPECT_EQ(log.CountContaining("Could not download url " + bundleUrl), 2u);
  EXPECT_TRUE(log.Contains("Could not download url " + bundleUrl + " HTTP/1.1 500 Internal Server Error"));
  EXPECT_EQ(log.CountContaining("Uncompress failed 2cc.ab"), 1u);
  // data.json is not packed, so a wrong body gets as far as the hash comparison. The overstated
  // length below fails earlier, as a transfer.
  EXPECT_EQ(log.CountContaining("Check hash failed data.json"), 2u);
  EXPECT_EQ(log.CountContaining("Could not download url " + server_.url() + "/StreamingAssets/AB/ABManifest.abmanifest"), 1u);
  // Two batches finish in either order; each entry is listed once.
  EXPECT_EQ(ByName(CacheIndex()), ByName({bundle, data, manifest}));
}

// Bytes of an answer that fails its hash must not show in download(), or the progress would run
// ahead or jump back with every retry.
TEST_F(DownloadFileList, DownloadCounterStandsStillWhileAFileIsRefetched) {
  engine::Application::set_processorCountOverride(1);
  auto data = Publish("data.json", std::string(100, 'd'));
  ServeIndex({data});
  Checked();
  server_.Inject(Fault::WrongBody(0).On("data.json").Times(3));
  std::optional<bool> result;
  std::vector<int64_t> seen;
  auto* service = MgrUpgrade::Instance();
  service->DownloadFileList([&result](bool got) { result = got; });
  ASSERT_TRUE(Eventually([&] {
    Step();
    // Sampled once per frame, after the step, so a count that rose for a single frame would be
    // seen.
    seen.push_back(service->download());
    return result.has_value();
  }));
  EXPECT_EQ(server_.requestCount(UrlPath(data.name)), 4);
  EXPECT_EQ(seen.back(), 100);
  // The last sample belongs to the frame that reported the result and holds the full 100 bytes.
  // With it removed, the samples left must all be 0, so the counter may move only in the frame
  // that also ends the run.
  seen.pop_back();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), static_cast<long>(seen.size()));
}

// With nothing but empty entries changed there are 0 bytes to fetch: the run succeeds without a
// request for the entry and leaves the index as it was, yet still records the new version.
TEST_F(DownloadFileList, ChangedEntriesOfSizeZeroDownloadNothingButRecordTheVersion) {
  auto empty = Publish("empty.txt", "");
  ServeIndex({empty});
  Checked();
  // Read after the check, because the check itself fills the cache.
  auto indexBefore = ReadFile(CachePath("files.txt"));
  EXPECT_EQ(Download(), true);
  EXPECT_EQ(server_.requestCount(UrlPath(empty.name)), 0);
  EXPECT_EQ(ReadFile(CachePath("files.txt")), indexBefore);
  EXPECT_EQ(ReadFile(CachePath("version.txt")), kServerVersion);
}

// An entry of size 0 beside others must still be in the cache before the
// run reports success.
TEST_F(DownloadFileList, RunEndsOnlyWhenEveryEntryIsInTheCache) {
  engine::Application::set_processorCountOverride(2);
  auto big = Publish("big.txt", std::string(100, 'x'));
  auto empty = Publish("empty.txt", "");
  ServeIndex({big, empty});
  Checked();
  // The empty file fails five times while big.txt can arrive at once. A run judged by bytes alone
  // would end at 100 of 100 with empty.txt still missing.
  server_.Inject(Fault::Status(503).On("empty.txt").Times(5));
  EXPECT_EQ(Download(), true);
  EXPECT_TRUE(std::filesystem::is_regular_file(CachePath("empty.txt")));
  EXPECT_EQ(ByName(CacheIndex()), ByName({big, empty}));
}

// No index is served here, so the request for it gets a 404. The version file must stay the
// package's, since recording the server's would claim an update that did not happen.
TEST_F(DownloadFileList, UnreadableServerIndexReportsFalse) {
  Checked();
  LogCapture log;
  EXPECT_EQ(Download(), false);
  EXPECT_TRUE(log.Contains("Could not download url " + server_.url() + "/StreamingAssets/AB/files.txt HTTP/1.1 404 Not Found"));
  EXPECT_EQ(ReadFile(CachePath("version.txt")), ReadFile(dir_ / "pkg/AB/version.txt"));
}

TEST_F(DownloadFileList, IndexOnDiskFollowsEveryTwentyFinishedEntries) {
  // A single batch finishes the entries in index order, which lets the comparisons below expect an
  // exact prefix of the list.
  engine::Application::set_processorCountOverride(1);
  Entries entries;
  for (int i = 0; i < 45; ++i) entries.push_back(Publish("f" + std::to_string(100 + i) + ".txt", "content " + std::to_string(i)));
  ServeIndex(entries);
  Checked();
  // Each answer takes a while, so that a frame (which takes next to no
  // time here) sees at most one entry finish.
  server_.Inject(Fault::Delay(std::chrono::milliseconds(4)).On("/AB/f"));
  std::optional<bool> result;
  auto* service = MgrUpgrade::Instance();
  service->DownloadFileList([&result](bool got) { result = got; });
  // 45 entries give two writes on the way, at 20 and 40; the last five reach the disk with the
  // write at the end.
  for (int mark : {20, 40}) {
    ASSERT_TRUE(Eventually([&] {
      Step();
      return service->count() >= mark;
    }));
    // The loop stops at the first count of at least the mark. Had one frame finished two entries,
    // the count could be 21 and the index on disk would no longer have to match it.
    ASSERT_EQ(service->count(), mark);
    EXPECT_EQ(CacheIndex(), Entries(entries.begin(), entries.begin() + mark));
  }
  ASSERT_TRUE(Eventually([&] {
    Step();
    return result.has_value();
  }));
  EXPECT_EQ(CacheIndex(), entries);
}

// The names try three ways out of the cache folder: a parent step, an absolute path and a
// backslash. They are refused one by one, and the run still succeeds with the remaining entry.
TEST_F(DownloadFileList, UnsafeNamesAreNeverFetchedNorWritten) {
  auto fine = Publish("fine.txt", "fine");
  // The file really exists where "../evil.txt" leads on the server, so a request for it would be
  // answered and could end up in the cache's parent folder.
  WriteFile(dir_ / "site/StreamingAssets/evil.txt", "evil");
  ServeIndex({fine}, "../evil.txt|" + fine.hash + "|4\r\n/tmp/abs.txt|" + fine.hash + "|4\r\nsub\\x.txt|" + fine.hash + "|4\r\n");
  Checked();
  LogCapture log;
  EXPECT_EQ(Download(), true);
  EXPECT_EQ(ReadFile(CachePath("fine.txt")), "fine");
  EXPECT_EQ(server_.requestCount("/StreamingAssets/evil.txt"), 0);
  EXPECT_EQ(server_.requestCount(), 3);  // the server's version, its index and fine.txt
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data/evil.txt"));
  EXPECT_TRUE(log.Contains("Refuse unsafe file name ../evil.txt"));
  EXPECT_TRUE(log.Contains("Refuse unsafe file name /tmp/abs.txt"));
  EXPECT_TRUE(log.Contains("Refuse unsafe file name sub\\x.txt"));
  EXPECT_EQ(CacheIndex(), (Entries{fine}));
}

// A reader that has a bundle open keeps reading its old bytes while the
// update replaces it.
TEST_F(DownloadFileList, AnOpenBundleKeepsItsOldBytes) {
  // Old and new content have the same length and differ only in their letter, so the bytes read
  // tell which file the stream sees.
  auto bundle = Publish("3dd.ab", std::string(4000, 'n'));
  ServeIndex({bundle});
  WriteFile(CachePath("3dd.ab"), std::string(4000, 'o'));
  Checked();
  // Opened before the download and placed halfway. The remaining 2000 bytes stay old only if the
  // new bundle takes over the name instead of being written into the open file.
  std::ifstream open(CachePath("3dd.ab"), std::ios::binary);
  open.seekg(2000);
  EXPECT_EQ(Download(), true);
  std::string rest(2000, '\0');
  open.read(rest.data(), 2000);
  EXPECT_EQ(rest, std::string(2000, 'o'));
  EXPECT_EQ(ReadFile(CachePath("3dd.ab")), std::string(4000, 'n'));
}

// The long delay keeps the request unanswered, and waiting until the server has counted it makes
// sure that quitting meets a transfer in flight.
TEST_F(DownloadFileList, QuittingStopsTheUpdate) {
  auto bundle = Publish("4ee.ab", "slow");
  ServeIndex({bundle});
  Checked();
  server_.Inject(Fault::Delay(std::chrono::minutes(5)).On("4ee.ab.zip"));
  std::optional<bool> result;
  MgrUpgrade::Instance()->DownloadFileList([&result](bool got) { result = got; });
  ASSERT_TRUE(Eventually([&] {
    Step();
    return server_.requestCount(UrlPath(bundle.name)) == 1;
  }));
  engine::Engine::NotifyQuit();
  EXPECT_EQ(engine::PendingWebRequests(), 0u);
  Step();
  // Quitting reports neither success nor failure: the callback is not called, even when another
  // frame runs.
  EXPECT_FALSE(result.has_value());
  server_.Stop();
}

}  // namespace
}  // namespace brio::test
