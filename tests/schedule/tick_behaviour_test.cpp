// Ticks run by a component for its object: time, replacing and stopping from
// outside and inside the running tick, destruction, failures.
#include <brio/schedule/tick_behaviour.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/object.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/spawn.h>
#include <brio/engine/time.h>
#include <brio/schedule/tick_behaviour_late_update.h>
#include <brio/schedule/tick_delay.h>
#include <brio/schedule/tick_frame.h>
#include <brio/schedule/tick_lerp_float.h>
#include "tick_fixture.h"
#include <brio/testing/log_capture.h>

namespace {

using ::testing::ElementsAre;
using brio::Tick;
using brio::TickBehaviour;
using brio::TickBehaviourLateUpdate;
using brio::TickDelay;
using brio::engine::SceneObject;
using brio::engine::Time;
using brio::test::Journal;
using brio::test::ProbeTick;

class TickBehaviourTest : public brio::test::TickFixture {
 protected:
  // Must stay declared before `ticks`, whose initializer reads it.
  SceneObject* object = SceneObject::Create("Animated");
  TickBehaviour* ticks = TickBehaviour::Get(object);
};

TEST_F(TickBehaviourTest, StepsAreGameOrRealTimeTimesTheObjectsScale) {
  struct Case {
    const char* what;
    bool unscaleTime;
    float scale;
    float timeScale;
    // The delay ends when its time exceeds one second, not when it reaches it. At 0.125 per frame,
    // 8 frames give exactly 1.0, so the 9th finishes. Scale 2 makes steps of 0.25, where the 5th
    // is the first past 1.0; a factor of 0.5 makes steps of 0.0625, where it is the 17th.
    int frames;  // of 0.125 real seconds until a one-second delay has finished; 0: never
  };
  const Case cases[] = {
      {"game time", false, 1, 1, 9},
      {"game time stands still at time scale 0", false, 1, 0, 0},
      {"real time goes on at time scale 0", true, 1, 0, 9},
      {"scale 2 finishes a little after half a second", false, 2, 1, 5},
      {"the factor applies to real time too", true, 0.5f, 0, 17},
      {"game time at half speed", false, 1, 0.5f, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Time::set_timeScale(c.timeScale);
    ticks->unscaleTime = c.unscaleTime;
    ticks->scale = c.scale;
    // Stays 0 when the callback has not run within the 20 frames, which is how "never" is
    // recognised.
    int finishedAt = 0;
    // The frame counter runs on from case to case, so each case measures from its own start.
    const int start = Time::frameCount();
    ticks->Delay(1.0f, [&](const std::any&) { finishedAt = Time::frameCount() - start; });
    StepFrames(20);
    EXPECT_EQ(finishedAt, c.frames);
    // In the case that stands still the delay is still pending and refers to this round's locals,
    // so it has to go before they do.
    ticks->StopTick();
  }
}

TEST_F(TickBehaviourTest, GetAddsOneComponentPerObjectAndTheLastUnscaleTimeWins) {
  EXPECT_FALSE(ticks->unscaleTime);
  EXPECT_EQ(TickBehaviour::Get(object, true), ticks);
  EXPECT_TRUE(ticks->unscaleTime);
  // Leaving the argument out writes false over the true set above; it does not mean "keep the
  // setting". Passing a component finds the runner on that component's object.
  EXPECT_EQ(TickBehaviour::Get(static_cast<brio::engine::Component*>(ticks)), ticks);
  EXPECT_FALSE(ticks->unscaleTime);
  EXPECT_EQ(object->componentCount(), 1u);
  // The late-update runner is a component of its own.
  TickBehaviourLateUpdate* late = TickBehaviourLateUpdate::Get(object, true);
  EXPECT_NE(static_cast<brio::TickRunner*>(late), static_cast<brio::TickRunner*>(ticks));
  EXPECT_EQ(TickBehaviourLateUpdate::Get(ticks), late);
  EXPECT_EQ(object->componentCount(), 2u);
}

TEST_F(TickBehaviourTest, StartingFromOutsideEndsTheRunningTickBeforeEnteringTheNewOne) {
  // With 0 steps `a` never finishes by itself, so its leave and dispose can come only from the
  // replacement. `b` finishes at its first step.
  ProbeTick& a = probes("a", 0);
  ProbeTick& b = probes("b", 1);
  ticks->StartTick(&a);
  Step();
  ticks->StartTick(&b);
  // `b` is entered within StartTick, but its first tick waits for the next frame.
  EXPECT_THAT(journal, ElementsAre("enter a", "tick a", "leave a", "dispose a", "enter b"));
  journal.clear();
  // The first frame finishes `b`; the second shows that a finished tick is not advanced again.
  StepFrames(2);
  EXPECT_THAT(journal, ElementsAre("tick b", "leave b", "dispose b"));
  EXPECT_EQ(ticks->currentTick(), nullptr);

  journal.clear();
  ticks->StopTick();  // idle: nothing to do
  EXPECT_TRUE(journal.empty());
}

TEST_F(TickBehaviourTest, StartingFromInsideReplacesTheRunningTickOnceItsStepHasReturned) {
  ProbeTick& a = probes("a", 0);
  ProbeTick& b = probes("b", 0);
  a.during = [&] {
    ticks->StartTick(&b);
    // This entry falls between "tick a" and "leave a", which shows that StartTick returned while
    // `a` was still the running tick.
    journal.push_back("asked");
  };
  ticks->StartTick(&a);
  Step();
  // The exchange happens within the same Step, right after the callback returns, yet "tick b" is
  // missing until the next one.
  EXPECT_THAT(journal, ElementsAre("enter a", "tick a", "asked", "leave a", "dispose a", "enter b"));
  EXPECT_EQ(ticks->currentTick(), &b);
  journal.clear();
  Step();
  EXPECT_THAT(journal, ElementsAre("tick b"));
}

TEST_F(TickBehaviourTest, AReplacementAskedForTwiceInOneStepDisposesTheFirstRequestUnentered) {
  ProbeTick& a = probes("a", 0);
  ProbeTick& first = probes("first", 0);
  ProbeTick& second = probes("second", 0);
  // One request at a time can wait for the step to end. The second call pushes out the first
  // request, which is disposed on the spot, before `a` is left, and without an enter or a leave.
  a.during = [&] {
    ticks->StartTick(&first);
    ticks->StartTick(&second);
  };
  ticks->StartTick(&a);
  Step();
  EXPECT_THAT(journal, ElementsAre("enter a", "tick a", "dispose first", "leave a", "dispose a", "enter second"));

  // A stop after a request drops the request the same way.
  ProbeTick& third = probes("third", 0);
  second.during = [&] {
    ticks->StartTick(&third);
    ticks->StopTick();
  };
  journal.clear();
  Step();
  // StopTick drops the waiting request at once but leaves `second` itself only after its step has
  // returned.
  EXPECT_THAT(journal, ElementsAre("tick second", "dispose third", "leave second", "dispose second"));
  EXPECT_EQ(ticks->currentTick(), nullptr);
}

TEST_F(TickBehaviourTest, StoppingFromInsideEndsTheTickAfterItsStep) {
  int calls = 0;
  // An interval of 0 calls back in every frame, so without the stop three frames would give three
  // calls.
  ticks->Loop(0.0f, [&](const std::any&) {
    ++calls;
    ticks->StopTick();
  });
  StepFrames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ticks->currentTick(), nullptr);
}

TEST_F(TickBehaviourTest, ATickStoppedInItsOwnCallbackIsNotHandedOutAgainByABuilderInTheSameStep) {
  // The callback stops its delay and starts a new one at once: the old
  // object is still inside its step, so the pool must not give it out yet.
  Tick* replacement = nullptr;
  int later = 0;
  Tick* first = ticks->Delay(0.0f, [&](const std::any&) {
    ticks->StopTick();
    replacement = ticks->Delay(0.0f, [&](const std::any&) { ++later; });
  });
  Step();
  ASSERT_NE(replacement, nullptr);
  // Were the old delay handed out again, both pointers would be the same.
  EXPECT_NE(replacement, first);
  // The step has returned by now and the old delay has been disposed, which resets its handle.
  EXPECT_EQ(first->handle(), Tick::INVALID);
  EXPECT_EQ(ticks->currentTick(), replacement);
  Step();
  EXPECT_EQ(later, 1);
  EXPECT_EQ(ticks->currentTick(), nullptr);
}

TEST_F(TickBehaviourTest, TheRunningTickCannotBeStartedAgainFromItsOwnCallback) {
  brio::test::LogCapture log;
  ProbeTick& a = probes("a", 0);
  // The refusal shows as a null result and a log entry; the request does not count as a
  // replacement.
  a.during = [&] { EXPECT_EQ(ticks->StartTick(&a), nullptr); };
  ticks->StartTick(&a);
  StepFrames(2);
  // There is no "leave a": the refused start leaves `a` running, and it is advanced again in the
  // second frame.
  EXPECT_THAT(journal, ElementsAre("enter a", "tick a", "tick a"));
  EXPECT_TRUE(log.Contains("is already started"));
}

TEST_F(TickBehaviourTest, DestroyingTheObjectEndsTheRunningTick) {
  struct Case {
    const char* what;
    bool late;
    bool fromInside;
  };
  const Case cases[] = {
      {"TickBehaviour, destroyed from outside", false, false},
      {"TickBehaviour, destroyed by its own tick", false, true},
      {"TickBehaviourLateUpdate, destroyed from outside", true, false},
      {"TickBehaviourLateUpdate, destroyed by its own tick", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The journal belongs to the fixture and is shared by the cases, so entries of the previous
    // host must go first.
    journal.clear();
    SceneObject* host = SceneObject::Create("Host");
    // The two runners are different classes, so both branches are cast to their common base to
    // give the conditional one type.
    brio::TickRunner* runner = c.late ? static_cast<brio::TickRunner*>(TickBehaviourLateUpdate::Get(host))
                                      : static_cast<brio::TickRunner*>(TickBehaviour::Get(host));
    ProbeTick& probe = probes("p", 0);
    // DestroyNow takes effect while the probe's step is still on the stack; the leave and dispose
    // must nevertheless come after "tick p".
    if (c.fromInside) probe.during = [host] { brio::engine::DestroyNow(host); };
    runner->StartTick(&probe);
    // The expected journal is the same as for destruction from inside, with one "tick p": after
    // Destroy the host still runs through one more update before it goes.
    if (!c.fromInside) brio::engine::Destroy(host);
    StepFrames(2);
    EXPECT_THAT(journal, ElementsAre("enter p", "tick p", "leave p", "dispose p"));
  }
}

TEST_F(TickBehaviourTest, ATickStartedWhileTheObjectIsBeingDestroyedEndsWithTheComponent) {
  ProbeTick& dying = probes("dying", 0);
  ProbeTick& late = probes("late", 0);
  dying.during = [&] {
    brio::engine::DestroyNow(object);
    ticks->StartTick(&late);  // the component will never update again
  };
  ticks->StartTick(&dying);
  StepFrames(2);
  // `late` is entered once `dying` has gone, but it never gets a tick. It still receives its leave
  // and dispose, so a tick accepted this late is not left open.
  EXPECT_THAT(journal, ElementsAre("enter dying", "tick dying", "leave dying", "dispose dying", "enter late",
                                   "leave late", "dispose late"));
}

TEST_F(TickBehaviourTest, TheLateUpdateRunnerAdvancesAfterTheFramesUpdates) {
  auto* late = TickBehaviourLateUpdate::Get(object);
  std::vector<std::string> order;
  // Started before the other one on purpose: if the order of starting decided, "late" would come
  // first in each frame.
  late->Lerp(0, 1, 1, [&](const std::any&, float) { order.push_back("late"); });
  ticks->LerpFloat(0, 1, 1, [&](const std::any&, float) { order.push_back("update"); });
  StepFrames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"update", "late", "update", "late"}));
}

