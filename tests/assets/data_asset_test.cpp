// Data assets from bundles and the data-asset singleton.
#include <gtest/gtest.h>

#include "asset_fixture.h"
#include <brio/assets/asset_collector.h>
#include <brio/assets/scriptable_object_singleton.h>
#include <brio/engine/content/text_file.h>
#include <brio/engine/reflect.h>
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

// The default of 3 differs from the 5 in the asset, so a test can tell loaded settings from a
// default-constructed object.
class GameSettings : public ScriptableObjectSinglton<GameSettings> {
 public:
  static constexpr ScriptableObjectSingltonAttribute scriptableObjectSinglton{"Assets/Content/Core/GameSettings.asset"};
  int32_t lives = 3;
  std::string title;
};
// Runs during static initialization, before any test. The type and field names given here are the
// ones the data blocks are matched against.
const auto reflectGameSettings = engine::Reflect<GameSettings>("GameSettings")
                                     .Base<DataAsset>()
                                     .Field("lives", &GameSettings::lives)
                                     .Field("title", &GameSettings::title);

// Carries no descriptor and so no asset path, which Instance() must answer with an error.
class Unnamed : public ScriptableObjectSinglton<Unnamed> {};

class DataAssetTest : public AssetTest {
 protected:
  DataAssetTest() {
    Add("Assets/Content/Core/GameSettings.asset", "data GameSettings {\n  lives: 5\n  title: \"Brio\"\n}\n");
    Add("Assets/Content/Core/Links.asset", "data AssetCollector {\n  assets: [asset \"Assets/Content/Core/Plain.asset\"]\n}\n");
    Add("Assets/Content/Core/Plain.asset", "notes { text: \"free form\" }\n");
    // A text where the int32_t field `lives` expects a number, placed on the second line so that
    // the reported position can be checked.
    Add("Assets/Content/Core/Broken.asset", "data GameSettings {\n  lives: \"many\"\n}\n");
    Build();
    Assets();
  }
};

// The word after `data` selects the class. A document that does not start with `data`, such as
// Plain, becomes a TextFile but keeps the kind Data.
TEST_F(DataAssetTest, DataBlocksLoadAsTheirRegisteredTypeAndOtherDocumentsAsText) {
  auto* links = Assets().LoadAsset("Assets/Content/Core/Links.asset")->Require<AssetCollector>();
  ASSERT_NE(links, nullptr);
  ASSERT_EQ(links->assets.size(), 1u);
  EXPECT_EQ(links->assets[0].path, "Assets/Content/Core/Plain.asset");
  auto* plain = Assets().LoadAsset("Assets/Content/Core/Plain.asset")->Require<engine::TextFile>();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->kind(), engine::AssetKind::Data);

  LogCapture log;
  // One bad value fails the whole load; no half-filled object is handed out.
  EXPECT_EQ(Assets().LoadAsset("Assets/Content/Core/Broken.asset"), nullptr);
  EXPECT_TRUE(log.Contains("Broken.asset:2"));  // the place of the bad value
}

TEST_F(DataAssetTest, TheSingletonLoadsItsAssetOnceAndAgainAfterTheBundleWasUnloaded) {
  GameSettings* settings = GameSettings::Instance();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->lives, 5);
  EXPECT_EQ(settings->title, "Brio");
  EXPECT_EQ(GameSettings::Instance(), settings);
  AssetBundleWrapper* core = Record("Assets/Content/Core");
  // Without an owner the bundle may go while the singleton is in use, so a pointer from Instance()
  // should not be kept across an unload.
  EXPECT_TRUE(core->unused());  // the singleton registers no owner

  Assets().UnloadUnusedBundles();
  EXPECT_EQ(Record("Assets/Content/Core"), nullptr);
  // The new object may lie at the old address, so the test checks its values and the reopened
  // bundle, not the pointer.
  GameSettings* again = GameSettings::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->lives, 5);
  EXPECT_NE(Record("Assets/Content/Core"), nullptr);
}

TEST_F(DataAssetTest, TheSingletonFailsWithoutDescriptorOrAsset) {
  EXPECT_THROW(Unnamed::Instance(), Error);
  RemoveBundleFile("Assets/Content/Core");
  // Removing the file is not enough if the bundle is already open, so any idle record is dropped
  // as well before the singleton asks for its asset.
  Assets().UnloadUnusedBundles();
  EXPECT_THROW(GameSettings::Instance(), Error);
}

// The values 5 and "Brio" prove that the fields were copied, as a fresh object would hold 3 and an
// empty title. The name, here the asset path, is carried over too.
TEST_F(DataAssetTest, ACloneOfADataAssetCopiesItsFields) {
  AssetWrapper* handle = Assets().LoadAsset("Assets/Content/Core/GameSettings.asset");
  auto copy = handle->CloneAsset<GameSettings>();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), handle->asset());
  EXPECT_EQ(copy->lives, 5);
  EXPECT_EQ(copy->title, "Brio");
  EXPECT_EQ(copy->name(), "Assets/Content/Core/GameSettings.asset");
}

}  // namespace
}  // namespace brio::test
