// Asynchronous loads: handles, lanes, queue selection, merged requests,
// shared pending opens and their counts, and the synchronous takeover.
#include <gtest/gtest.h>

#include <algorithm>

#include "asset_fixture.h"
#include <brio/testing/log_capture.h>
#include "support/thread_pool_gate.h"

namespace brio::test {
namespace {

using engine::AssetKind;

class AsyncLoadThreadTest : public AssetTest {
 protected:
  AsyncLoadThreadTest() {
    for (const char* directory : {"Assets/A", "Assets/B", "Assets/C", "Assets/D", "Assets/Shared"}) {
      Add(std::string(directory) + "/one.txt", directory);
      Add(std::string(directory) + "/two.txt", directory);
    }
    Add("Assets/Scenes/Main.scene", "object \"Root\" {}\n");
  }

  // Queues a request whose callback appends to `calls`.
  int64_t Request(const std::string& path, int32_t proi = LoaderPriority::Normal, std::any userData = {},
                  AssetKind type = AssetKind::Any) {
    return Assets().LoadAssetAsync(
        path, [this](const AssetLoadResult& result) { calls.push_back(result); }, type, std::move(userData), proi);
  }

  // Bundle A loaded and ready, and a request queued for another of its assets.
  AssetBundleWrapper* LoadAAndRequestItsSecondAsset() {
    Build();
    Assets().LoadAsset("Assets/A/one.txt");
    Request("Assets/A/two.txt");
    return Record("Assets/A");
  }

