// Sequences, groups and repetitions, frame by frame on SysTick.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include <brio/engine/time.h>
#include <brio/schedule/sys_tick.h>
#include <brio/schedule/tick.h>
#include <brio/schedule/tick_delay.h>
#include <brio/schedule/tick_frame.h>
#include <brio/schedule/tick_lerp_float.h>
#include <brio/schedule/tick_parallel.h>
#include <brio/schedule/tick_repeate.h>
#include <brio/schedule/tick_sequence.h>
#include "tick_fixture.h"
#include <brio/testing/log_capture.h>

namespace {

using ::testing::ElementsAre;
using brio::SysTick;
using brio::Tick;
using brio::TickDelay;
using brio::TickFrame;
using brio::TickParallel;
using brio::TickRepeate;
using brio::TickSequence;
using brio::engine::Time;
using brio::test::Journal;
using brio::test::ProbeTick;

class TickCompositionTest : public brio::test::TickFixture {
 protected:
  // Steps until nothing is pending; answers the number of steps taken (0: more than `limit`).
  static int StepsUntilDone(int limit, float step = kStep) {
    // Pending counts whatever is on SysTick, so a tick left over from earlier would keep this
    // going to the limit and make it answer 0.
    for (int i = 1; i <= limit; ++i) {
      Step(step);
      if (Pending() == 0) return i;
    }
    return 0;
  }
  Tick::Callback Record() {
    return [this](const std::any&) { frames.push_back(Time::frameCount()); };
  }

