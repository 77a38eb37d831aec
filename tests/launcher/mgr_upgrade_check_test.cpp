/*
 * Runs the update check against a local server and a package folder, then looks at the result, the
 * versions the service holds, the log and the cache folder. A test first puts the files it needs
 * in place and then calls Check, which brings the cache in line with the package's sign.txt and
 * compares the local version with the server's. The service keeps the last server version it could
 * read, so a later check can be compared with an earlier one.
 */
#include <gtest/gtest.h>

#include <brio/engine/hide_flags.h>
#include <brio/testing/log_capture.h>
#include "upgrade_fixture.h"

namespace brio::test {
namespace {

using CheckUpdate = UpgradeFixture;

TEST_F(CheckUpdate, ServiceComesFromItsBuiltInTemplate) {
  LogCapture log;
  MgrUpgrade* service = MgrUpgrade::Instance();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->cdn, server_.url());
  EXPECT_EQ(service->root, server_.url() + "/StreamingAssets/AB");
  EXPECT_EQ(service->sceneObject().hideFlags(), engine::HideFlags::HiddenInListing);
  EXPECT_TRUE(log.Contains("Root " + server_.url() + "/StreamingAssets/AB"));
}

TEST_F(CheckUpdate, FirstStartCopiesThePackageIndexFilesAndLaterStartsDoNot) {
  // The same version as the package's, so that the result is NoUpdate and the copying alone makes
  // the difference.
  ServeVersion(R"({"major":1,"minor":2,"build":10})");
  {
    LogCapture log;
    EXPECT_EQ(Check(), CheckUpdateResult::NoUpdate);
    EXPECT_TRUE(log.Contains("reinstall..."));
  }
  EXPECT_EQ(ReadFile(CachePath("sign.txt")), "sign-1");
  EXPECT_EQ(ReadFile(CachePath("version.txt")), ReadFile(dir_ / "pkg/AB/version.txt"));
  EXPECT_TRUE(std::filesystem::is_regular_file(CachePath("files.txt")));
  EXPECT_EQ(ReadFile(CachePath("ABManifest.abmanifest")), "manifest-1");

  // The same package again: the cache's own files stay.
  WriteFile(CachePath("files.txt"), "x.ab|h|1\n");
  {
    LogCapture log;
    EXPECT_EQ(Check(), CheckUpdateResult::NoUpdate);
    EXPECT_FALSE(log.Contains("reinstall..."));
  }
  // The package's own index is empty, so a second copy would have wiped this text.
  EXPECT_EQ(ReadFile(CachePath("files.txt")), "x.ab|h|1\n");

  // A new package: its index files replace the cache's, downloaded bundles stay.
  WriteFile(CachePath("x.ab"), "bundle");
  // The changed signature is what sets off the copying. The cache's index becomes empty again,
  // while the bundle x.ab, which is no index file, is left where it is.
  Package("sign.txt", "sign-2");
  Package("ABManifest.abmanifest", "manifest-2");
  EXPECT_EQ(Check(), CheckUpdateResult::NoUpdate);
  EXPECT_EQ(ReadFile(CachePath("sign.txt")), "sign-2");
  EXPECT_EQ(ReadFile(CachePath("files.txt")), "");
  EXPECT_EQ(ReadFile(CachePath("ABManifest.abmanifest")), "manifest-2");
  EXPECT_EQ(ReadFile(CachePath("x.ab")), "bundle");
}

// The package holds 1.2 build 10.
TEST_F(CheckUpdate, ResultFollowsMajorMinorAndBuild) {
  struct Case {
    std::string server;
    CheckUpdateResult result;
  };
  // A higher major or minor number decides first, whatever the build: 2.0 is a new version
  // although its minor is below 2. With both equal, a higher build means an assets update and a
  // lower one nothing; patch, revision and time play no part.
  const Case cases[] = {
      {R"({"major":1,"minor":2,"build":11})", CheckUpdateResult::AssetsUpdate},
      {R"({"major":1,"minor":2,"build":10,"patch":7,"revision":99,"time":"later"})", CheckUpdateResult::NoUpdate},
      {R"({"major":1,"minor":2,"build":9})", CheckUpdateResult::NoUpdate},
      {R"({"major":1,"minor":3,"build":1})", CheckUpdateResult::HasNewVersion},
      {R"({"major":2,"minor":0,"build":99})", CheckUpdateResult::HasNewVersion},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    ServeVersion(c.server);
    LogCapture log;
    EXPECT_EQ(Check(), c.result);
    Version remote;
    std::string error;
    ASSERT_TRUE(Version::TryParse(c.server, remote, error));
    EXPECT_EQ(MgrUpgrade::Instance()->remoteVersion(), remote);
    EXPECT_EQ(MgrUpgrade::Instance()->localVersion().build, 10);
    EXPECT_TRUE(log.Contains("[1.2.0][][r:0][b:10] -> " + remote.ToString()));
  }
}

TEST_F(CheckUpdate, UnreadableServerVersionIsAFailure) {
  struct Case {
    const char* name;
    std::optional<std::string> body;  // none: no file on the server
  };
  const Case cases[] = {{"missing", std::nullopt}, {"not JSON", "major=1"}, {"not an object", "[1,2,10]"}};
  ServeVersion(R"({"major":1,"minor":2,"build":11})");
  // A good check comes first, so that there is a remembered version for the failures to leave
  // alone.
  ASSERT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  auto remote = MgrUpgrade::Instance()->remoteVersion();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(ServerPath("version.txt"));
    if (c.body) ServeVersion(*c.body);
    LogCapture log;
    EXPECT_EQ(Check(), CheckUpdateResult::Failure);
    EXPECT_TRUE(log.Contains("Could not load " + server_.url() + "/StreamingAssets/AB/version.txt:"));
    EXPECT_EQ(MgrUpgrade::Instance()->remoteVersion(), remote);  // kept from the last good read
  }
  server_.Stop();
  EXPECT_EQ(Check(), CheckUpdateResult::Failure);
}

TEST_F(CheckUpdate, UnreadablePackageVersionCountsAsZero) {
  std::filesystem::remove(dir_ / "pkg/AB/version.txt");
  // One build above the zero version, so AssetsUpdate follows if the unreadable version counts as
  // 0.0 build 0.
  ServeVersion(R"({"major":0,"minor":0,"build":1})");
  LogCapture log;
  EXPECT_EQ(Check(), CheckUpdateResult::AssetsUpdate);
  EXPECT_EQ(MgrUpgrade::Instance()->localVersion(), Version());
  EXPECT_TRUE(log.Contains("Could not load file://"));
}

TEST_F(CheckUpdate, UnreadablePackageSignatureResetsTheCacheOnce) {
  std::filesystem::remove(dir_ / "pkg/AB/sign.txt");
  ServeVersion(R"({"major":1,"minor":2,"build":10})");
  {
    LogCapture log;
    EXPECT_EQ(Check(), CheckUpdateResult::NoUpdate);
    EXPECT_TRUE(log.Contains("reinstall..."));
    EXPECT_TRUE(log.Contains("Could not load file://"));
  }
  // The unreadable signature is stored as an empty text. At the second check it matches that file,
  // so the cache is not reset at every start.
  EXPECT_EQ(ReadFile(CachePath("sign.txt")), "");
  LogCapture log;
  EXPECT_EQ(Check(), CheckUpdateResult::NoUpdate);
  EXPECT_FALSE(log.Contains("reinstall..."));
}

}  // namespace
}  // namespace brio::test
