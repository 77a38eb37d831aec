// The framework's own built-in resources in a game's package: added unless
// the game overrides them, the choice reported, and found beside the tool.
#include "tools/build/framework_resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "support/error_message.h"
#include "support/temp_dir.h"

namespace brio::build {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

struct Choice {
  std::string path;
  bool gameOwn;
  bool operator==(const Choice&) const = default;
};

TEST(FrameworkResources, EachIsAddedUnlessTheGameHasOneOfTheSamePath) {
  struct Case {
    const char* name;
    std::string gameResource;          // "" for none
    std::vector<Choice> choices;       // what the report says for each framework resource
    std::string sysAssetText;          // what the package then holds for Core/SysAsset
  };
  const std::string framework = "object \"SysAsset\" {\n  component SysAsset { expire: 10 }\n}\n";
  const std::string game = "object \"SysAsset\" {\n  component SysAsset { expire: 99 }\n}\n";
  const std::vector<Case> cases = {
      {"the game has none", "", {{"Core/MgrReport.tmpl", false}, {"Core/SysAsset.tmpl", false}}, framework},
      {"the game's own", "Core/SysAsset.tmpl", {{"Core/MgrReport.tmpl", false}, {"Core/SysAsset.tmpl", true}}, game},
      // Resources load by path without extension, whatever the letter case.
      {"another extension and case", "core/sysasset.txt",
       {{"Core/MgrReport.tmpl", false}, {"Core/SysAsset.tmpl", true}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ContentFixture content;
    brio::test::TempDir frameworkDir;
    brio::test::WriteFile(frameworkDir.path() / "Core/SysAsset.tmpl", framework);
    brio::test::WriteFile(frameworkDir.path() / "Core/MgrReport.tmpl", "object \"MgrReport\" {\n  component MgrReport { url: \"\" }\n}\n");
    content.Put("Assets/Content/Core/a.txt", "a");
    if (!c.gameResource.empty()) content.Put("Resources/" + c.gameResource, c.gameResource.ends_with(".txt") ? "text" : game);
    content.frameworkResources = frameworkDir.path();
    BuildReport report = content.Build();

    std::vector<Choice> choices;
    for (const auto& resource : report.frameworkResources) choices.push_back({resource.path, resource.gameOwn});
    EXPECT_EQ(choices, c.choices);
    EXPECT_EQ(brio::test::ReadFile(content.layout().resources / "Core/MgrReport.tmpl").substr(0, 18), "object \"MgrReport\"");
    fs::path sysAsset = content.layout().resources / "Core/SysAsset.tmpl";
    EXPECT_EQ(fs::exists(sysAsset) ? brio::test::ReadFile(sysAsset) : "", c.sysAssetText);
    std::string text = report.ToString();
    EXPECT_THAT(text, HasSubstr("resource  Core/MgrReport.tmpl: the framework's\n"));
    EXPECT_THAT(text, HasSubstr(c.choices[1].gameOwn ? "resource  Core/SysAsset.tmpl: the game's own, not the framework's\n"
                                                     : "resource  Core/SysAsset.tmpl: the framework's\n"));
  }
}

TEST(FrameworkResources, TheFrameworkFolderHoldsEveryServiceTemplateTheLibraryReads) {
  // Every service whose creation names a built-in template finds it there.
  test::ContentFixture content;
  content.Put("Assets/Content/Core/a.txt", "a");
  content.frameworkResources = fs::path(BRIO_SOURCE_DIR) / "resources";
  BuildReport report = content.Build();
  std::vector<std::string> paths;
  for (const auto& resource : report.frameworkResources) paths.push_back(resource.path);
  EXPECT_THAT(paths, testing::UnorderedElementsAre("Core/MgrReport.tmpl", "Core/MgrUpgrade.tmpl", "Core/SysAsset.tmpl",
                                                   "Core/SysAudio.tmpl", "Core/SysEffect.tmpl", "Core/SysTrigger2D.tmpl",
                                                   "Core/SysUIEffect.tmpl", "Core/SysWindow.tmpl"));
}

TEST(FrameworkResources, AToolFindsThemBesideItselfOrInItsSourceTree) {
  brio::test::TempDir prefix;
  fs::create_directories(prefix.path() / "share/brio/resources/Core");
  fs::create_directories(prefix.path() / "bin");
  brio::test::WriteFile(prefix.path() / "bin/brio-build", "");
  EXPECT_EQ(FrameworkResourcesFor(prefix.path() / "bin/brio-build"), fs::weakly_canonical(prefix.path() / "share/brio/resources"));
  // The tools of this build tree use the source tree's folder.
  EXPECT_EQ(FrameworkResourcesFor(BRIO_BUILD_TOOL), fs::path(BRIO_SOURCE_DIR) / "resources");
  // A tool elsewhere without them says where it looked and what to do.
  brio::test::TempDir lonely;
  brio::test::WriteFile(lonely.path() / "bin/brio-build", "");
  EXPECT_THAT(brio::test::ErrorMessage([&] { FrameworkResourcesFor(lonely.path() / "bin/brio-build"); }),
              HasSubstr("share/brio/resources; this Brio installation is incomplete: install it again"));
}

}  // namespace
}  // namespace brio::build