  // Absolute frame numbers, not counted from a case's start; comparing them with fixed numbers
  // relies on the test having begun at frame 0.
  std::vector<int> frames;
};

TEST_F(TickCompositionTest, FinishingFramesOfCompositeShapes) {
  struct Case {
    const char* what;
    // A function rather than a tick, so that the ticks are taken from their pools when the case
    // runs and not while the table is built.
    std::function<Tick*()> make;
    int steps;  // updates until it has finished
  };
  const Case cases[] = {
      {"a sequence of two zero-length delays: each child costs a frame",
       [] { return TickSequence::Get(TickDelay::Get(0), TickDelay::Get(0)); }, 2},
      {"a sequence of six", [] {
         return TickSequence::Get(TickDelay::Get(0), TickDelay::Get(0), TickDelay::Get(0), TickDelay::Get(0),
                                  TickDelay::Get(0), TickDelay::Get(0));
       }, 6},
      {"a sequence from an empty collection finishes at its first step",
       [] { return TickSequence::Get(std::span<Tick* const>()); }, 1},
      {"a group finishes with its last child, in the same frame",
       [] { return TickParallel::Get(TickDelay::Get(0), TickDelay::Get(0.25f), TickDelay::Get(0)); }, 3},
      {"a group from an empty collection finishes at its first step",
       [] { return TickParallel::Get(std::span<Tick* const>()); }, 1},
      {"a repetition of 3 runs an instant child once per frame", [] { return TickRepeate::Get(TickDelay::Get(0), 3); },
       3},
      {"a repetition of 1 is one run", [] { return TickRepeate::Get(TickFrame::Get(2), 1); }, 2},
      {"a sequence of a group and a delay",
       [] { return TickSequence::Get(TickParallel::Get(TickDelay::Get(0), TickFrame::Get(2)), TickDelay::Get(0)); },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SysTick::Instance()->AddTick(c.make());
    // In the group with a 0.25 delay, two steps of 0.125 only reach 0.25, so the third finishes
    // it. In the last case the frame wait ends the group at step 2, and the delay after it costs
    // step 3.
    EXPECT_EQ(StepsUntilDone(20), c.steps);
    // Clears what a failed case may have left pending, so that the next case still counts
    // correctly.
    SysTick::Instance()->RemoveAllTicks();
  }
}

TEST_F(TickCompositionTest, ASequenceEntersTheNextChildInTheFrameItsPredecessorFinishes) {
  ProbeTick& a = probes("a", 1);
  ProbeTick& b = probes("b", 2);
  SysTick::Instance()->AddTick(TickSequence::Get(&a, &b));
  // Adding the sequence enters its first child at once, before any step.
  EXPECT_THAT(journal, ElementsAre("enter a"));
  journal.clear();
  Step();
  // `b` is entered in this frame but not stepped in it, which is why each child costs at least one
  // frame.
  EXPECT_THAT(journal, ElementsAre("tick a", "leave a", "enter b"));
  journal.clear();
  StepFrames(2);
  // `a` was left long before, but it is disposed together with `b` when the whole sequence ends.
  EXPECT_THAT(journal, ElementsAre("tick b", "tick b", "leave b", "dispose a", "dispose b"));
}

TEST_F(TickCompositionTest, AStoppedSequenceLeavesOnlyItsRunningChildAndDisposesThemAll) {
  ProbeTick& a = probes("a", 1);
  ProbeTick& b = probes("b", 0);
  ProbeTick& c = probes("c", 1);
  TickSequence* sequence = TickSequence::Get(&a, &b, &c);
  SysTick::Instance()->AddTick(sequence);
  // The first step finishes `a` and enters `b`; the second steps `b`, which never finishes, so `c`
  // is not entered.
  StepFrames(2);
  journal.clear();
  // Takes the pointer by reference and sets it to null, so the caller keeps no pointer to a pooled
  // tick.
  Tick::Remove(sequence);
  EXPECT_EQ(sequence, nullptr);
  // `a` has already been left and `c` was never entered, so neither gets a leave here, but both
  // are disposed.
  EXPECT_THAT(journal, ElementsAre("leave b", "dispose a", "dispose b", "dispose c"));
  for (ProbeTick* child : {&a, &b, &c}) EXPECT_EQ(child->handle(), Tick::INVALID);
}

TEST_F(TickCompositionTest, AGroupRunsItsChildrenSideBySideAndLeavesEachAsItFinishes) {
  Tick::Parallel(TickDelay::Get(1.0f, Record()), TickDelay::Get(2.0f, Record()));
  EXPECT_EQ(StepsUntilDone(20, 0.5f), 5);  // 2.5 s: past the second delay
  // With steps of 0.5 the first delay is past 1.0 at frame 3 (1.5) and the second past 2.0 at
  // frame 5 (2.5).
  EXPECT_EQ(frames, (std::vector<int>{3, 5}));

  ProbeTick& a = probes("a", 1);
  ProbeTick& b = probes("b", 0);
  ProbeTick& c = probes("c", 2);
  Tick* group = SysTick::Instance()->AddTick(TickParallel::Get(&a, &b, &c));
  journal.clear();
  StepFrames(2);
  // Children are stepped in the order given, and a finished one is left right after its last step,
  // before its neighbour is stepped. `a` is therefore missing from the second frame.
  EXPECT_THAT(journal, ElementsAre("tick a", "leave a", "tick b", "tick c", "tick b", "tick c", "leave c"));
  journal.clear();
  Tick::Remove(group);  // leaves the one still running, disposes all
  EXPECT_THAT(journal, ElementsAre("leave b", "dispose a", "dispose b", "dispose c"));
}

TEST_F(TickCompositionTest, ARepetitionRestartsItsChildUntilItsTotalOrForEver) {
  ProbeTick& child = probes("child", 2);
  Tick* repetition = Tick::Repeate(&child, 2);
  // Drops the "enter child" that starting the repetition has written.
  journal.clear();
  EXPECT_EQ(StepsUntilDone(10), 4);
  // Two runs of two steps make four. The journal ends with two leaves, one when the last run ends
  // and one before the disposal, so a child has to bear a leave without an enter in between.
  EXPECT_THAT(journal, ElementsAre("tick child", "tick child", "leave child", "enter child", "tick child",
                                   "tick child", "leave child", "leave child", "dispose child"));
  EXPECT_EQ(repetition->handle(), Tick::INVALID);

  Tick::Repeate(TickDelay::Get(0.0f, Record()));  // the default total: no end
  StepFrames(50);
  // A delay of 0 finishes at its first step, so each frame holds one complete run.
  EXPECT_EQ(frames.size(), 50u);
  EXPECT_EQ(Pending(), 1);
  // Totals of 0 and below mean no end, just like the default.
  for (int32_t total : {0, -5}) {
    // The previous repetition never ends, so it has to be removed before the pending count can
    // mean anything.
    SysTick::Instance()->RemoveAllTicks();
    frames.clear();
    Tick::Repeate(TickDelay::Get(0.0f, Record()), total);
    StepFrames(5);
    EXPECT_EQ(frames.size(), 5u) << total;
    EXPECT_EQ(Pending(), 1) << total;
  }
}

TEST_F(TickCompositionTest, DisposingACompositeTreeReturnsEveryTickToItsPool) {
  auto* lerp = brio::TickLerpFloat::Get(0, 1, 1, nullptr);
  auto* delay = TickDelay::Get(1);
  auto* frame = TickFrame::Get(1);
  auto* group = TickParallel::Get(lerp, delay);
  auto* repetition = TickRepeate::Get(frame, 3);
  auto* sequence = TickSequence::Get(group, repetition);
  SysTick::Instance()->AddTick(sequence);
  // One step leaves the tree half run: the group is still going and the repetition has not been
  // entered, yet its ticks must be returned as well.
  Step();
  SysTick::Instance()->RemoveAllTicks();
  for (Tick* tick : std::initializer_list<Tick*>{lerp, delay, frame, group, repetition, sequence}) {
    EXPECT_EQ(tick->handle(), Tick::INVALID);
  }
  // Each comes back from its own pool, last disposed first.
  Tick* const again[] = {TickSequence::Get(std::span<Tick* const>()), TickDelay::Get(0), TickFrame::Get(0)};
  EXPECT_EQ(again[0], sequence);
  EXPECT_EQ(again[1], delay);
  EXPECT_EQ(again[2], frame);
  // These ticks were never handed to a scheduler or a composite, so nothing else would dispose
  // them.
  for (Tick* tick : again) tick->Dispose();
}

TEST_F(TickCompositionTest, ChildrenThatAreAlreadyOwnedAreLeftOutWithAWarning) {
  brio::test::LogCapture log;
  // Goes straight onto SysTick, so it already has an owner when the composites below ask for it.
  auto* running = Tick::Delay(5.0f, nullptr);
  auto* fresh = TickDelay::Get(0.0f, Record());
  auto* sequence = TickSequence::Get(running, nullptr, fresh);
  // Of the three arguments only `fresh` is taken; the running tick and the null are skipped, and
  // each leaves its own log entry.
  EXPECT_EQ(sequence->ticks.Count(), 1);
  EXPECT_TRUE(log.Contains("is already started"));
  EXPECT_TRUE(log.Contains("no tick given"));
  TickRepeate* repetition = TickRepeate::Get(fresh);
  EXPECT_EQ(repetition->tick, nullptr);  // owned by the sequence now
  // Both are refused: `fresh` belongs to the sequence and `running` to SysTick. The group is still
  // created, just empty.
  TickParallel* group = TickParallel::Get(fresh, running);
  EXPECT_EQ(group->ticks.Count(), 0);
  repetition->Dispose();
  group->Dispose();
  EXPECT_NE(running->handle(), Tick::INVALID);  // the refused children are untouched
  EXPECT_NE(fresh->handle(), Tick::INVALID);
  SysTick::Instance()->AddTick(sequence);
  Step();
  // The delay still fires, and once only, so disposing the composites that had refused it did not
  // end it.
  EXPECT_EQ(frames.size(), 1u);
}

}  // namespace
