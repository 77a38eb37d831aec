// Templates from bundles: clones as owners of their bundle, and services
// created from a template in the bundles.
#include <gtest/gtest.h>

#include "asset_fixture.h"
#include <brio/core/mono_singleton.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

using engine::SceneObject;

// The default of 0 differs from the 3 in the panel template, so a clone that reads 3 got its value
// from the template text.
class Marker : public engine::Behaviour {
 public:
  int32_t size = 0;
};
const auto reflectMarker = engine::Reflect<Marker>("Marker").Base<engine::Behaviour>().Field("size", &Marker::size);

class GridService : public MonoSingleton<GridService> {
 public:
  // The path points into a bundle, so creating the service means cloning that template, whose
  // cells value of 12 replaces the default 0.
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Assets/Content/Core/MgrObstacle.tmpl", .hideFlags = 0};
  int32_t cells = 0;
};
const auto reflectGrid =
    engine::Reflect<GridService>("GridService").Base<engine::Behaviour>().Field("cells", &GridService::cells);

class TemplateCloneTest : public AssetTest {
 protected:
  // The files are added before Build(), which makes the bundles from them. Assets() is called here
  // because the service tests reach GridService without calling it first.
  TemplateCloneTest() {
    Add("Assets/Content/UI/Panel.tmpl",
        "object \"PanelRoot\" {\n  component Marker { size: 3 }\n  object \"Child\" {}\n}\n");
    Add("Assets/Content/UI/Notes.txt", "notes");
    Add("Assets/Content/Core/MgrObstacle.tmpl", "object \"Grid\" {\n  component GridService { cells: 12 }\n}\n");
    Build();
    Assets();
  }
};

TEST_F(TemplateCloneTest, EachCloneIsAnOwnerAndTheBundleGoesIdleWhenAllAreDestroyed) {
  AssetWrapper* panel = Assets().LoadAsset("Assets/Content/UI/Panel.tmpl");
  ASSERT_NE(panel, nullptr);
  // A second load gives the same wrapper, so both clones below count as owners of one bundle.
  EXPECT_EQ(Assets().LoadAsset("Assets/Content/UI/Panel.tmpl"), panel);
  SceneObject* first = panel->Clone();
  auto* second = panel->Clone<Marker>("Named");
  ASSERT_TRUE(first && second);
  // The root object in the text is called PanelRoot, yet the copy is named after the file,
  // Panel.tmpl without its extension.
  EXPECT_EQ(first->name(), "Panel");  // the template's name
  EXPECT_EQ(second->sceneObject().name(), "Named");
  EXPECT_EQ(second->size, 3);
  EXPECT_EQ(first->childCount(), 1u);
  AssetBundleWrapper* bundle = panel->bundle();
  EXPECT_EQ(bundle->ownerCount(), 2u);

  engine::DestroyNow(first);
  // One of the two owners is gone, and the other still keeps the bundle in use.
  EXPECT_FALSE(bundle->unused());
  engine::DestroyNow(&second->sceneObject());
  EXPECT_TRUE(bundle->unused());
}

TEST_F(TemplateCloneTest, CloneFailuresAreLoggedAndGiveNull) {
  LogCapture log;
  AssetWrapper* notes = Assets().LoadAsset("Assets/Content/UI/Notes.txt");
  EXPECT_EQ(notes->Clone(), nullptr);  // not a template
  AssetWrapper* panel = Assets().LoadAsset("Assets/Content/UI/Panel.tmpl");
  EXPECT_EQ(panel->Clone<GridService>(), nullptr);  // the copy has no such component; it stays
  EXPECT_EQ(log.OfType(engine::LogType::Exception).size(), 2u);
  // The copy left behind by the failed typed clone is not counted as an owner.
  EXPECT_EQ(panel->bundle()->ownerCount(), 0u);
}

TEST_F(TemplateCloneTest, AServiceWithABundleTemplateIsClonedFromIt) {
  GridService* grid = GridService::Instance();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->cells, 12);
  // The object carries the service's type name, neither Grid from the text nor MgrObstacle from
  // the file.
  EXPECT_EQ(grid->sceneObject().name(), "GridService");
  EXPECT_EQ(grid->sceneObject().hideFlags(), 0);
  AssetBundleWrapper* core = Record("Assets/Content/Core");
  ASSERT_NE(core, nullptr);
  EXPECT_FALSE(core->unused());  // the service's object holds its bundle
  EXPECT_EQ(GridService::Instance(), grid);
}

TEST_F(TemplateCloneTest, AServiceWhoseTemplateIsMissingIsNotCreatedAndTriesAgainLater) {
  RemoveBundleFile("Assets/Content/Core");
  LogCapture log;
  GridService::Create();
  EXPECT_FALSE(GridService::IsValid());
  EXPECT_TRUE(log.Contains("Assets/Content/Core/MgrObstacle.tmpl"));
  // Puts the bundle back. The failed Create() does not block the later Instance(), which tries the
  // template again.
  Build();
  EXPECT_NE(GridService::Instance(), nullptr);
}

}  // namespace
}  // namespace brio::test
