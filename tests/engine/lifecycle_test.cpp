/*
 * Pins down when the engine calls the hooks of a behaviour and in which order. The tests attach
 * HookRecorders that share the fixture's journal, drive the engine with Step or Run, and compare
 * the journal with the full expected sequence. Many clear the journal after the setup, so that
 * only the calls under test remain. Callbacks on the recorders change the tree, attach behaviours,
 * throw or quit in the middle of a hook, to check that the engine copes with changes made while it
 * is calling.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/engine/application.h>
#include <brio/engine/time.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/weak.h>
#include "hook_recorder.h"
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>

using namespace brio::engine;
using brio::test::HookRecorder;
using brio::test::Journal;
using ::testing::ElementsAre;

class Lifecycle : public brio::test::EngineFixture {
 protected:
  Journal journal;
  // Frame-stamped entries make the order across frames visible.
  void Mark(const std::string& label) { journal.push_back("--" + label); }
};

// On an active object OnCreate and OnEnabled run inside Attach, before any frame. OnStart waits
// for the first frame and runs once: enabling again brings back OnEnabled and the updates, but
// neither OnCreate nor OnStart. The frame stepped while disabled leaves no entry. Quitting does
// not disable, so OnDisabled comes only with the destruction, just before OnDestroying.
TEST_F(Lifecycle, HooksRunInOrderFromCreationToQuit) {
  SceneObject* object = SceneObject::Create("A");
  object->Attach<HookRecorder>(journal, "a");
  Mark("frame1");
  Step();
  Mark("frame2");
  Step();
  Mark("disable");
  object->Find<HookRecorder>()->set_enabled(false);
  Step();
  Mark("enable");
  object->Find<HookRecorder>()->set_enabled(true);
  Step();
  Mark("quit");
  Engine::NotifyQuit();
  Mark("destroy");
  DestroyNow(object);
  EXPECT_THAT(journal, ElementsAre("a:OnCreate", "a:OnEnabled", "--frame1", "a:OnStart", "a:OnUpdate",
                                   "a:OnLateUpdate", "--frame2", "a:OnUpdate", "a:OnLateUpdate", "--disable",
                                   "a:OnDisabled", "--enable", "a:OnEnabled", "a:OnUpdate", "a:OnLateUpdate",
                                   "--quit", "a:OnQuit", "--destroy", "a:OnDisabled", "a:OnDestroying"));
}

// Each phase finishes for all behaviours before the next begins, so b has started before a gets
// its first update.
TEST_F(Lifecycle, BehavioursRunInTheOrderTheyBecameLiveAndStartBeforeAnyUpdate) {
  SceneObject* object = SceneObject::Create("A");
  object->Attach<HookRecorder>(journal, "a");
  object->Attach<HookRecorder>(journal, "b");
  journal.clear();
  Step();
  EXPECT_THAT(journal, ElementsAre("a:OnStart", "b:OnStart", "a:OnUpdate", "b:OnUpdate", "a:OnLateUpdate",
                                   "b:OnLateUpdate"));
}

TEST_F(Lifecycle, InactiveObjectDefersCreationUntilFirstActivation) {
  SceneObject* object = SceneObject::Create("A");
  object->set_ownActive(false);
  auto* recorder = object->Attach<HookRecorder>(journal, "a");
  Step();
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(recorder->isLive());
  object->set_ownActive(true);
  // Both hooks run inside set_ownActive, with no Step needed. The second activation gives only
  // OnEnabled, because creation happens once.
  EXPECT_THAT(journal, ElementsAre("a:OnCreate", "a:OnEnabled"));
  object->set_ownActive(false);
  object->set_ownActive(true);
  EXPECT_THAT(journal, ElementsAre("a:OnCreate", "a:OnEnabled", "a:OnDisabled", "a:OnEnabled"));
}

// OnDestroying is the counterpart of OnCreate: a component that never had the one does not get the
// other.
TEST_F(Lifecycle, NeverActivatedComponentIsDestroyedWithoutHooks) {
  SceneObject* object = SceneObject::Create("A");
  object->set_ownActive(false);
  object->Attach<HookRecorder>(journal, "a");
  DestroyNow(object);
  EXPECT_TRUE(journal.empty());
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheSubtreeParentFirst) {
  SceneObject* parent = SceneObject::Create("P");
  SceneObject* child = SceneObject::Create("C", parent);
  SceneObject* grandchild = SceneObject::Create("G", child);
  parent->Attach<HookRecorder>(journal, "p");
  child->Attach<HookRecorder>(journal, "c");
  grandchild->Attach<HookRecorder>(journal, "g");
  journal.clear();
  parent->set_ownActive(false);
  // activeInTree depends on the ancestors, while ownActive keeps the object's own setting, which
  // is what lets the subtree come back later.
  EXPECT_FALSE(grandchild->activeInTree());
  EXPECT_TRUE(grandchild->ownActive());
  EXPECT_THAT(journal, ElementsAre("p:OnDisabled", "c:OnDisabled", "g:OnDisabled"));
  journal.clear();
  child->set_ownActive(false);  // stays off when the parent comes back
  parent->set_ownActive(true);
  // g stays silent too, since its parent c is still off.
  EXPECT_THAT(journal, ElementsAre("p:OnEnabled"));
}

// The hook of c switches the parent off while the engine is still walking down the tree to enable
// it. The nested call disables p and c, which were already enabled, and the outer walk must then
// stop before c2 and g. They get no hook at all, not even OnCreate.
TEST_F(Lifecycle, AnEnableHookThatDeactivatesTheParentAgainLeavesAConsistentState) {
  SceneObject* parent = SceneObject::Create("P");
  SceneObject* child = SceneObject::Create("C", parent);
  SceneObject* grandchild = SceneObject::Create("G", child);
  // Switched off before the recorders are attached, so that their OnCreate waits for the
  // activation below.
  parent->set_ownActive(false);
  auto* p = parent->Attach<HookRecorder>(journal, "p");
  auto* c = child->Attach<HookRecorder>(journal, "c");
  auto* c2 = child->Attach<HookRecorder>(journal, "c2");
  auto* g = grandchild->Attach<HookRecorder>(journal, "g");
  c->onEnabled = [&] { parent->set_ownActive(false); };
  parent->set_ownActive(true);
  EXPECT_THAT(journal, ElementsAre("p:OnCreate", "p:OnEnabled", "c:OnCreate", "c:OnEnabled", "p:OnDisabled",
                                   "c:OnDisabled"));
  for (HookRecorder* recorder : {p, c, c2, g}) EXPECT_FALSE(recorder->isLive());
  EXPECT_FALSE(grandchild->activeInTree());
  // Left in place, the callback would switch the parent off again during the second activation.
  c->onEnabled = nullptr;
  journal.clear();
  parent->set_ownActive(true);
  // p and c were created in the first, broken-off activation and are only enabled now. c2 and g
  // catch up on the OnCreate they missed.
  EXPECT_THAT(journal, ElementsAre("p:OnEnabled", "c:OnEnabled", "c2:OnCreate", "c2:OnEnabled", "g:OnCreate",
                                   "g:OnEnabled"));
}

// Attach creates and enables the new behaviour at once, in the middle of the update of a. It joins
// the frame loop only with the next OnStart, so in the first frame it does not even get
// OnLateUpdate.
TEST_F(Lifecycle, BehaviourAttachedDuringUpdateStartsNextFrame) {
  SceneObject* object = SceneObject::Create("A");
  auto* a = object->Attach<HookRecorder>(journal, "a");
  bool attached = false;
  a->onUpdate = [&] {
    // The flag keeps the second frame from attaching another one.
    if (!attached) object->Attach<HookRecorder>(journal, "late");
    attached = true;
  };
  Step();
  Mark("frame2");
  Step();
  EXPECT_THAT(journal, ElementsAre("a:OnCreate", "a:OnEnabled", "a:OnStart", "a:OnUpdate", "late:OnCreate",
                                   "late:OnEnabled", "a:OnLateUpdate", "--frame2", "late:OnStart", "a:OnUpdate",
                                   "late:OnUpdate", "a:OnLateUpdate", "late:OnLateUpdate"));
}

// Unlike an attach during the update, b still gets its OnStart in the running start step, and so
// takes part in the updates of the same frame.
TEST_F(Lifecycle, BehaviourAttachedDuringTheStartStepStartsAndUpdatesInTheSameFrame) {
  SceneObject* object = SceneObject::Create("A");
  // Setting the callback after Attach is early enough, because OnStart does not run before the
  // first Step.
  object->Attach<HookRecorder>(journal, "a")->onStart = [&] { object->Attach<HookRecorder>(journal, "b"); };
  journal.clear();
  Step();
  EXPECT_THAT(journal, ElementsAre("a:OnStart", "b:OnCreate", "b:OnEnabled", "b:OnStart", "a:OnUpdate", "b:OnUpdate",
                                   "a:OnLateUpdate", "b:OnLateUpdate"));
}

// The exception ends only that one hook call. b is still updated, and a itself still gets its
// OnLateUpdate in the same frame.
TEST_F(Lifecycle, HookExceptionIsLoggedAndTheFrameGoesOn) {
  brio::test::LogCapture log;
  SceneObject* object = SceneObject::Create("A");
  auto* a = object->Attach<HookRecorder>(journal, "a");
  object->Attach<HookRecorder>(journal, "b");
  a->onUpdate = [] { throw std::runtime_error("update failed"); };
  journal.clear();
  Step();
  EXPECT_THAT(journal, ElementsAre("a:OnStart", "b:OnStart", "a:OnUpdate", "b:OnUpdate", "a:OnLateUpdate",
                                   "b:OnLateUpdate"));
  auto exceptions = log.OfType(LogType::Exception);
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_EQ(exceptions[0].text, "update failed");
}

TEST_F(Lifecycle, RunStopsOnQuitRequestAndCallsEveryQuitHook) {
  SceneObject* object = SceneObject::Create("A");
  auto* a = object->Attach<HookRecorder>(journal, "a");
  auto* disabled = object->Attach<HookRecorder>(journal, "off");
  disabled->set_enabled(false);
  int updates = 0;
  a->onUpdate = [&] {
    if (++updates == 3) Application::Quit(7);
  };
  journal.clear();
  // The negative limits do not end the run, so only the Quit in the third update does, and its
  // argument 7 becomes the exit code. No fourth update follows.
  EXPECT_EQ(Engine::Run({.frames = -1, .seconds = -1.0, .frameSeconds = 0.0}), 7);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(Time::frameCount(), 3);
  // A disabled behaviour gets no updates but is still told to quit, in the order of attachment: a,
  // then off.
  EXPECT_EQ(journal.back(), "off:OnQuit");
  EXPECT_EQ(journal[journal.size() - 2], "a:OnQuit");
}

TEST_F(Lifecycle, RunStopsAfterTheFrameLimitWithExitCodeZero) {
  EXPECT_EQ(Engine::Run({.frames = 4, .seconds = -1.0, .frameSeconds = 0.0}), 0);
  // Expects the frame count to begin at 0 in every test.
  EXPECT_EQ(Time::frameCount(), 4);
}

// Input comes before even OnStart, so a behaviour sees the frame's input from its first hook in
// the frame loop. Rendering follows the last OnLateUpdate.
TEST_F(Lifecycle, InputAndRenderSeamsRunAroundTheUpdatesEachFrame) {
  SceneObject* object = SceneObject::Create("A");
  object->Attach<HookRecorder>(journal, "a");
  int64_t input = Engine::AddInputHandler([&] { journal.push_back("input"); });
  Engine::AddRenderer([&] { journal.push_back("render"); });
  journal.clear();
  Step();
  // Removal uses the id that AddInputHandler returned. The second frame then lacks "input", while
  // the renderer goes on.
  Engine::RemoveInputHandler(input);
  Step();
  EXPECT_THAT(journal, ElementsAre("input", "a:OnStart", "a:OnUpdate", "a:OnLateUpdate", "render", "a:OnUpdate",
                                   "a:OnLateUpdate", "render"));
}
