/*
 * Pins down when objects and components die and in which order their hooks run. Tests build a
 * small tree whose HookRecorder components write entries such as "a:OnStart" into the fixture's
 * shared journal. They then call Destroy, which waits for the end of a frame run by Step, or
 * DestroyNow, which finishes before it returns. Weak links show whether a target still lives.
 * Attaching a recorder already writes entries, so tests that compare the journal clear it after
 * the setup.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/engine/error.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/weak.h>
#include "hook_recorder.h"
#include <brio/testing/engine_fixture.h>

using namespace brio::engine;
using brio::test::HookRecorder;
using brio::test::Journal;
using ::testing::ElementsAre;

class Destruction : public brio::test::EngineFixture {
 protected:
  Journal journal;
};

TEST_F(Destruction, DeferredDestroyTakesEffectAtTheEndOfTheFrame) {
  SceneObject* object = SceneObject::Create("A");
  auto* recorder = object->Attach<HookRecorder>(journal, "a");
  Weak<SceneObject> objectLink = object;
  Weak<HookRecorder> componentLink = recorder;
  bool destroyed = false;
  // The request comes from inside the object's own update, so the expected late update shows that
  // the request alone stops nothing.
  recorder->onUpdate = [&] {
    if (!destroyed) Destroy(object);
    destroyed = true;
  };
  journal.clear();
  Step();
  // Still live for the rest of its frame: late update ran, then destruction.
  EXPECT_THAT(journal, ElementsAre("a:OnStart", "a:OnUpdate", "a:OnLateUpdate", "a:OnDisabled", "a:OnDestroying"));
  EXPECT_FALSE(objectLink);
  EXPECT_FALSE(componentLink);
  EXPECT_EQ(SceneDirector::activeScene().rootCount(), 0u);
}

TEST_F(Destruction, DestroyOutsideAFrameWaitsForTheNextFrame) {
  Weak<SceneObject> link = SceneObject::Create("A");
  Destroy(link.get());
  // Between the request and the next frame the object stays usable, and only isDestroyRequested
  // tells it apart.
  EXPECT_TRUE(link);
  EXPECT_TRUE(link->isDestroyRequested());
  Step();
  EXPECT_FALSE(link);
}

TEST_F(Destruction, ImmediateDestroyEndsEverythingBeforeReturning) {
  SceneObject* parent = SceneObject::Create("P");
  SceneObject* child = SceneObject::Create("C", parent);
  parent->Attach<HookRecorder>(journal, "p");
  child->Attach<HookRecorder>(journal, "c");
  Weak<SceneObject> childLink = child;
  Weak<HookRecorder> childComponent = child->Find<HookRecorder>();
  journal.clear();
  // Destroying the parent takes the child with it; the child is not named in any call.
  DestroyNow(parent);
  // Every object is disabled first, parent first; then destroyed, parent first.
  EXPECT_THAT(journal, ElementsAre("p:OnDisabled", "c:OnDisabled", "p:OnDestroying", "c:OnDestroying"));
  EXPECT_FALSE(childLink);
  EXPECT_FALSE(childComponent);
  EXPECT_EQ(SceneDirector::activeScene().rootCount(), 0u);
  DestroyNow(childLink.get());  // a dead link is ignored
  Destroy(childLink.get());
}

TEST_F(Destruction, DestructionHooksSeeTheWholeSubtreeStillLive) {
  SceneObject* parent = SceneObject::Create("P");
  SceneObject* child = SceneObject::Create("C", parent);
  auto* recorder = parent->Attach<HookRecorder>(journal, "p");
  Weak<SceneObject> childLink = child;
  // Starts as false, so the test also fails if the hook does not run at all.
  bool childLiveInHook = false;
  recorder->onDestroying = [&] { childLiveInHook = static_cast<bool>(childLink); };
  DestroyNow(parent);
  EXPECT_TRUE(childLiveInHook);
  EXPECT_FALSE(childLink);
}

TEST_F(Destruction, DestroyingAComponentLeavesItsObjectAndSiblings) {
  SceneObject* object = SceneObject::Create("A");
  auto* a = object->Attach<HookRecorder>(journal, "a");
  object->Attach<HookRecorder>(journal, "b");
  Weak<HookRecorder> link = a;
  // The pointer's type decides what dies: a component pointer removes that component and leaves
  // the object in the scene.
  Destroy(a);
  Step();
  EXPECT_FALSE(link);
  ASSERT_EQ(object->componentCount(), 1u);
  // Recorder a is gone, so this lookup can only find b.
  EXPECT_EQ(object->Find<HookRecorder>()->isLive(), true);
}

TEST_F(Destruction, ComponentsDestroyedAndAddedDuringTheUpdateLoopAreHandled) {
  SceneObject* object = SceneObject::Create("A");
  auto* a = object->Attach<HookRecorder>(journal, "a");
  auto* b = object->Attach<HookRecorder>(journal, "b");
  object->Attach<HookRecorder>(journal, "c");
  Weak<HookRecorder> bLink = b;
  int frame = 0;
  a->onUpdate = [&] {
    // The first frame is left alone so that the OnStart entries are out of the way before the
    // journal is cleared; the changes then happen in the middle of the second frame.
    if (++frame != 2) return;
    DestroyNow(bLink.get());  // b was not updated yet this frame
    // The rest of the handler must not touch a; it uses only the object and the journal.
    DestroyNow(a);            // destroys the component that is running
    object->Attach<HookRecorder>(journal, "d");
  };
  Step();
  journal.clear();
  Step();
  // Component b loses its turn because it died before the loop reached it, and c still gets its
  // own. The new d is created and enabled inside Attach, but gets neither OnStart nor an update in
  // the frame that added it.
  EXPECT_THAT(journal, ElementsAre("a:OnUpdate", "b:OnDisabled", "b:OnDestroying", "a:OnDisabled",
                                   "a:OnDestroying", "d:OnCreate", "d:OnEnabled", "c:OnUpdate", "c:OnLateUpdate"));
  journal.clear();
  Step();
  // The start of d comes before any update of this frame, and its updates follow those of c, which
  // was attached earlier.
  EXPECT_THAT(journal, ElementsAre("d:OnStart", "c:OnUpdate", "d:OnUpdate", "c:OnLateUpdate", "d:OnLateUpdate"));
}

TEST_F(Destruction, AHookDestroyingAnAncestorOfTheObjectBeingDestroyedIsSafe) {
  SceneObject* parent = SceneObject::Create("P");
  SceneObject* child = SceneObject::Create("C", parent);
  SceneObject::Create("Sibling", parent);
  auto* recorder = child->Attach<HookRecorder>(journal, "c");
  parent->Attach<HookRecorder>(journal, "p");
  Weak<SceneObject> parentLink = parent;
  // Re-enters destruction from below: the child is halfway through its own when its parent, which
  // contains it, is destroyed as well.
  recorder->onDestroying = [&] { DestroyNow(parentLink.get()); };
  journal.clear();
  DestroyNow(child);
  // The child's hooks appear once, although the parent's destruction covers the same subtree
  // again.
  EXPECT_THAT(journal, ElementsAre("c:OnDisabled", "c:OnDestroying", "p:OnDisabled", "p:OnDestroying"));
  EXPECT_FALSE(parentLink);
  EXPECT_EQ(SceneDirector::activeScene().rootCount(), 0u);
}

TEST_F(Destruction, ObjectsBeingDestroyedRefuseNewPartsAndMoves) {
  SceneObject* object = SceneObject::Create("A");
  SceneObject* outside = SceneObject::Create("B");
  auto* recorder = object->Attach<HookRecorder>(journal, "a");
  std::vector<std::string> refusals;
  recorder->onDestroying = [&] {
    // Catches only brio::Error, so a call that succeeds or throws another type adds nothing to the
    // list and the count falls short of four.
    auto attempt = [&](auto action) {
      try {
        action();
      } catch (const brio::Error& error) {
        refusals.push_back(error.what());
      }
    };
    attempt([&] { object->Attach<HookRecorder>(journal, "late"); });
    attempt([&] { SceneObject::Create("child", object); });
    attempt([&] { outside->SetParent(object); });
    // Moving out is refused like moving in, so a hook cannot rescue an object from its
    // destruction.
    attempt([&] { object->SetParent(outside); });
  };
  DestroyNow(object);
  EXPECT_EQ(refusals.size(), 4u);
  // The refused SetParent left the other object where it was, at the root.
  EXPECT_EQ(outside->parent(), nullptr);
}

TEST_F(Destruction, DestroyQueuedByADestructionHookRunsInTheSameFrame) {
  SceneObject* a = SceneObject::Create("A");
  Weak<SceneObject> b = SceneObject::Create("B");
  // The request for B arrives while A's is being carried out, so one Step has to handle requests
  // that are added during the destruction itself.
  a->Attach<HookRecorder>(journal, "a")->onDestroying = [&] { Destroy(b.get()); };
  Destroy(a);
  Step();
  EXPECT_FALSE(b);
}