  std::vector<AssetLoadResult> calls;
};

// A and B both depend on Shared; the manifest is loaded.
class SharedDependencyThreadTest : public AsyncLoadThreadTest {
 protected:
  void SetUp() override {
    Depend("Assets/A", "Assets/Shared");
    Depend("Assets/B", "Assets/Shared");
    Build();
    ASSERT_TRUE(LoadManifestNow());
  }
};

TEST_F(AsyncLoadThreadTest, HandlesCountFromZeroAcrossQueuesAndAnEmptyPathUsesNone) {
  Build();
  LogCapture log;
  EXPECT_EQ(Request("Assets/A/one.txt", LoaderPriority::High), 0);
  EXPECT_EQ(Assets().LoadAssetAsync(""), -1);
  EXPECT_TRUE(log.Contains("LoadAssetAsync invalid path"));
  EXPECT_EQ(Request("Assets/B/one.txt", LoaderPriority::Low), 1);
  EXPECT_EQ(Assets().LoadAssetAsync("Assets/C/one.txt"), 2);
  StepUntil([&] { return calls.size() == 2 && Assets().loaderQueue(LoaderPriority::Normal).loaderCount() == 0; });
  EXPECT_EQ(calls[0].handle, 0);
  EXPECT_EQ(calls[1].handle, 1);
}

TEST_F(AsyncLoadThreadTest, RequestsOfOneFrameGoToTheNormalLanesInTurn) {
  Build();
  const char* paths[] = {"Assets/A/one.txt", "Assets/B/one.txt", "Assets/C/one.txt",
                         "Assets/D/one.txt", "Assets/Shared/one.txt", "Assets/A/two.txt"};
  for (const char* path : paths) Request(path);
  const auto& normal = Assets().loaderQueue(LoaderPriority::Normal);
  EXPECT_EQ(normal.sheetCount(), 5);
  EXPECT_EQ(Assets().loaderQueue(LoaderPriority::High).sheetCount(), 1);
  EXPECT_EQ(Assets().loaderQueue(LoaderPriority::Low).sheetCount(), 1);
  EXPECT_EQ(normal.LaneCount(0), 2);  // the sixth went to the first lane again
  for (int lane = 1; lane < 5; ++lane) EXPECT_EQ(normal.LaneCount(lane), 1);
  EXPECT_EQ(normal.loaderCount(), 6);
  StepUntil([&] { return calls.size() == 6; });
  auto position = [&](const std::string& path) {
    return std::find_if(calls.begin(), calls.end(), [&](const AssetLoadResult& call) { return call.path == path; });
  };
  EXPECT_LT(position("Assets/A/one.txt"), position("Assets/A/two.txt"));  // a lane works on one request at a time
}

TEST_F(AsyncLoadThreadTest, MergedRequestsLoadOnceAndCallBackInRequestOrderWithTheirOwnHandleAndData) {
  Build();
  int64_t first = Request("Assets/A/one.txt", LoaderPriority::Normal, std::string("first"));
  int64_t second = Request("Assets/A/one.txt", LoaderPriority::Normal, std::string("second"));
  int64_t third = Request("Assets/A/one.txt", LoaderPriority::Normal, std::string("third"), AssetKind::Bytes);
  EXPECT_EQ(Assets().loaderQueue(LoaderPriority::Normal).loaderCount(), 1);
  StepUntil([&] { return calls.size() == 3; });
  const int64_t handles[] = {first, second, third};
  const char* data[] = {"first", "second", "third"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[i].handle, handles[i]);
    EXPECT_EQ(std::any_cast<std::string>(calls[i].userData), data[i]);
    EXPECT_TRUE(calls[i].success);
    EXPECT_EQ(calls[i].asset, calls[0].asset);  // the kind asked by a merged request is not compared
  }
  ASSERT_NE(calls[0].asset, nullptr);
  EXPECT_EQ(calls[0].bundle, Record("Assets/A"));
}

TEST_F(AsyncLoadThreadTest, AFailingCallbackDoesNotStopTheMergedOnes) {
  Build();
  LogCapture log;
  Assets().LoadAssetAsync("Assets/A/one.txt", [](const AssetLoadResult&) { throw Error("callback failed"); });
  Request("Assets/A/one.txt");
  StepUntil([&] { return calls.size() == 1; });
  EXPECT_TRUE(log.Contains("callback failed"));
  // The lane goes on with the next request.
  Request("Assets/B/one.txt");
  StepUntil([&] { return calls.size() == 2; });
}

TEST_F(AsyncLoadThreadTest, OnlyTheHighestQueueWithWorkStartsRequests) {
  Build();
  ThreadPoolGate gate;  // keeps the High request's open pending
  Request("Assets/A/one.txt", LoaderPriority::High);
  Request("Assets/B/one.txt", LoaderPriority::Normal);
  Step();
  EXPECT_TRUE(Assets().loaderQueue(LoaderPriority::High).running);
  EXPECT_FALSE(Assets().loaderQueue(LoaderPriority::Normal).running);
  EXPECT_NE(Assets().FindRequest(BundleOf("Assets/A")), nullptr);
  StepFrames(3);
  EXPECT_EQ(Assets().FindRequest(BundleOf("Assets/B")), nullptr);  // not started
  gate.Open();
  StepUntil([&] { return !calls.empty(); });
  EXPECT_EQ(calls[0].path, "Assets/A/one.txt");
  EXPECT_EQ(Assets().FindRequest(BundleOf("Assets/B")), nullptr);
  EXPECT_EQ(Record("Assets/B"), nullptr);
  StepUntil([&] { return calls.size() == 2; });
  EXPECT_TRUE(calls[1].success);
}

TEST_F(AsyncLoadThreadTest, ARequestWhoseBundleIsReadyStartsItsReadInTheFrameItIsPickedUp) {
  AssetBundleWrapper* a = LoadAAndRequestItsSecondAsset();
  ThreadPoolGate gate;  // the read stays pending
  Step();
  EXPECT_EQ(a->reference(), 1);  // the lane holds it while the read runs
  gate.Open();
  StepUntil([&] { return !calls.empty(); });
  EXPECT_EQ(a->reference(), 0);
  EXPECT_TRUE(a->IsLoaded("Assets/A/two.txt"));
}

// The service is disabled while a lane waits: its frame task stops there,
// and every hold that the load had taken goes with it; enabled again, the
// lane starts the request over and the counts end as if nothing had happened.
TEST_F(AsyncLoadThreadTest, ALaneStoppedWhileItsReadWaitsGivesItsHoldBack) {
  AssetBundleWrapper* a = LoadAAndRequestItsSecondAsset();
  {
    ThreadPoolGate gate;  // the read stays pending
    Step();
    ASSERT_EQ(a->reference(), 1);
    Assets().set_enabled(false);
    EXPECT_EQ(a->reference(), 0);
  }
  Assets().set_enabled(true);
  StepUntil([&] { return !calls.empty(); });
  EXPECT_TRUE(calls[0].success);
  EXPECT_EQ(a->reference(), 0);
}

TEST_F(SharedDependencyThreadTest, LoadsStoppedWhileTheirOpensArePendingGiveTheirCountsBack) {
  Assets().LoadAsset("Assets/Shared/one.txt");  // registered: the load takes a count on it
  Request("Assets/A/one.txt");
  Request("Assets/B/one.txt");
  {
    ThreadPoolGate gate;
    Step();
    ASSERT_NE(Assets().FindRequest(BundleOf("Assets/A")), nullptr);
    ASSERT_NE(Assets().FindRequest(BundleOf("Assets/B")), nullptr);
    EXPECT_EQ(Record("Assets/Shared")->reference(), 2);  // one per waiting load
    Assets().set_enabled(false);
    EXPECT_EQ(Record("Assets/Shared")->reference(), 0);
  }
  Assets().set_enabled(true);
  StepUntil([&] { return calls.size() == 2; });
  EXPECT_TRUE(calls[0].success && calls[1].success);
  EXPECT_EQ(Record("Assets/Shared")->reference(), 2);  // one per ready bundle depending on it
  EXPECT_EQ(Record("Assets/A")->reference(), 0);
  EXPECT_EQ(Record("Assets/B")->reference(), 0);
}

TEST_F(SharedDependencyThreadTest, TwoLoadsSharingAMissingDependencyOpenItOnceAndBalanceItsCount) {
  ThreadPoolGate gate;
  Request("Assets/A/one.txt");
  Request("Assets/B/one.txt");
  Step();
  const LoadBundleOperation* open = Assets().FindRequest(BundleOf("Assets/Shared"));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->reference(), 1);  // one joiner besides its creator
  gate.Open();
  StepUntil([&] { return calls.size() == 2; });
  EXPECT_TRUE(calls[0].success && calls[1].success);
  EXPECT_EQ(Record("Assets/Shared")->reference(), 2);  // one per ready bundle depending on it
  EXPECT_EQ(Record("Assets/A")->reference(), 0);
  EXPECT_EQ(Record("Assets/B")->reference(), 0);
}

