// Scene loading from scene bundles: single and additive loads, the owner
// objects that hold the scene bundles, and the immediate unload after a switch.
#include <gtest/gtest.h>

#include "asset_fixture.h"
#include <brio/assets/sys_scene.h>
#include <brio/engine/hide_flags.h>
#include <brio/engine/scene.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>

namespace brio::test {
namespace {

using engine::SceneDirector;

// The two scenes lie in different directories and so in different bundles, which lets the tests
// watch one bundle go while the other stays.
class SceneLoadTest : public AssetTest {
 protected:
  static constexpr const char* kFirst = "Assets/Scenes/One/First.scene";
  static constexpr const char* kSecond = "Assets/Scenes/Two/Second.scene";

  SceneLoadTest() {
    Add(kFirst, "object \"FirstRoot\" {}\nobject \"FirstOther\" {}\n");
    Add(kSecond, "object \"SecondRoot\" {}\n");
    Build();
    Assets();
  }

  // Loads a scene and steps until it calls back; the result.
  bool Load(const std::string& path, int32_t mode) {
    // The callback captures these locals by reference, so Load must not return before it has run.
    int calls = 0;
    bool result = false;
    SysScene::Instance()->LoadSceneAsync(
        path,
        [&](bool success) {
          ++calls;
          result = success;
        },
        mode);
    // Waits for the call and not for a true result, because false is a valid answer that would
    // otherwise never end the wait.
    StepUntil([&] { return calls > 0; });
    // Catches a callback that fires twice by the time the wait ends.
    EXPECT_EQ(calls, 1);
    return result;
  }
  std::vector<std::string> LoadedSceneNames() {
    std::vector<std::string> names;
    for (engine::Scene* scene : SceneDirector::loadedScenes()) names.push_back(scene->name());
    return names;
  }
};

// During the switch a plain count holds the bundle; afterwards an owner object does. The count of
// 0 and the owner count of 1 together show that the hold was passed on and not doubled.
TEST_F(SceneLoadTest, ASingleLoadSwitchesToTheSceneAndHandsTheBundleToAHiddenOwner) {
  ASSERT_TRUE(Load(kFirst, SysScene::Single));
  EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"First"});
  engine::Scene& scene = SceneDirector::activeScene();
  ASSERT_EQ(scene.rootCount(), 2u);
  EXPECT_EQ(scene.root(0)->name(), "FirstRoot");

  const auto& owners = SysScene::Instance()->weakReferences();
  ASSERT_EQ(owners.size(), 1u);
  engine::SceneObject* owner = owners[0].get();
  ASSERT_NE(owner, nullptr);
  // The owner is named after the full path, while the scene itself is just called "First".
  EXPECT_EQ(owner->name(), kFirst);
  EXPECT_EQ(owner->hideFlags(), engine::HideFlags::HiddenAndUnsaved);
  EXPECT_EQ(owner->scene(), &SceneDirector::keptScene());
  AssetBundleWrapper* bundle = Record("Assets/Scenes/One");
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->reference(), 0);  // the count of the switch was given back
  EXPECT_EQ(bundle->ownerCount(), 1u);
}

// No frame is stepped after the second callback, so the first bundle must be gone by then without
// the idle time running out. The list of owners shrinks back to 1, so the first scene's entry does
// not pile up.
TEST_F(SceneLoadTest, ASecondSingleLoadUnloadsTheFirstScenesBundleAtOnce) {
  ASSERT_TRUE(Load(kFirst, SysScene::Single));
  ASSERT_TRUE(Load(kSecond, SysScene::Single));
  EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Second"});
  EXPECT_EQ(Record("Assets/Scenes/One"), nullptr);
  ASSERT_NE(Record("Assets/Scenes/Two"), nullptr);
  EXPECT_TRUE(Record("Assets/Scenes/Two")->hasOwner());
  EXPECT_EQ(SysScene::Instance()->weakReferences().size(), 1u);
}

// Both scenes stay loaded, so each needs its own owner: two entries, where a second single load
// leaves one.
TEST_F(SceneLoadTest, AnAdditiveLoadKeepsTheEarlierScenesBundle) {
  ASSERT_TRUE(Load(kFirst, SysScene::Single));
  ASSERT_TRUE(Load(kSecond, SysScene::Additive));
  EXPECT_EQ(LoadedSceneNames(), (std::vector<std::string>{"First", "Second"}));
  ASSERT_NE(Record("Assets/Scenes/One"), nullptr);
  EXPECT_TRUE(Record("Assets/Scenes/One")->hasOwner());
  EXPECT_EQ(SysScene::Instance()->weakReferences().size(), 2u);
}

TEST_F(SceneLoadTest, AMissingSceneBundleCallsBackFalseAndSwitchesNothing) {
  RemoveBundleFile("Assets/Scenes/Two");
  EXPECT_FALSE(Load(kSecond, SysScene::Single));
  // "Untitled" is the scene that was there before the load; a failed switch must not close it.
  EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Untitled"});
  EXPECT_TRUE(SysScene::Instance()->weakReferences().empty());
}

// Unlike a missing bundle, this failure comes after the bundle was opened, so there is a count to
// give back. A leaked count would keep the bundle loaded for good.
TEST_F(SceneLoadTest, ASceneBundleWithoutTheNamedSceneCallsBackFalseAndGivesItsHoldBack) {
  Add("Assets/Scenes/One/Third.scene", "object \"ThirdRoot\" {}\n");
  Build();
  // The bundle holds First and Third; "Missing" names neither.
  EXPECT_FALSE(Load("Assets/Scenes/One/Missing.scene", SysScene::Single));
  // Still registered, but with a count of 0 it is free to be unloaded as idle.
  ASSERT_NE(Record("Assets/Scenes/One"), nullptr);
  EXPECT_EQ(Record("Assets/Scenes/One")->reference(), 0);
}

}  // namespace
}  // namespace brio::test