TEST_F(TickBehaviourTest, BuildersStartEachKindAndCompositesOfTheirOwn) {
  std::vector<std::string> seen;
  // `what` is captured by value because the returned callback outlives this call; `seen` outlives
  // the callbacks and is captured by reference.
  const auto note = [&](const char* what) { return [&seen, what](const std::any&) { seen.push_back(what); }; };
  ticks->Sequence(TickDelay::Get(0, note("delay")), brio::TickFrame::Get(1, note("frame")));
  // The delay ends in the first frame and the frame wait in the second, so the third is there to
  // show that nothing more is called.
  StepFrames(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"delay", "frame"}));
  EXPECT_EQ(ticks->currentTick(), nullptr);

  seen.clear();
  std::vector<Tick*> children{TickDelay::Get(0, note("a")), TickDelay::Get(0.2f, note("b"))};
  ticks->Parallel(children);
  // With steps of 0.125, `b` is not past 0.2 after one frame but is after two, at 0.25.
  StepFrames(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));

  seen.clear();
  ticks->Repeate(TickDelay::Get(0, note("again")), 2);
  StepFrames(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"again", "again"}));

  std::vector<float> points;
  ticks->LerpBezier({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 0.25f,
                    [&](const std::any&, brio::engine::Vector3 p) { points.push_back(p.y); });
  StepFrames(3);
  // The first step is half of the duration, where the control point weighs 2 * 0.5 * 0.5 = 0.5 and
  // its height 2 gives 1. The second step reaches the end at height 0, and the third passes the
  // duration and reports the end once more.
  EXPECT_EQ(points, (std::vector<float>{1, 0, 0}));
}

