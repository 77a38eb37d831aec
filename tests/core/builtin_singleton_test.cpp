/*
 * Checks singleton services that are built on first use by cloning a text template from the
 * resources folder. A test writes templates with Put into a temporary folder, which SetUp has made
 * the resources path, and then asks a service type for its Instance. The reflection constants tie
 * the component and field names in the template text to the C++ types, so a template can create a
 * component and set its fields.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/core/builtin_templates.h>
#include <brio/core/mono_singleton.h>
#include <brio/engine/application.h>
#include <brio/engine/reflect.h>
#include <brio/engine/resources.h>
#include <brio/engine/scene_director.h>
#include "support/error_message.h"
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>
#include "support/temp_dir.h"

namespace {

using ::testing::HasSubstr;
using brio::test::ErrorMessage;

using namespace brio::engine;
using brio::MonoSingleton;
using brio::MonoSingletonAttribute;

// Settings come from its template; the creation hook derives from them.
struct SvcUpgrade : MonoSingleton<SvcUpgrade> {
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Core/SvcUpgrade", .resource = true};
  std::string cdn;
  std::string root;
  // Needs cdn to hold the template's value already. root is not a reflected field, so it gets its
  // value only here.
  void OnCreate() override { root = cdn + "/StreamingAssets/AB"; }
};

// Overrides the defaults: the object is to be called "Custom" and to carry no hide flags.
struct SvcNamed : MonoSingleton<SvcNamed> {
  static constexpr MonoSingletonAttribute monoSingleton{
      .name = "Custom", .path = "Core/SvcNamed", .hideFlags = 0, .resource = true};
};

// Its template appears only later.
struct SvcLate : MonoSingleton<SvcLate> {
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Core/SvcLate", .resource = true};
};

// Its template's root lacks the component.
struct SvcHollow : MonoSingleton<SvcHollow> {
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Core/SvcHollow", .resource = true};
};

// These constants are initialized before the tests run, so the names are registered by the time a
// template is parsed. A field missing from this chain, such as root, is unknown to templates.
const auto reflectUpgrade = Reflect<SvcUpgrade>("SvcUpgrade").Base<Behaviour>().Field("cdn", &SvcUpgrade::cdn);
const auto reflectNamed = Reflect<SvcNamed>("SvcNamed").Base<Behaviour>();
const auto reflectLate = Reflect<SvcLate>("SvcLate").Base<Behaviour>();
const auto reflectHollow = Reflect<SvcHollow>("SvcHollow").Base<Behaviour>();

class BuiltinSingletons : public brio::test::EngineFixture {
 protected:
  void SetUp() override {
    brio::UseBuiltinTemplates();
    Application::set_resourcesPath(folder.path().string());
    // The folder differs from test to test, so a template cached from an earlier one must not
    // answer for the same path.
    Resources::ClearCache();
  }
  void TearDown() override {
    Resources::ClearCache();
    EngineFixture::TearDown();
  }
  // Takes the path without its extension, exactly as the attribute's path gives it: "Core/SvcLate"
  // is written to Core/SvcLate.tmpl.
  void Put(const std::string& path, const std::string& text) {
    brio::test::WriteFile(folder.path() / (path + ".tmpl"), text);
  }

  brio::test::TempDir folder;
};

TEST_F(BuiltinSingletons, ServiceIsClonedFromItsBuiltinTemplateWithItsSettings) {
  Put("Core/SvcUpgrade", R"(object "Template Root" {
  component SvcUpgrade { cdn: "http://127.0.0.1:8080" }
  object Settings {}
})");
  SvcUpgrade* service = SvcUpgrade::Instance();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->cdn, "http://127.0.0.1:8080");
  EXPECT_EQ(service->root, "http://127.0.0.1:8080/StreamingAssets/AB");  // the hook saw the setting
  SceneObject& object = service->sceneObject();
  // The clone does not keep the name "Template Root" from the template.
  EXPECT_EQ(object.name(), "SvcUpgrade");
  // The attribute of SvcUpgrade sets no hide flags, so this is the default; SvcNamed below shows
  // it switched off.
  EXPECT_EQ(object.hideFlags(), HideFlags::HiddenInListing);
  EXPECT_EQ(object.scene(), &SceneDirector::keptScene());
  ASSERT_EQ(object.childCount(), 1u);
  EXPECT_EQ(object.child(0)->name(), "Settings");
  EXPECT_EQ(SvcUpgrade::Instance(), service);

  Put("Core/SvcNamed", "object { component SvcNamed {} }");
  EXPECT_EQ(SvcNamed::Instance()->sceneObject().name(), "Custom");
  EXPECT_EQ(SvcNamed::Instance()->sceneObject().hideFlags(), HideFlags::None);
}

TEST_F(BuiltinSingletons, MissingTemplateIsLoggedByCreateAndTriedAgainLater) {
  brio::test::LogCapture log;
  // Create turns the failure into one logged exception that names the path, while Instance below
  // throws for the same cause.
  SvcLate::Create();
  EXPECT_FALSE(SvcLate::IsValid());
  auto failures = log.OfType(LogType::Exception);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].text.find("Core/SvcLate"), std::string::npos) << failures[0].text;
  EXPECT_THROW(SvcLate::Instance(), brio::Error);

  Put("Core/SvcLate", "object { component SvcLate {} }");
  // The earlier failures are not remembered: once the file exists, the next call succeeds without
  // clearing the cache.
  ASSERT_NE(SvcLate::Instance(), nullptr);
  EXPECT_TRUE(SvcLate::IsValid());
}

TEST_F(BuiltinSingletons, RootWithoutTheComponentLeavesTheServiceAbsent) {
  Put("Core/SvcHollow", "object { object Inner {} }");
  EXPECT_EQ(SvcHollow::Instance(), nullptr);
  EXPECT_FALSE(SvcHollow::IsValid());
  // Taken after the first attempt, so the difference below is the one root added by the second.
  size_t kept = SceneDirector::keptScene().rootCount();
  EXPECT_EQ(SvcHollow::Instance(), nullptr);  // tries again: a second clone
  EXPECT_EQ(SceneDirector::keptScene().rootCount(), kept + 1);

  Put("Core/SvcUpgrade", "object { component SvcUpgrade { cdn: 5 } }");
  // The position is line and column of the offending value, both counted from 1: 37 characters
  // come before the 5.
  EXPECT_THAT(ErrorMessage([] { SvcUpgrade::Instance(); }),
              HasSubstr("SvcUpgrade.tmpl:1:38: cdn: expected a text, found an integer"));
}

}  // namespace
