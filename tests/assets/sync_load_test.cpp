// Synchronous loads: bundles and dependencies opened on the spot, counts,
// and the reports of every kind of miss.
#include <gtest/gtest.h>

#include "asset_fixture.h"
#include <brio/engine/content/text_file.h>
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

using engine::AssetKind;

// The dependencies form a chain from Game to Shared to Deep. Deep lies inside the directory of
// Shared but is a bundle of its own.
class SyncLoadTest : public AssetTest {
 protected:
  SyncLoadTest() {
    Add("Assets/Game/Hero.txt", "hero");
    Add("Assets/Game/Level.bytes", "level");
    Add("Assets/Shared/Font.txt");
    Add("Assets/Shared/Deep/Glyphs.txt");
    Add("Assets/Scenes/Main.scene", "object \"Root\" {}\n");
    Depend("Assets/Game", "Assets/Shared");
    Depend("Assets/Shared", "Assets/Shared/Deep");
  }
};

TEST_F(SyncLoadTest, OpensTheBundleAndEveryDependencyAndHoldsOneCountOnEach) {
  Build();
  ASSERT_TRUE(LoadManifestNow());
  AssetWrapper* hero = Assets().LoadAsset("Assets/Game/Hero.txt");
  ASSERT_NE(hero, nullptr);
  auto text = hero->Require<engine::TextFile>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "hero");

  AssetBundleWrapper* game = Record("Assets/Game");
  AssetBundleWrapper* shared = Record("Assets/Shared");
  AssetBundleWrapper* deep = Record("Assets/Shared/Deep");
  ASSERT_TRUE(game && shared && deep);
  EXPECT_EQ(hero->bundle(), game);
  EXPECT_TRUE(game->ready() && shared->ready() && deep->ready());
  EXPECT_EQ(game->reference(), 0);  // the load itself keeps no hold
  EXPECT_EQ(shared->reference(), 1);  // held by Game
  EXPECT_EQ(deep->reference(), 2);    // held by Game and by Shared
  // The list is flattened: Game names Shared and also Deep, which it needs only through Shared.
  // That is why Deep has a count of 2 and not 1.
  EXPECT_EQ(game->dependencies().size(), 2u);
}

TEST_F(SyncLoadTest, ASecondAssetOfALoadedBundleOpensNothingAndTheSamePathGivesTheSameHandle) {
  Build();
  ASSERT_TRUE(LoadManifestNow());
  AssetWrapper* hero = Assets().LoadAsset("Assets/Game/Hero.txt");
  int32_t recordCount = Assets().bundles().Count();
  AssetWrapper* level = Assets().LoadAsset("Assets/Game/Level.bytes");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(Assets().bundles().Count(), recordCount);
  EXPECT_EQ(level->bundle(), hero->bundle());
  // Still 1: the hold belongs to the Game bundle, not to each asset loaded from it.
  EXPECT_EQ(Record("Assets/Shared")->reference(), 1);
  // The cache answers by path, whatever kind is asked the second time.
  EXPECT_EQ(Assets().LoadAsset("Assets/Game/Hero.txt", AssetKind::Bytes), hero);
}

// A scene bundle has no asset to hand out, so the handle carries just the bundle. With nothing
// cached by path, a second load gives a different handle.
TEST_F(SyncLoadTest, ASceneBundleGivesAHandleWithoutAsset) {
  Build();
  AssetWrapper* scene = Assets().LoadAsset("Assets/Scenes/Main.scene");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->asset(), nullptr);
  EXPECT_EQ(scene->bundle(), Record("Assets/Scenes"));
  EXPECT_NE(Assets().LoadAsset("Assets/Scenes/Main.scene"), scene);  // not cached
}

TEST_F(SyncLoadTest, MissesAreReportedAndGiveNull) {
  struct Case {
    const char* name;
    std::string path;
    std::string missingBundle;  // directory whose file is removed, or ""
    // Every text listed must appear in the log. The asset missing from its bundle is reported in
    // two forms.
    std::vector<std::string> reports;
  };
  const std::vector<Case> cases = {
      {"empty path", "", "", {"Invalid asset path "}},
      {"asset missing from its bundle",
       "Assets/Game/Nothing.txt",
       "",
       {"Asset not found: Assets/Game/Nothing.txt", "Asset not found: [Assets/Game/Nothing.txt] Any"}},
      {"bundle file missing", "Assets/Game/Hero.txt", "Assets/Game", {"Bundle not found " + BundleOf("Assets/Game")}},
      {"dependency missing",
       "Assets/Game/Hero.txt",
       "Assets/Shared/Deep",
       {"Dependencies not found: " + BundleOf("Assets/Game")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what the previous case left open, and the new build restores the bundle file it
    // removed. Without both, a case could pass or fail on its predecessor's state.
    RestartEngine();
    Build();
    if (!c.missingBundle.empty()) RemoveBundleFile(c.missingBundle);
    ASSERT_TRUE(LoadManifestNow());
    // Opened after the manifest load, so the reports found come from the asset load alone.
    LogCapture log;
    EXPECT_EQ(Assets().LoadAsset(c.path), nullptr);
    for (const std::string& report : c.reports) EXPECT_TRUE(log.Contains(report)) << report;
  }
}

// Here the dependencies open but the requested bundle does not. The count of 0 on Shared shows
// that the failed load took no lasting hold.
TEST_F(SyncLoadTest, AFailedLoadLeavesWhatItOpenedRegisteredButNotReadyAndTheNextLoadCompletesIt) {
  Build();
  RemoveBundleFile("Assets/Game");
  ASSERT_TRUE(LoadManifestNow());
  EXPECT_EQ(Assets().LoadAsset("Assets/Game/Hero.txt"), nullptr);
  AssetBundleWrapper* shared = Record("Assets/Shared");
  ASSERT_NE(shared, nullptr);
  EXPECT_FALSE(shared->ready());
  EXPECT_EQ(shared->reference(), 0);

  Build();
  ASSERT_NE(Assets().LoadAsset("Assets/Game/Hero.txt"), nullptr);
  // `shared` is the record from the failed attempt, now completed and not replaced. The counts are
  // those of a first successful load, 1 and 2, so the failure left nothing behind to be counted
  // twice.
  EXPECT_EQ(shared->reference(), 1);
  EXPECT_EQ(Record("Assets/Shared/Deep")->reference(), 2);
}

TEST_F(SyncLoadTest, ADownloadedCopyInThePersistentFolderWinsOverThePackagedOne) {
  Build();
  // Changes the text after the packaged build and before the persistent one, so the loaded text
  // tells which copy was read.
  Add("Assets/Game/Hero.txt", "downloaded hero");
  Build(persistent);
  auto text = Assets().LoadAsset("Assets/Game/Hero.txt")->Require<engine::TextFile>();
  EXPECT_EQ(text->text(), "downloaded hero");
}

}  // namespace
}  // namespace brio::test