TEST_F(TickBehaviourTest, AFailingTickStaysAndTheComponentIsNotLeftInsideItsStep) {
  brio::test::LogCapture log;
  ProbeTick& failing = probes("failing", 0);
  int failures = 0;
  failing.during = [&] {
    // Throws when the counter is 0 and counts up either way, so setting `failures` back to 0 arms
    // the next throw.
    if (failures++ == 0) throw std::runtime_error("tick broke");
  };
  ticks->StartTick(&failing);
  Step();
  EXPECT_TRUE(log.Contains("tick broke"));
  EXPECT_EQ(ticks->currentTick(), &failing);
  Step();  // advanced again
  // The throw brought neither a leave nor a dispose: the tick stays current and is stepped again
  // as usual.
  EXPECT_THAT(journal, ElementsAre("enter failing", "tick failing", "tick failing"));

  // A stop from outside now acts at once instead of waiting for a step.
  failures = 0;
  Step();
  journal.clear();
  // Comes right after a failed step. If the component still believed itself inside that step, the
  // stop would be put off and the journal would stay empty.
  ticks->StopTick();
  EXPECT_THAT(journal, ElementsAre("leave failing", "dispose failing"));
  EXPECT_EQ(ticks->currentTick(), nullptr);
}

TEST_F(TickBehaviourTest, AClonedObjectKeepsTheSettingsAndStartsIdle) {
  ticks->scale = 3;
  ticks->unscaleTime = true;
  // Gives the original a running tick, so that an idle copy proves the tick was not carried over.
  ticks->Delay(5.0f, nullptr);
  SceneObject* copy = brio::engine::Clone(*object);
  auto* copied = copy->Find<TickBehaviour>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->scale, 3.0f);
  EXPECT_TRUE(copied->unscaleTime);
  EXPECT_EQ(copied->currentTick(), nullptr);
}

}  // namespace
