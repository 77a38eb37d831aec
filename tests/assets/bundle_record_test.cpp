// Bundle records and asset handles: owner holds, the idle clock, the pool,
// and handles that outlive their bundle.
#include <gtest/gtest.h>

#include "asset_fixture.h"
#include <brio/engine/content/text_file.h>
#include <brio/engine/scene_object.h>
#include "support/log_capture.h"

namespace brio::test {
namespace {

using engine::AssetKind;
using engine::SceneObject;

class BundleRecordTest : public AssetTest {
 protected:
  BundleRecordTest() {
    Add("Assets/Game/Hero.txt", "hero");
    Add("Assets/Game/Level.bytes", "level");
    Add("Assets/Other/Thing.txt", "thing");
    Build();
  }
};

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
  void OnDestroying() override {
    try {
      handle->Require(this);
    } catch (const Error& error) {
      *failure = error.what();
    }
  }
};

TEST_F(BundleRecordTest, RequireWithoutALiveUserFailsAndRegistersNothing) {
  AssetWrapper* hero = Assets().LoadAsset("Assets/Game/Hero.txt");
  EXPECT_THROW(hero->Require(nullptr), Error);
  std::string failure;
  auto* late = SceneObject::Create("Late")->Attach<LateUser>();
  late->handle = hero;
  late->failure = &failure;
  engine::DestroyNow(&late->sceneObject());
  EXPECT_EQ(failure, "No owner set");
  EXPECT_EQ(hero->bundle()->ownerCount(), 0u);
}

TEST_F(BundleRecordTest, RequireOfTheWrongKindFailsAfterRegisteringTheOwner) {
  AssetWrapper* hero = Assets().LoadAsset("Assets/Game/Hero.txt");
  SceneObject* user = SceneObject::Create("User");
  EXPECT_THROW(hero->Require<engine::BundleManifest>(user), Error);
  EXPECT_EQ(hero->bundle()->ownerCount(), 1u);
}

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
  EXPECT_FALSE(game->unused());
  EXPECT_EQ(game->unusedTime(), 0.0f);
  game->Release();
  EXPECT_TRUE(game->unused());
  EXPECT_EQ(game->unusedTime(), now);
}

TEST_F(BundleRecordTest, AHandleOutlivingItsBundleNeverActsOnTheRecordsNextLife) {
  AssetWrapper* hero = Assets().LoadAsset("Assets/Game/Hero.txt");
  AssetWrapper* level = Assets().LoadAsset("Assets/Game/Level.bytes");
  AssetBundleWrapper* game = hero->bundle();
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
  EXPECT_TRUE(thing == hero || thing == level);
  AssetWrapper* stale = thing == hero ? level : hero;
  EXPECT_EQ(stale->bundle(), nullptr);
  SceneObject* user = SceneObject::Create("User");
  stale->Require(user);
  stale->Release(user);
  EXPECT_EQ(other->ownerCount(), 0u);
}

TEST_F(BundleRecordTest, HandlesWithoutBundleRegisterNothing) {
  auto text = std::make_shared<engine::TextFile>("Loose", AssetKind::Text, std::vector<uint8_t>{'x'});
  AssetWrapper* loose = AssetWrapper::Get(nullptr, text.get(), text);
  text.reset();
  SceneObject* user = SceneObject::Create("User");
  EXPECT_NE(loose->Require(user), nullptr);  // kept alive by the handle itself
  loose->Release(user);
  EXPECT_EQ(loose->bundle(), nullptr);
  loose->Dispose();
}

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
