// Unloading: the idle poll (one record per frame, after `expire` seconds of
// real time) and UnloadUnusedBundles with its two passes.
#include <gtest/gtest.h>

#include "asset_fixture.h"
#include <brio/engine/scene_object.h>

namespace brio::test {
namespace {

using engine::AssetKind;
using engine::SceneObject;

class IdleUnloadTest : public AssetTest {
 protected:
  IdleUnloadTest() {
    Add("Assets/A/a.txt");
    Add("Assets/B/b.txt");
    Add("Assets/C/c.txt");
  }
};

TEST_F(IdleUnloadTest, TheFirstFrameAfterExpireUnloadsAnIdleRecordNotEarlier) {
  Build();
  Assets().LoadAsset("Assets/A/a.txt");
  Step(0.5f);  // found idle at 0.5
  float idleSince = Record("Assets/A")->unusedTime();
  EXPECT_EQ(idleSince, 0.5f);
  Step(0.5f);  // 1.0
  Step(0.5f);  // 1.5: exactly expire later, not more
  EXPECT_NE(Record("Assets/A"), nullptr);
  Step(0.125f);  // 1.625
  EXPECT_EQ(Record("Assets/A"), nullptr);
}

TEST_F(IdleUnloadTest, TwoExpiredRecordsGoInTwoConsecutiveFrames) {
  Build();
  Assets().LoadAsset("Assets/A/a.txt");
  Assets().LoadAsset("Assets/B/b.txt");
  Step(0.5f);
  Step(2.0f);
  EXPECT_EQ(Assets().bundles().Count(), 1);
  EXPECT_EQ(Record("Assets/A"), nullptr);  // registration order
  Step();
  EXPECT_EQ(Assets().bundles().Count(), 0);
}

TEST_F(IdleUnloadTest, AHeldRecordIsSkippedAndKeepsItsIdleClock) {
  Build();
  AssetBundleWrapper* a = Assets().LoadAsset("Assets/A/a.txt")->bundle();
  Step(0.5f);
  a->Retain();
  Step(5.0f);
  EXPECT_EQ(a->unusedTime(), 0.5f);  // the poll did not read it
  EXPECT_NE(Record("Assets/A"), nullptr);
  a->Release();
  Step();  // counted from the first time it was found idle
  EXPECT_EQ(Record("Assets/A"), nullptr);
}

TEST_F(IdleUnloadTest, ARecordWhoseOnlyOwnerIsDestroyedGoesExpireSecondsLater) {
  Build();
  AssetWrapper* a = Assets().LoadAsset("Assets/A/a.txt");
  SceneObject* user = SceneObject::Create("User");
  a->Require(user);
  Step(5.0f);
  EXPECT_NE(Record("Assets/A"), nullptr);
  engine::Destroy(user);
  Step(0.5f);  // destroyed at the end of this frame
  Step(0.5f);  // found idle now
  EXPECT_EQ(Record("Assets/A")->unusedTime(), engine::Time::realtimeSinceStartup());
  Step(1.0f);
  EXPECT_NE(Record("Assets/A"), nullptr);
  Step(0.125f);
  EXPECT_EQ(Record("Assets/A"), nullptr);
}

TEST_F(IdleUnloadTest, UnloadUnusedBundlesTakesIdleRecordsAndTheDependenciesTheyAloneHeld) {
  // A -> B -> C: the first pass takes A, the second B (held by A only);
  // C was held by A and B, so the second pass still saw a count on it.
  Depend("Assets/A", "Assets/B");
  Depend("Assets/B", "Assets/C");
  Build();
  ASSERT_TRUE(LoadManifestNow());
  Assets().LoadAsset("Assets/A/a.txt");
  EXPECT_EQ(Record("Assets/C")->reference(), 2);
  Assets().UnloadUnusedBundles();
  EXPECT_EQ(Record("Assets/A"), nullptr);
  EXPECT_EQ(Record("Assets/B"), nullptr);
  ASSERT_NE(Record("Assets/C"), nullptr);
  EXPECT_EQ(Record("Assets/C")->reference(), 0);
  Assets().UnloadUnusedBundles();
  EXPECT_EQ(Record("Assets/C"), nullptr);
}

TEST_F(IdleUnloadTest, ADependencySharedByTwoBundlesStaysUntilBothAreGone) {
  Depend("Assets/A", "Assets/C");
  Depend("Assets/B", "Assets/C");
  Build();
  ASSERT_TRUE(LoadManifestNow());
  AssetWrapper* a = Assets().LoadAsset("Assets/A/a.txt");
  Assets().LoadAsset("Assets/B/b.txt");
  SceneObject* user = SceneObject::Create("User");
  a->Require(user);
  Assets().UnloadUnusedBundles();
  EXPECT_EQ(Record("Assets/B"), nullptr);
  ASSERT_NE(Record("Assets/C"), nullptr);
  EXPECT_EQ(Record("Assets/C")->reference(), 1);
  engine::DestroyNow(user);
  Assets().UnloadUnusedBundles();
  EXPECT_EQ(Record("Assets/A"), nullptr);
  EXPECT_EQ(Record("Assets/C"), nullptr);
}

}  // namespace
}  // namespace brio::test
