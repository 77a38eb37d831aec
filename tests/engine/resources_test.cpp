/*
 * Checks how extensionless names are turned into files under the application's resources folder,
 * and how parsed templates are cached. The fixture points the static resources path at a temporary
 * folder and clears the static cache; each test then writes files there and looks them up. Both
 * are global state, so a lookup made before the fixture's constructor has run would depend on
 * earlier tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/engine/application.h>
#include <brio/engine/error.h>
#include <brio/engine/resources.h>
#include "support/error_message.h"
#include "support/temp_dir.h"

namespace {

using ::testing::HasSubstr;
using brio::test::ErrorMessage;

using brio::engine::Application;
using brio::engine::Resources;

class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() {
    Application::set_resourcesPath(folder.path().string());
    Resources::ClearCache();
  }
  ~ResourcesTest() override { Resources::ClearCache(); }

  // Built before the constructor body that reads its path, and destroyed after the destructor body
  // has cleared the cache.
  brio::test::TempDir folder;
};

TEST_F(ResourcesTest, LoadsTemplatesByPathWithoutExtensionAndKeepsThemParsed) {
  brio::test::WriteFile(folder.path() / "Core" / "SysAsset.tmpl", "object SysAsset { layer: 1 }");
  auto first = Resources::LoadTemplate("Core/SysAsset");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->root.name, "SysAsset");
  EXPECT_EQ(first->source, (folder.path() / "Core" / "SysAsset.tmpl").string());

  brio::test::WriteFile(folder.path() / "Core" / "SysAsset.tmpl", "object Changed {}");
  EXPECT_EQ(Resources::LoadTemplate("Core/SysAsset"), first);  // read once
  Resources::ClearCache();
  EXPECT_EQ(Resources::LoadTemplate("Core/SysAsset")->root.name, "Changed");
}

TEST_F(ResourcesTest, MissingTemplatesAreLookedForAgainAndBadOnesFail) {
  // A miss is not cached: no ClearCache stands between this null and the successful load below.
  EXPECT_EQ(Resources::LoadTemplate("Core/Later"), nullptr);
  brio::test::WriteFile(folder.path() / "Core" / "Later.tmpl", "object Later {}");
  ASSERT_NE(Resources::LoadTemplate("Core/Later"), nullptr);

  brio::test::WriteFile(folder.path() / "Core" / "Broken.tmpl", "object {\n  layer: }");
  EXPECT_THAT(ErrorMessage([] { Resources::LoadTemplate("Core/Broken"); }), HasSubstr("Broken.tmpl:2:10: expected a value"));
}

TEST_F(ResourcesTest, PathsThatLeaveTheFolderAreRefused) {
  brio::test::WriteFile(folder.path() / "Outside.tmpl", "object Outside {}");
  // Moves the resources path one level down, so Outside.tmpl exists but lies above it; a null for
  // it below is a refusal, not a missing file.
  Application::set_resourcesPath((folder.path() / "Resources").string());
  brio::test::WriteFile(folder.path() / "Resources" / "Inside.tmpl", "object Inside {}");
  EXPECT_NE(Resources::LoadTemplate("Inside"), nullptr);
  // The second path enters Core, returns to the root and then climbs above it.
  for (const char* path : {"../Outside", "Core/../../Outside", "", "/etc/passwd"}) {
    EXPECT_EQ(Resources::LoadTemplate(path), nullptr) << path;
    EXPECT_FALSE(Resources::Find(path).has_value()) << path;
  }
}

TEST_F(ResourcesTest, OtherFilesAreFoundByNameWhateverTheirExtension) {
  brio::test::WriteFile(folder.path() / "UI" / "Font.ttf", "font bytes");
  brio::test::WriteFile(folder.path() / "UI" / "Font.txt", "text");
  brio::test::WriteFile(folder.path() / "UI" / "Window.tmpl", "object Window {}");
  brio::test::WriteFile(folder.path() / "UI" / "Window.txt", "also here");
  EXPECT_EQ(Resources::Find("UI/Font"), folder.path() / "UI" / "Font.ttf");  // first in name order
  EXPECT_EQ(Resources::Find("UI/Window"), folder.path() / "UI" / "Window.tmpl");  // a template first
  auto bytes = Resources::LoadBytes("UI/Font");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "font bytes");
  EXPECT_FALSE(Resources::LoadBytes("UI/None").has_value());
  EXPECT_FALSE(Resources::Find("Nowhere/None").has_value());
}

}  // namespace
