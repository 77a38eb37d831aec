// Bundle records and asset handles: owner holds, the idle clock, the pool,
// and handles that outlive their bundle.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "asset_fixture.h"
#include <brio/assets/asset_loader.h>
#include <brio/engine/content/text_file.h>
#include <brio/engine/scene_object.h>
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

using engine::AssetKind;
using engine::SceneObject;

// Hero and Level share one bundle, so a single unload strands two handles at once, while Thing
// lies in a second bundle that can take over the freed record. The Resources files load through
// handles without a bundle.
class BundleRecordTest : public AssetTest {
 protected:
  BundleRecordTest() {
    Add("Assets/Game/Hero.txt", "hero");
    Add("Assets/Game/Level.bytes", "level");
    Add("Assets/Other/Thing.txt", "thing");
    Add("Resources/Data/First.bytes", "first");
    Add("Resources/Data/Second.bytes", "second");
    Build();
  }
};

// Two Requires and one Release leave one hold. If an owner were merely listed once, that single
// Release would already free the bundle.
TEST_F(BundleRecordTest, OwnerHoldsCountPerRetainAndEndWithTheirObject) {
  AssetWrapper* hero = Assets().LoadAsset("Assets/Game/Hero.txt");
  AssetBundleWrapper* game = hero->bundle();
  SceneObject* user = SceneObject::Create("User");
  hero->Require(user);
  hero->Require(user);
  hero->Release(user);
  EXPECT_TRUE(game->hasOwner());
  EXPECT_EQ(game->ownerCount(), 1u);
  EXPECT_FALSE(game->unused());

  // No second Release comes: destroying the user has to end the hold that is still left.
  engine::DestroyNow(user);
  EXPECT_FALSE(game->hasOwner());  // the dead link is pruned
  EXPECT_EQ(game->ownerCount(), 0u);
}

// Tries to become an owner while it is being destroyed.
class LateUser : public engine::Behaviour {
 public:
  AssetWrapper* handle = nullptr;
  std::string* failure = nullptr;

 protected:
  // Runs inside DestroyNow, when the component still exists but no longer counts as a live user.
  // The error is caught here and its text copied out, so the test can read it after the component
  // is gone.
  void OnDestroying() override {
    try {
      handle->Require(this);
    } catch (const Error& error) {
      *failure = error.what();
    }
  }
};

// Covers both ways to lack a live user: a null pointer, and an object already being destroyed.
// Either one must throw before an owner is registered, so the count at the end is still 0.
TEST_F(BundleRecordTest, RequireWithoutALiveUserFailsAndRegistersNothing) {
  AssetWrapper* hero = Assets().LoadAsset("Assets/Game/Hero.txt");
  EXPECT_THROW(hero->Require(nullptr), Error);
  std::string failure;
  auto* late = SceneObject::Create("Late")->Attach<LateUser>();
  // Both pointers must be set before DestroyNow, because OnDestroying dereferences them without a
  // check.
  late->handle = hero;
  late->failure = &failure;
  engine::DestroyNow(&late->sceneObject());
  EXPECT_EQ(failure, "No owner set");
  EXPECT_EQ(hero->bundle()->ownerCount(), 0u);
}

// The owner is registered before the kind is checked, so the throw does not undo the hold. A
// caller that catches this error still keeps the bundle loaded until the user releases it or is
// destroyed.
TEST_F(BundleRecordTest, RequireOfTheWrongKindFailsAfterRegisteringTheOwner) {
  AssetWrapper* hero = Assets().LoadAsset("Assets/Game/Hero.txt");
  SceneObject* user = SceneObject::Create("User");
  EXPECT_THROW(hero->Require<engine::BundleManifest>(user), Error);
  EXPECT_EQ(hero->bundle()->ownerCount(), 1u);
}

// unused() is more than a getter: a read that finds the record idle starts the clock if it is not
// running, and a read that finds it held sets the clock back to 0. The poll's read at 0.5 starts
// it, and the later reads up to 0.75 must leave that start alone.
TEST_F(BundleRecordTest, ReadingUnusedStartsAndClearsTheIdleClockOnRealTime) {
  AssetBundleWrapper* game = Assets().LoadAsset("Assets/Game/Hero.txt")->bundle();
  Step(0.5f);
  Step(0.25f);
  float now = engine::Time::realtimeSinceStartup();
  EXPECT_TRUE(game->unused());  // the poll already read it in the first frame
  float firstIdle = game->unusedTime();
  EXPECT_GT(firstIdle, 0.0f);
  EXPECT_LE(firstIdle, now);
  game->Retain();
  // This read is what clears the clock; Retain alone leaves the old time standing.
  EXPECT_FALSE(game->unused());
  EXPECT_EQ(game->unusedTime(), 0.0f);
  game->Release();
  EXPECT_TRUE(game->unused());
  // No frame passes after `now` was taken, so exact equality holds. The idle time starts afresh
  // instead of resuming from firstIdle.
  EXPECT_EQ(game->unusedTime(), now);
}

