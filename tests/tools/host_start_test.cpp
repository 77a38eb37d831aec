// A game's own host: the package folders found from what brio-build wrote,
// the application's folders set, the persistent one made, the log written;
// and frames stepped until the loads and requests it started have ended.
#include <brio/core/host_start.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/assets/sys_asset.h>
#include <brio/core/log.h>
#include <brio/engine/application.h>
#include <brio/engine/http/web_request.h>
#include <brio/engine/resources.h>
#include <brio/testing/engine_fixture.h>
#include "content_fixture.h"
#include "support/temp_dir.h"

namespace brio {
namespace {

namespace fs = std::filesystem;
using brio::test::ReadFile;
using brio::test::TempDir;

TEST(FindPackageFolders, TakesBrioBuildsFolderOrItsStreamingAssets) {
  TempDir dir;
  fs::create_directories(dir.path() / "out/StreamingAssets/AB");
  fs::create_directories(dir.path() / "out/Resources");
  fs::create_directories(dir.path() / "data/AB");
  struct Case {
    std::string given;
    PackageFolders expected;
  };
  const fs::path out = dir.path() / "out";
  const std::vector<Case> cases = {
      {out.string(), {out / "StreamingAssets", out / "Resources"}},
      {(out / "StreamingAssets").string(), {out / "StreamingAssets", out / "Resources"}},
      {(out / "StreamingAssets").string() + "/", {out / "StreamingAssets", out / "Resources"}},
      // Another packaged data folder: its resources are given on their own.
      {(dir.path() / "data").string(), {dir.path() / "data", {}}},
  };
  for (const Case& c : cases) {
    PackageFolders found = FindPackageFolders(c.given);
    EXPECT_EQ(found.streamingAssets, c.expected.streamingAssets) << c.given;
    EXPECT_EQ(found.resources, c.expected.resources) << c.given;
  }
}

class HostStartTest : public test::EngineFixture {
 protected:
  ~HostStartTest() override {
    engine::Engine::Reset();
    engine::Application::set_resourcesPath(resources_);
    engine::Application::set_streamingAssetsPath(streaming_);
    engine::Application::set_persistentDataPath(persistent_);
    engine::EngineLog::SetConsoleEcho(false);
    engine::EngineLog::SetConsoleLevel(engine::LogType::Warning);
    engine::Resources::ClearCache();
  }

  build::test::ContentFixture content;
  TempDir run;

 private:
  std::string resources_ = engine::Application::resourcesPath();
  std::string streaming_ = engine::Application::streamingAssetsPath();
  std::string persistent_ = engine::Application::persistentDataPath();
};

TEST_F(HostStartTest, StartsFromAPackageAndLoadsFromItUntilSettled) {
  content.Put("Assets/Content/Data/Credits.txt", "made by us");
  content.frameworkResources = fs::path(BRIO_SOURCE_DIR) / "resources";
  content.Build();
  engine::Resources::ClearCache();
  PackageFolders used = StartHost({.persistentData = run.path() / "deep/persistent", .package = content.out()});
  EXPECT_EQ(used.streamingAssets, content.out() / "StreamingAssets");
  EXPECT_EQ(engine::Application::streamingAssetsPath(), (content.out() / "StreamingAssets").string());
  EXPECT_EQ(engine::Application::resourcesPath(), (content.out() / "Resources").string());

  // The service clones the framework's template the build added; the load's
  // callback runs once frames have been stepped until nothing is pending.
  bool manifest = false;
  std::string text;
  SysAsset::Instance()->LoadManifest([&](bool ok) { manifest = ok; });
  ASSERT_TRUE(StepUntilSettled());
  ASSERT_TRUE(manifest);
  SysAsset::Instance()->LoadAssetAsync("Assets/Content/Data/Credits.txt", [&](const AssetLoadResult& result) {
    if (result.asset != nullptr) text = "loaded";
  });
  EXPECT_TRUE(StepUntilSettled());
  EXPECT_EQ(text, "loaded");
  EXPECT_EQ(SysAsset::Instance()->expire, 10.0f);  // the framework's default

  // A web request is waited for as well.
  auto request = engine::WebRequest::Get("file://" + (content.out() / "StreamingAssets/AB/version.txt").string());
  EXPECT_TRUE(StepUntilSettled());
  EXPECT_TRUE(request->done());
  EXPECT_EQ(request->error(), "");

  Log::Info("host says hello");
  engine::Engine::NotifyQuit();
  EXPECT_THAT(ReadFile(run.path() / "deep/persistent/Log.log"), testing::HasSubstr("host says hello"));
}

}  // namespace
}  // namespace brio
