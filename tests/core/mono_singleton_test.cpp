/*
 * Exercises the three ways to reach a service, Instance, IsValid and Create, on types that differ
 * in their descriptor, their template or their creation hook. Instance adopts an active component
 * found in the scene, or else builds an object in the kept scene: a plain one, or a clone from the
 * resource or bundle loader. The fixture installs loaders that note each request in loaded and
 * build the clones by hand. Loaders and the counters of the service types are static, so they are
 * reset around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/core/mono_singleton.h>
#include <brio/engine/error.h>
#include <brio/engine/frame_loop.h>
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>

using namespace brio::engine;
using brio::MonoSingleton;
using brio::MonoSingletonAttribute;
using brio::SingletonTemplateSource;

namespace {

// Plain: no descriptor.
struct SysPlain : MonoSingleton<SysPlain> {
  static inline int creations = 0;
  // Starts as true, so the false expected later can only come from the hook having run.
  static inline bool validDuringCreation = true;
  // Runs for a component attached by hand as well as for one made by Instance, so creations counts
  // both.
  void OnCreate() override {
    ++creations;
    validDuringCreation = IsValid();
  }
};

// A descriptor without a path: a plain object that stays visible.
struct SysVisible : MonoSingleton<SysVisible> {
  // The flags are set to 0 explicitly because a descriptor that leaves them out gives a hidden
  // object, as SysFromBundle shows.
  static constexpr MonoSingletonAttribute monoSingleton{.hideFlags = 0};
};

// The resource flag sends the path to the resource loader; without it, as in SysFromBundle, the
// path goes to the bundle loader.
struct SysFromResource : MonoSingleton<SysFromResource> {
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Core/SysFromResource", .hideFlags = 0, .resource = true};
};

// The name given here replaces the type name on the finished object.
struct SysFromBundle : MonoSingleton<SysFromBundle> {
  static constexpr MonoSingletonAttribute monoSingleton{.name = "BundleService",
                                                        .path = "Assets/Content/Core/SysFromBundle.prefab"};
};

// Its template lacks the component.
struct SysHollow : MonoSingleton<SysHollow> {
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Core/Hollow", .resource = true};
};

// Asks for its own instance while being created.
struct SysReentrant : MonoSingleton<SysReentrant> {
  static inline SysReentrant* seenInCreate = nullptr;
  // The link is not stored yet when the hook runs, so Instance has to find the component already
  // attached; otherwise it would start a second creation from inside the first.
  void OnCreate() override { seenInCreate = Instance(); }
};

// Its template appears only later.
struct SysLate : MonoSingleton<SysLate> {
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Core/Late", .resource = true};
};

// Builds a template clone by hand: a root carrying T and a settings child.
template <class T>
SceneObject* BuildClone(const std::string& rootName) {
  SceneObject* root = SceneObject::Create(rootName);
  root->Attach<T>();
  // The child lets a test see that the clone is kept whole, not just its component.
  SceneObject::Create("Settings", root);
  return root;
}

}  // namespace

class MonoSingletons : public brio::test::EngineFixture {
 protected:
  std::vector<std::string> loaded;
  void SetUp() override {
    // The counter is static and would otherwise carry over from the test before.
    SysPlain::creations = 0;
    SingletonTemplateSource::SetResourceLoader([this](const std::string& path) -> SceneObject* {
      loaded.push_back("resource:" + path);
      if (path == "Core/SysFromResource") return BuildClone<SysFromResource>("SysFromResource(Clone)");
      if (path == "Core/Hollow") return SceneObject::Create("Hollow(Clone)");
      // Any other path, such as the one of SysLate, ends here and stands for a template that does
      // not exist.
      throw brio::Error("no built-in resource \"" + path + "\"");
    });
    SingletonTemplateSource::SetBundleLoader([this](const std::string& path) -> SceneObject* {
      loaded.push_back("bundle:" + path);
      return BuildClone<SysFromBundle>("template");
    });
  }
  void TearDown() override {
    // Both loaders capture this fixture by pointer, so they must be removed before it is
    // destroyed, or a later load would call into a dead object.
    SingletonTemplateSource::SetResourceLoader(nullptr);
    SingletonTemplateSource::SetBundleLoader(nullptr);
    EngineFixture::TearDown();
  }
};

TEST_F(MonoSingletons, FirstReadCreatesAHiddenObjectNamedAfterTheTypeThatSurvivesSceneChanges) {
  EXPECT_FALSE(SysPlain::IsValid());
  SysPlain* service = SysPlain::Instance();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(SysPlain::Instance(), service);
  EXPECT_EQ(SysPlain::creations, 1);
  EXPECT_FALSE(SysPlain::validDuringCreation);  // the hook runs before the link is stored
  SceneObject& object = service->sceneObject();
  EXPECT_EQ(object.name(), "SysPlain");
  EXPECT_EQ(object.hideFlags(), HideFlags::HiddenInListing);
  EXPECT_EQ(object.scene(), &SceneDirector::keptScene());
  // Moving to another scene takes the active scene's objects away; the service stays because it
  // sits in the kept scene.
  SceneDirector::RegisterScene("Next", [](Scene&) {});
  SceneDirector::BeginLoad("Next");
  Step();
  EXPECT_TRUE(SysPlain::IsValid());
  EXPECT_EQ(SysPlain::Instance(), service);
}

TEST_F(MonoSingletons, IsValidNeverCreates) {
  EXPECT_FALSE(SysPlain::IsValid());
  EXPECT_FALSE(SysPlain::IsValid());
  EXPECT_EQ(SceneDirector::keptScene().rootCount(), 0u);
  EXPECT_EQ(SysPlain::creations, 0);
}

TEST_F(MonoSingletons, ADescriptorWithoutPathMakesAPlainObjectWithItsFlags) {
  SysVisible* service = SysVisible::Instance();
  EXPECT_EQ(service->sceneObject().name(), "SysVisible");
  EXPECT_EQ(service->sceneObject().hideFlags(), 0);
}

TEST_F(MonoSingletons, AnActiveComponentInTheSceneIsAdoptedAsItIs) {
  SceneObject* existing = SceneObject::Create("Placed");
  existing->set_hideFlags(0);
  SysPlain* placed = existing->Attach<SysPlain>();
  EXPECT_EQ(SysPlain::Instance(), placed);
  // The one creation comes from Attach; Instance took over the component without running the hook
  // again.
  EXPECT_EQ(SysPlain::creations, 1);
  EXPECT_EQ(existing->name(), "Placed");
  EXPECT_EQ(existing->hideFlags(), 0);
  EXPECT_EQ(existing->scene(), &SceneDirector::activeScene());  // lives and dies with its scene
}

TEST_F(MonoSingletons, ADisabledComponentInTheSceneIsNotAdopted) {
  SceneObject::Create("Placed")->Attach<SysPlain>()->set_enabled(false);
  SysPlain* service = SysPlain::Instance();
  EXPECT_EQ(service->sceneObject().name(), "SysPlain");
  // Attach counts the first creation, before the component is disabled, and Instance counts the
  // second for its own new object.
  EXPECT_EQ(SysPlain::creations, 2);
}

TEST_F(MonoSingletons, AfterItsObjectIsDestroyedTheNextReadCreatesAFreshService) {
  SysPlain* first = SysPlain::Instance();
  // The object is destroyed at once, so IsValid must turn false without a frame in between.
  DestroyNow(&first->sceneObject());
  EXPECT_FALSE(SysPlain::IsValid());
  SysPlain* second = SysPlain::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isLive());
  EXPECT_EQ(SysPlain::creations, 2);
  EXPECT_EQ(SceneDirector::keptScene().rootCount(), 1u);
}

TEST_F(MonoSingletons, ResourceTemplateIsClonedNamedAfterTheTypeWithItsFlags) {
  SysFromResource* service = SysFromResource::Instance();
  ASSERT_NE(service, nullptr);
  EXPECT_THAT(loaded, ::testing::ElementsAre("resource:Core/SysFromResource"));
  SceneObject& object = service->sceneObject();
  EXPECT_EQ(object.name(), "SysFromResource");
  EXPECT_EQ(object.hideFlags(), 0);
  EXPECT_EQ(object.scene(), &SceneDirector::keptScene());
  ASSERT_EQ(object.childCount(), 1u);
  EXPECT_EQ(object.child(0)->name(), "Settings");
}

TEST_F(MonoSingletons, BundleTemplateIsClonedUnderTheDescriptorsName) {
  SysFromBundle* service = SysFromBundle::Instance();
  ASSERT_NE(service, nullptr);
  EXPECT_THAT(loaded, ::testing::ElementsAre("bundle:Assets/Content/Core/SysFromBundle.prefab"));
  EXPECT_EQ(service->sceneObject().name(), "BundleService");
  EXPECT_EQ(service->sceneObject().hideFlags(), HideFlags::HiddenInListing);
}

// A failed attempt is not remembered: each Instance call asks the loader again, which gives the
// two entries in loaded. IsValid asks for nothing.
TEST_F(MonoSingletons, ATemplateWithoutTheComponentLeavesTheInstanceAbsentAndTriesAgain) {
  EXPECT_EQ(SysHollow::Instance(), nullptr);
  EXPECT_FALSE(SysHollow::IsValid());
  EXPECT_EQ(SysHollow::Instance(), nullptr);
  EXPECT_EQ(loaded.size(), 2u);
}

// The same failure takes two routes: Instance lets the error out to its caller, while Create
// catches it and logs it.
TEST_F(MonoSingletons, AMissingLoaderFailsInstanceAndIsLoggedByCreate) {
  SingletonTemplateSource::SetResourceLoader(nullptr);
  try {
    SysFromResource::Instance();
    FAIL() << "Instance should fail";
  } catch (const brio::Error& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("not available"));
  }
  // Starts after the Instance call, so the single exception counted below belongs to Create.
  brio::test::LogCapture log;
  SysFromResource::Create();
  auto exceptions = log.OfType(LogType::Exception);
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_THAT(exceptions[0].text, ::testing::HasSubstr("not available"));
  EXPECT_FALSE(SysFromResource::IsValid());
}

// Create swallows the loader's error, so a caller learns of it from the log or from IsValid. Once
// a working loader is set, the next read succeeds.
TEST_F(MonoSingletons, CreateWithAMissingTemplateLogsAndALaterReadTriesAgain) {
  brio::test::LogCapture log;
  SysLate::Create();
  EXPECT_EQ(log.OfType(LogType::Exception).size(), 1u);
  EXPECT_FALSE(SysLate::IsValid());
  SingletonTemplateSource::SetResourceLoader([](const std::string&) { return BuildClone<SysLate>("late"); });
  EXPECT_NE(SysLate::Instance(), nullptr);
  SysLate::Create();  // already there: nothing more
  // One root shows that neither the failed first Create nor the repeated one left an object
  // behind.
  EXPECT_EQ(SceneDirector::keptScene().rootCount(), 1u);
}

TEST_F(MonoSingletons, ReadingTheInstanceDuringItsOwnCreationFindsTheComponentBeingCreated) {
  SysReentrant* service = SysReentrant::Instance();
  EXPECT_EQ(SysReentrant::seenInCreate, service);
  EXPECT_EQ(SceneDirector::keptScene().rootCount(), 1u);
  // Nothing may remain in the active scene: the object has to end up in the kept scene even though
  // the hook read the instance midway.
  EXPECT_EQ(SceneDirector::activeScene().rootCount(), 0u);
}