TEST_F(BundleRecordTest, AHandleOutlivingItsBundleNeverActsOnTheRecordsNextLife) {
  AssetWrapper* hero = Assets().LoadAsset("Assets/Game/Hero.txt");
  AssetWrapper* level = Assets().LoadAsset("Assets/Game/Level.bytes");
  AssetBundleWrapper* game = hero->bundle();
  // Nothing retains or owns the bundle, so it goes at once, and its handles must lose both bundle
  // and asset.
  Assets().UnloadUnusedBundles();
  EXPECT_EQ(Record("Assets/Game"), nullptr);
  EXPECT_EQ(hero->bundle(), nullptr);
  EXPECT_EQ(hero->asset(), nullptr);

  // The pool hands the same record out for the next bundle, reset, and one
  // of the two handles to the next asset.
  AssetWrapper* thing = Assets().LoadAsset("Assets/Other/Thing.txt");
  AssetBundleWrapper* other = thing->bundle();
  EXPECT_EQ(other, game);
  EXPECT_EQ(other->reference(), 0);
  EXPECT_EQ(other->unusedTime(), 0.0f);
  // Either handle may come back from the pool, so the test accepts both and takes the other one as
  // the stale handle.
  EXPECT_TRUE(thing == hero || thing == level);
  AssetWrapper* stale = thing == hero ? level : hero;
  EXPECT_EQ(stale->bundle(), nullptr);
  SceneObject* user = SceneObject::Create("User");
  // The stale handle once pointed to the very record that now serves Other. Had it kept that
  // pointer, this Require would register an owner on a bundle it has nothing to do with.
  stale->Require(user);
  stale->Release(user);
  EXPECT_EQ(other->ownerCount(), 0u);
}

TEST_F(BundleRecordTest, HandlesWithoutBundleRegisterNothing) {
  auto text = std::make_shared<engine::TextFile>("Loose", AssetKind::Text, std::vector<uint8_t>{'x'});
  AssetWrapper* loose = AssetWrapper::Get(nullptr, text.get(), text);
  // Drops the test's own reference, leaving the handle's shared pointer to keep the text alive for
  // Require.
  text.reset();
  SceneObject* user = SceneObject::Create("User");
  EXPECT_NE(loose->Require(user), nullptr);  // kept alive by the handle itself
  loose->Release(user);
  EXPECT_EQ(loose->bundle(), nullptr);
  loose->Dispose();
}

// Were the handle pooled twice, both later loads would receive the same object, and `first` would
// read "second" once the second load had overwritten it.
TEST_F(BundleRecordTest, AResourceHandleDisposedTwiceIsPooledOnceSoTheNextLoadsKeepTheirOwnAssets) {
  AssetWrapper* handle = SysAsset::LoadResource("Data/First");
  ASSERT_NE(handle, nullptr);
  handle->Dispose();
  // Opened after the first Dispose, so the one warning counted below belongs to the second.
  LogCapture log;
  handle->Dispose();
  EXPECT_EQ(log.OfType(engine::LogType::Warning).size(), 1u);
  EXPECT_TRUE(log.Contains("AssetWrapper.Dispose"));

  AssetWrapper* first = SysAsset::LoadResource("Data/First");
  AssetWrapper* second = SysAsset::LoadResource("Data/Second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->Require<engine::TextFile>()->text(), "first");
  EXPECT_EQ(second->Require<engine::TextFile>()->text(), "second");
  first->Dispose();
  second->Dispose();
}

// Every pooled record of the asset system: a second Dispose of a record that
// is in its pool already changes nothing but a warning, so the next two
// records taken are two different ones.
struct PooledRecord {
  // Must equal the class name in the warning, since the test looks for this name followed by
  // ".Dispose".
  const char* name;
  std::function<void*()> take;
  // Gets the pointer that `take` of the same entry returned; the cast inside is right for that
  // type alone.
  std::function<void(void*)> dispose;
};

TEST_F(BundleRecordTest, EveryPooledRecordDisposedTwiceIsHandedOutOnce) {
  // The first entry captures this pointer by reference, so it has to outlive the loop over the
  // records.
  auto text = std::make_shared<engine::TextFile>("Loose", AssetKind::Text, std::vector<uint8_t>{'x'});
  const PooledRecord records[] = {
      {"AssetWrapper", [&] { return static_cast<void*>(AssetWrapper::Get(nullptr, text.get(), text)); },
       [](void* record) { static_cast<AssetWrapper*>(record)->Dispose(); }},
      {"AssetBundleWrapper", [] { return static_cast<void*>(AssetBundleWrapper::Get("loose.ab", nullptr)); },
       [](void* record) { static_cast<AssetBundleWrapper*>(record)->Dispose(); }},
      {"AssetLoader", [] { return static_cast<void*>(AssetLoader::Get()); },
       [](void* record) { static_cast<AssetLoader*>(record)->Dispose(); }},
  };
  for (const PooledRecord& record : records) {
    SCOPED_TRACE(record.name);
    void* disposed = record.take();
    record.dispose(disposed);
    LogCapture log;
    record.dispose(disposed);
    EXPECT_EQ(log.OfType(engine::LogType::Warning).size(), 1u);
    EXPECT_TRUE(log.Contains(std::string(record.name) + ".Dispose"));
    void* next = record.take();
    // With a duplicate in the pool this second take would return `disposed` again. Taking just one
    // record could not show the difference.
    void* another = record.take();
    EXPECT_EQ(next, disposed);
    EXPECT_NE(another, disposed);
    // Both records go back, so the entry leaves none of them in use.
    record.dispose(next);
    record.dispose(another);
  }
}

// The clone itself is the owner here, with no scene object involved. Its hold ends as soon as the
// pointer is reset, without waiting for a frame.
TEST_F(BundleRecordTest, ACloneOfAnAssetOwnsTheBundleWhileItLives) {
  AssetWrapper* hero = Assets().LoadAsset("Assets/Game/Hero.txt");
  auto copy = hero->CloneAsset<engine::TextFile>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->text(), "hero");
  EXPECT_NE(copy.get(), hero->asset());
  EXPECT_FALSE(hero->bundle()->unused());
  copy.reset();
  EXPECT_TRUE(hero->bundle()->unused());

  LogCapture log;
  EXPECT_EQ(hero->CloneAsset<engine::BundleManifest>(), nullptr);  // logged, not thrown
  EXPECT_FALSE(log.OfType(engine::LogType::Exception).empty());
}

}  // namespace
}  // namespace brio::test
