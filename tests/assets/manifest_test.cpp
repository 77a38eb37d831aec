// The manifest: full bundle names with build suffixes, reuse of the opened
// manifest bundle, and a missing manifest.
#include <gtest/gtest.h>

#include <filesystem>

#include "asset_fixture.h"
#include <brio/engine/content/text_file.h>

namespace brio::test {
namespace {

class ManifestTest : public AssetTest {
 protected:
  ManifestTest() {
    Add("Assets/Content/Core/Preload.asset", "data AssetCollector {\n  assets: [asset \"Assets/Content/Core/Notes.txt\"]\n}\n");
    Add("Assets/Content/Core/Notes.txt", "notes");
  }
  // Null as long as the manifest bundle is not registered, which the missing-manifest test relies
  // on.
  AssetBundleWrapper* ManifestRecord() { return Assets().FindBundle(std::string(SysAsset::ABManifest)); }
};

// The same path resolves to two names: the plain hashed one before the manifest is loaded, and the
// suffixed one it lists afterwards. Loading Notes then proves that the second name leads to a real
// file.
TEST_F(ManifestTest, PathsResolveToTheFullNamesItListsAndItsCloneHoldsItsBundle) {
  UseSuffixedNames();
  Build();
  const std::string path = "Assets/Content/Core/Notes.txt";
  EXPECT_EQ(Assets().ToBundleName(path), "feb1cfdf3acfdef61194819204e290a2.ab");
  ASSERT_TRUE(LoadManifestNow());
  ASSERT_NE(Assets().manifest(), nullptr);
  EXPECT_EQ(Assets().ToBundleName(path), BundleOf("Assets/Content/Core"));
  EXPECT_NE(BundleOf("Assets/Content/Core"), "feb1cfdf3acfdef61194819204e290a2.ab");
  AssetWrapper* notes = Assets().LoadAsset(path);
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->Require<engine::TextFile>()->text(), "notes");
  ASSERT_NE(ManifestRecord(), nullptr);
  // The one owner is the manifest's clone, which keeps this bundle from being unloaded as idle.
  EXPECT_EQ(ManifestRecord()->ownerCount(), 1u);
  EXPECT_TRUE(ManifestRecord()->dependencies().empty());
}

TEST_F(ManifestTest, ASecondLoadReadsTheManifestFromTheBundleStillOpenAndReplacesTheOwner) {
  Build();
  ASSERT_TRUE(LoadManifestNow());
  AssetBundleWrapper* record = ManifestRecord();
  // With the file gone, the second load can succeed only from the bundle that is still open.
  std::filesystem::remove(std::filesystem::path(packaged) / "AB" / std::string(SysAsset::ABManifest));
  ASSERT_TRUE(LoadManifestNow());
  EXPECT_EQ(ManifestRecord(), record);
  EXPECT_NE(Assets().manifest(), nullptr);
  EXPECT_FALSE(record->unused());
  // A count of 2 would mean that the replaced clone still held the bundle.
  EXPECT_EQ(record->ownerCount(), 1u);  // the old clone's link died with it
}

// This build uses no suffixes, so the hashed name computed from the path is already the file name,
// and assets load without a manifest.
TEST_F(ManifestTest, AMissingManifestCallsBackFalseAndPathsKeepTheirHashedNames) {
  Build();
  std::filesystem::remove(std::filesystem::path(packaged) / "AB" / std::string(SysAsset::ABManifest));
  EXPECT_FALSE(LoadManifestNow());
  EXPECT_EQ(Assets().manifest(), nullptr);
  EXPECT_EQ(ManifestRecord(), nullptr);
  EXPECT_NE(Assets().LoadAsset("Assets/Content/Core/Notes.txt"), nullptr);
}

}  // namespace
}  // namespace brio::test
