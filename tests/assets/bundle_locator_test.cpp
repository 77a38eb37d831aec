/*
 * Checks the order in which BundleLocator::Locate picks a bundle's path: a regular file in the
 * persistent "AB" folder first, otherwise the path in the packaged one. Most tests pass both
 * folders in; the last relies on the application's own settings.
 */
#include <brio/assets/bundle_locator.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <brio/engine/application.h>
#include "support/temp_dir.h"

namespace brio {
namespace {

namespace fs = std::filesystem;

// `root` must stay the first member, because the two paths below are built from it.
struct BundleLocatorTest : testing::Test {
  test::TempDir root;
  std::string persistent = root / "persistent";
  std::string packaged = root / "packaged";
};

TEST_F(BundleLocatorTest, PersistentCopyWinsOverPackagedCopy) {
  test::WriteFile(fs::path(persistent) / "AB" / "a.ab", "downloaded");
  test::WriteFile(fs::path(packaged) / "AB" / "a.ab", "shipped");
  EXPECT_EQ(BundleLocator::Locate("a.ab", persistent, packaged), (fs::path(persistent) / "AB" / "a.ab").string());
}

TEST_F(BundleLocatorTest, FallsBackToPackagedFolderWithoutTestingIt) {
  test::WriteFile(fs::path(packaged) / "AB" / "b.ab", "shipped");
  EXPECT_EQ(BundleLocator::Locate("b.ab", persistent, packaged), (fs::path(packaged) / "AB" / "b.ab").string());
  // No folder holds "missing.ab", yet its packaged path comes back: a caller learns that the file
  // is absent only on opening it.
  EXPECT_EQ(BundleLocator::Locate("missing.ab", persistent, packaged),
            (fs::path(packaged) / "AB" / "missing.ab").string());
}

TEST_F(BundleLocatorTest, AFolderOfTheBundlesNameIsNoBundleFile) {
  fs::create_directories(fs::path(persistent) / "AB" / "c.ab");
  EXPECT_EQ(BundleLocator::Locate("c.ab", persistent, packaged), (fs::path(packaged) / "AB" / "c.ab").string());
}

// The data paths are static and outlive the test, so the old ones are put back at the end. EXPECT
// rather than ASSERT lets a failed check still reach that.
TEST_F(BundleLocatorTest, UsesTheApplicationsDataFolders) {
  std::string oldPersistent = engine::Application::persistentDataPath();
  std::string oldPackaged = engine::Application::streamingAssetsPath();
  engine::Application::set_persistentDataPath(persistent);
  engine::Application::set_streamingAssetsPath(packaged);
  test::WriteFile(fs::path(persistent) / "AB" / "d.ab", "downloaded");
  EXPECT_EQ(BundleLocator::Locate("d.ab"), (fs::path(persistent) / "AB" / "d.ab").string());
  engine::Application::set_persistentDataPath(oldPersistent);
  engine::Application::set_streamingAssetsPath(oldPackaged);
}

}  // namespace
}  // namespace brio