TEST_F(SharedDependencyThreadTest, ASynchronousLoadTakesOverAPendingOpenAndTheCountsBalance) {
  ThreadPoolGate gate;
  Request("Assets/A/one.txt");
  Request("Assets/B/one.txt");
  Request("Assets/C/one.txt");
  Request("Assets/C/two.txt");
  Step();
  ASSERT_NE(Assets().FindRequest(BundleOf("Assets/Shared")), nullptr);
  ASSERT_NE(Assets().FindRequest(BundleOf("Assets/C")), nullptr);

  // Finishes both opens at once: Shared (two waiting loads) and C (two).
  ASSERT_NE(Assets().LoadAsset("Assets/A/two.txt"), nullptr);
  ASSERT_NE(Assets().LoadAsset("Assets/C/two.txt"), nullptr);
  EXPECT_EQ(Assets().FindRequest(BundleOf("Assets/Shared")), nullptr);
  EXPECT_EQ(Record("Assets/Shared")->reference(), 2 + 1);  // credit for the waiters, plus A's hold
  EXPECT_EQ(Record("Assets/C")->reference(), 2);

  gate.Open();
  StepUntil([&] { return calls.size() == 4; });
  for (const AssetLoadResult& call : calls) EXPECT_TRUE(call.success) << call.path;
  EXPECT_EQ(Record("Assets/Shared")->reference(), 2);  // as without the takeover
  EXPECT_EQ(Record("Assets/A")->reference(), 0);
  EXPECT_EQ(Record("Assets/B")->reference(), 0);
  EXPECT_EQ(Record("Assets/C")->reference(), 0);
}

TEST_F(AsyncLoadThreadTest, FailuresCallBackWithWhatWasFound) {
  Build();
  RemoveBundleFile("Assets/B");
  // A is idle once called back; on a slow machine the other loads could take
  // longer than `expire`, and the idle poll would unload it before the checks.
  Assets().expire = 1e6f;
  LogCapture log;
  Request("Assets/A/missing.txt");
  Request("Assets/B/one.txt");
  Request("Assets/Scenes/Main.scene");
  StepUntil([&] { return calls.size() == 3; });
  auto callOf = [&](const std::string& path) {
    for (const AssetLoadResult& call : calls) {
      if (call.path == path) return call;
    }
    ADD_FAILURE() << "no callback for " << path;
    return AssetLoadResult();
  };
  // Asset missing from a ready bundle: success, the bundle, no asset.
  AssetLoadResult missingAsset = callOf("Assets/A/missing.txt");
  EXPECT_TRUE(missingAsset.success);
  EXPECT_EQ(missingAsset.bundle, Record("Assets/A"));
  EXPECT_EQ(missingAsset.asset, nullptr);
  // Bundle that cannot be opened.
  AssetLoadResult missingBundle = callOf("Assets/B/one.txt");
  EXPECT_FALSE(missingBundle.success);
  EXPECT_EQ(missingBundle.bundle, nullptr);
  EXPECT_TRUE(log.Contains("Asset not found: Assets/B/one.txt"));
  // A scene bundle: no asset is read.
  AssetLoadResult scene = callOf("Assets/Scenes/Main.scene");
  EXPECT_TRUE(scene.success);
  EXPECT_EQ(scene.asset, nullptr);
}

TEST_F(AsyncLoadThreadTest, LowPriorityLoadsStartOneDependencyOpenPerFrame) {
  Depend("Assets/A", "Assets/B");
  Depend("Assets/A", "Assets/C");
  Build();
  ASSERT_TRUE(LoadManifestNow());
  ThreadPoolGate gate;
  Request("Assets/A/one.txt", LoaderPriority::Low);
  auto pendingOpens = [&] {
    return (Assets().FindRequest(BundleOf("Assets/B")) != nullptr) + (Assets().FindRequest(BundleOf("Assets/C")) != nullptr);
  };
  Step();
  EXPECT_EQ(pendingOpens(), 1);
  Step();
  EXPECT_EQ(pendingOpens(), 2);
  gate.Open();
  StepUntil([&] { return !calls.empty(); });
  EXPECT_TRUE(calls[0].success);
}

}  // namespace
}  // namespace brio::test
