/*
 * Exercises loading, unloading and resetting scenes through the engine fixture. BeginLoad only
 * queues a load, which takes effect during the next Step, while UnloadScene and Engine::Reset act
 * at once. The tests follow the results through weak links, which read false once their object is
 * gone, and through a journal in which recorder components log their hooks in order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/engine/error.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include <brio/engine/weak.h>
#include "hook_recorder.h"
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>

using namespace brio::engine;
using brio::test::HookRecorder;
using brio::test::Journal;
using ::testing::ElementsAre;

namespace {
struct Host : Behaviour {};

std::vector<std::string> Names(const std::vector<Scene*>& scenes) {
  std::vector<std::string> names;
  for (Scene* scene : scenes) names.push_back(scene->name());
  return names;
}
}  // namespace

class Scenes : public brio::test::EngineFixture {
 protected:
  Journal journal;
  void SetUp() override {
    SceneDirector::RegisterScene("Level", [](Scene& scene) {
      SceneObject::Create("LevelRoot");
      SceneObject::CreateIn(scene, "Second");
    });
    // Create names no scene, yet the root must land in the scene being built, even when an
    // additive load leaves another scene active.
    SceneDirector::RegisterScene("Overlay", [](Scene&) { SceneObject::Create("OverlayRoot"); });
  }
};

TEST_F(Scenes, StartsWithOneEmptyActiveSceneAndTheKeptScene) {
  // The kept scene exists from the start but is left out of loadedScenes.
  EXPECT_THAT(Names(SceneDirector::loadedScenes()), ElementsAre("Untitled"));
  EXPECT_EQ(&SceneDirector::activeScene(), SceneDirector::loadedScenes()[0]);
  EXPECT_EQ(SceneDirector::keptScene().rootCount(), 0u);
  EXPECT_NE(SceneDirector::keptScene().handle(), SceneDirector::activeScene().handle());
}

TEST_F(Scenes, SingleLoadReplacesTheScenesButKeepsSurvivors) {
  SceneObject* doomed = SceneObject::Create("Doomed");
  doomed->Attach<HookRecorder>(journal, "doomed");
  SceneObject* survivor = SceneObject::Create("Survivor");
  SceneObject* survivorChild = SceneObject::Create("Child", survivor);
  survivor->Attach<HookRecorder>(journal, "survivor");
  SceneDirector::KeepAcrossScenes(survivorChild);  // keeps the whole root
  Weak<SceneObject> doomedLink = doomed, survivorLink = survivor;
  // Attaching has already logged OnCreate and OnEnabled for both recorders; clearing leaves only
  // what the frame with the load adds.
  journal.clear();

  auto request = SceneDirector::BeginLoad("Level");
  EXPECT_TRUE(request->keepWaiting());
  Step();
  EXPECT_TRUE(request->done());
  EXPECT_EQ(request->error(), "");
  EXPECT_FALSE(doomedLink);
  ASSERT_TRUE(survivorLink);
  EXPECT_EQ(survivor->scene(), &SceneDirector::keptScene());
  EXPECT_TRUE(survivor->Find<HookRecorder>()->isLive());
  // The old scene's objects end after the frame's updates; survivors see nothing.
  EXPECT_THAT(journal, ElementsAre("doomed:OnStart", "survivor:OnStart", "doomed:OnUpdate", "survivor:OnUpdate",
                                   "doomed:OnLateUpdate", "survivor:OnLateUpdate", "doomed:OnDisabled",
                                   "doomed:OnDestroying"));
  EXPECT_THAT(Names(SceneDirector::loadedScenes()), ElementsAre("Level"));
  Scene& level = SceneDirector::activeScene();
  EXPECT_EQ(request->scene(), &level);
  ASSERT_EQ(level.rootCount(), 2u);
  EXPECT_EQ(level.root(0)->name(), "LevelRoot");
  EXPECT_EQ(level.root(1)->name(), "Second");
}

TEST_F(Scenes, AdditiveLoadAddsASceneAndLeavesTheActiveOne) {
  SceneObject::Create("Kept");
  auto request = SceneDirector::BeginLoad("Overlay", SceneLoadMode::Additive);
  Step();
  EXPECT_THAT(Names(SceneDirector::loadedScenes()), ElementsAre("Untitled", "Overlay"));
  EXPECT_EQ(SceneDirector::activeScene().name(), "Untitled");
  EXPECT_EQ(SceneDirector::activeScene().rootCount(), 1u);
  ASSERT_NE(request->scene(), nullptr);
  EXPECT_EQ(request->scene()->root(0)->name(), "OverlayRoot");
}

TEST_F(Scenes, AFrameTaskWaitingOnALoadResumesTheFrameAfterIt) {
  Host* host = SceneObject::Create("Loader")->Attach<Host>();
  // A single load destroys the objects of the old scene, so the task's host has to be kept to
  // outlive it.
  SceneDirector::KeepAcrossScenes(&host->sceneObject());
  int resumedAt = 0;
  // The coroutine reaches its captures through this closure object, so the closure is held in a
  // local that lives past StepFrames. Calling a temporary lambda would leave the resumed coroutine
  // with dangling captures.
  auto task = [&]() -> FrameTask {
    auto request = SceneDirector::BeginLoad("Level");
    co_await request;
    resumedAt = Time::frameCount();
  };
  host->StartTask(task());
  StepFrames(3);
  // resumedAt stays 0 if the task never gets past the await, so 2 proves both that it resumed and
  // in which frame.
  EXPECT_EQ(resumedAt, 2);
}

TEST_F(Scenes, UnknownSceneIsRefusedAtTheRequest) {
  EXPECT_THROW(SceneDirector::BeginLoad("Missing"), brio::Error);
}

TEST_F(Scenes, TheSceneSourceServesNamesTheRegistryLacks) {
  std::vector<std::string> asked;
  SceneDirector::SetSceneSource([&](const std::string& name) -> SceneBuilder {
    asked.push_back(name);
    // An empty builder tells the director that the source does not know the name either, and
    // BeginLoad then throws, as it does for Nowhere below.
    if (name != "FromBundle") return {};
    return [](Scene&) { SceneObject::Create("Bundled"); };
  });
  auto request = SceneDirector::BeginLoad("FromBundle");
  EXPECT_THROW(SceneDirector::BeginLoad("Nowhere"), brio::Error);
  SceneDirector::BeginLoad("Level", SceneLoadMode::Additive);  // registered: the source is not asked
  Step();
  // One entry for each unregistered name: the builder is fetched at the request, and the Step does
  // not ask again.
  EXPECT_THAT(asked, ElementsAre("FromBundle", "Nowhere"));
  EXPECT_EQ(request->scene()->root(0)->name(), "Bundled");
}

TEST_F(Scenes, AFailingBuilderIsReportedOnTheRequestAndLogged) {
  brio::test::LogCapture log;
  SceneDirector::RegisterScene("Broken", [](Scene&) {
    SceneObject::Create("Partial");
    throw brio::Error("scene data corrupt");
  });
  auto request = SceneDirector::BeginLoad("Broken");
  Step();
  EXPECT_TRUE(request->done());
  EXPECT_EQ(request->error(), "scene data corrupt");
  // A failure does not roll the load back. The scene stays loaded and active with the one root
  // made before the throw, and the request still counts as done.
  EXPECT_EQ(SceneDirector::activeScene().name(), "Broken");
  EXPECT_EQ(SceneDirector::activeScene().rootCount(), 1u);
  EXPECT_EQ(log.OfType(LogType::Exception).size(), 1u);
}

TEST_F(Scenes, UnloadingASceneDestroysItsObjectsNow) {
  SceneDirector::BeginLoad("Overlay", SceneLoadMode::Additive);
  Step();
  Scene* overlay = SceneDirector::FindScene("Overlay");
  ASSERT_NE(overlay, nullptr);
  // Held weakly because the test asks about the root after the unload; no Step runs in between, so
  // the destruction must be immediate.
  Weak<SceneObject> root = overlay->root(0);
  SceneDirector::UnloadScene(*overlay);
  EXPECT_FALSE(root);
  EXPECT_EQ(SceneDirector::FindScene("Overlay"), nullptr);
  EXPECT_THROW(SceneDirector::UnloadScene(SceneDirector::activeScene()), brio::Error);  // the last one
  EXPECT_THROW(SceneDirector::UnloadScene(SceneDirector::keptScene()), brio::Error);
}

TEST_F(Scenes, ResetDestroysKeptObjectsToo) {
  SceneObject* kept = SceneObject::Create("Kept");
  kept->Attach<HookRecorder>(journal, "kept");
  SceneDirector::KeepAcrossScenes(kept);
  Weak<SceneObject> link = kept;
  Engine::Reset();
  EXPECT_FALSE(link);
  // No frame has run, so OnStart is absent, yet the object was enabled and still gets its
  // disabling and destroying hooks.
  EXPECT_THAT(journal, ElementsAre("kept:OnCreate", "kept:OnEnabled", "kept:OnDisabled", "kept:OnDestroying"));
  EXPECT_EQ(SceneDirector::keptScene().rootCount(), 0u);
}

// A destruction hook that makes a replacement of itself, for ever.
struct Phoenix : Behaviour {
  // Static, so it counts across all instances and carries over between uses; the test zeroes it
  // just before the unload.
  static inline int lives = 0;
  void OnDestroying() override {
    ++lives;
    // The replacement goes to the active scene. If that is the scene being torn down, destroying
    // the replacement calls this hook again, so running hooks alone would never empty the scene.
    SceneObject::Create("phoenix")->Attach<Phoenix>();
  }
};

TEST_F(Scenes, ObjectsThatDestructionHooksKeepMakingEndWithoutHooksAndLeaveNothingBehind) {
  brio::test::LogCapture log;
  SceneDirector::BeginLoad("Overlay", SceneLoadMode::Additive);
  Step();
  Scene* overlay = SceneDirector::FindScene("Overlay");
  SceneDirector::MakeActive(*overlay);  // replacements land in the scene being unloaded
  SceneObject::Create("phoenix")->Attach<Phoenix>();
  Phoenix::lives = 0;
  SceneDirector::UnloadScene(*overlay);
  // More than one life shows that replacements had their hooks run too, before the engine gave up
  // and ended the rest without them.
  EXPECT_GT(Phoenix::lives, 1);
  EXPECT_TRUE(log.Contains("ended without hooks"));
  EXPECT_EQ(SceneDirector::FindActive<Phoenix>(), nullptr);
  StepFrames(2);  // nothing ended may still be updated or polled

  // The same check for Reset, which must also leave no Phoenix behind; the final Step shows that
  // frames still run afterwards.
  SceneObject::Create("phoenix")->Attach<Phoenix>();
  Engine::Reset();
  EXPECT_EQ(SceneDirector::FindActive<Phoenix>(), nullptr);
  Step();
}
