// Built-in resources: LoadResource, and the asset service created from its
// built-in template with the settings it carries.
#include <gtest/gtest.h>

#include "asset_fixture.h"
#include <brio/assets/template_asset.h>
#include <brio/engine/content/text_file.h>
#include <brio/engine/scene_director.h>
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

class ResourceTest : public AssetTest {
 protected:
  ResourceTest() {
    // The object name and the expire value are chosen to differ from what the service ends up with
    // or would use by default, so the test can see the renaming and the copied setting.
    Add("Resources/Core/SysAsset.tmpl", "object \"Service\" {\n  component SysAsset { expire: 2.5 }\n}\n");
    Add("Resources/Data/Blob.bytes", "blob");
    Add("Assets/Content/Core/Notes.txt", "notes");
    Build();
  }
};

TEST_F(ResourceTest, TheServiceIsClonedFromItsBuiltInTemplateWithItsSettings) {
  SysAsset* assets = SysAsset::Instance();
  ASSERT_NE(assets, nullptr);
  EXPECT_EQ(assets->expire, 2.5f);
  EXPECT_EQ(assets->sceneObject().name(), "SysAsset");
  EXPECT_EQ(assets->sceneObject().hideFlags(), 0);
  // Living in the kept scene, the service is not part of the active scene that a single load
  // replaces.
  EXPECT_EQ(assets->sceneObject().scene(), &engine::SceneDirector::keptScene());
  EXPECT_NE(assets->LoadAsset("Assets/Content/Core/Notes.txt"), nullptr);
}

TEST_F(ResourceTest, LoadResourceGivesHandlesWithoutBundleOrNullSilently) {
  AssetWrapper* templ = SysAsset::LoadResource("Core/SysAsset");
  ASSERT_NE(templ, nullptr);
  EXPECT_EQ(templ->bundle(), nullptr);
  EXPECT_NE(templ->Require<TemplateAsset>(), nullptr);
  AssetWrapper* blob = SysAsset::LoadResource("Data/Blob");
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->Require<engine::TextFile>()->text(), "blob");

  // Opened after the successful loads. A missing resource and one of the wrong kind must both give
  // null without a single log record.
  LogCapture log;
  EXPECT_EQ(SysAsset::LoadResource("Core/Missing"), nullptr);
  EXPECT_EQ(SysAsset::LoadResource<TemplateAsset>("Data/Blob"), nullptr);  // there, but of another kind
  EXPECT_TRUE(log.records().empty());
  // These handles have no bundle whose unload would take them back, so the caller disposes of
  // them.
  templ->Dispose();
  blob->Dispose();
}

}  // namespace
}  // namespace brio::test
