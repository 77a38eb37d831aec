// The tick service: real time, handles, adding and removing from inside and
// outside its update, failures.
#include <brio/schedule/sys_tick.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <any>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <brio/engine/frame_loop.h>
#include <brio/engine/time.h>
#include <brio/schedule/tick.h>
#include <brio/schedule/tick_delay.h>
#include <brio/schedule/tick_loop.h>
#include <brio/schedule/tick_sequence.h>
#include "tick_fixture.h"
#include <brio/testing/log_capture.h>
#include "support/shell.h"

namespace {

using ::testing::ElementsAre;
using brio::SysTick;
using brio::Tick;
using brio::engine::Time;
using brio::test::Journal;
using brio::test::ProbeTick;

using SysTickTest = brio::test::TickFixture;

TEST_F(SysTickTest, RunsOnRealTimeWhateverTheTimeScale) {
  std::vector<int> frames;
  Time::set_timeScale(0.0f);
  Tick::Delay(0.5f, [&](const std::any&) { frames.push_back(Time::frameCount()); });
  StepFrames(6, 0.125f);
  EXPECT_EQ(frames, (std::vector<int>{5}));  // 0.625 is the first sum past 0.5
  EXPECT_EQ(Time::time(), 0.0f);
}

TEST_F(SysTickTest, ATickIsEnteredWhenAddedAndEndedWithLeaveBeforeDispose) {
  ProbeTick& a = probes("a", 2);
  SysTick::Instance()->AddTick(&a);
  EXPECT_THAT(journal, ElementsAre("enter a"));
  StepFrames(3);
  EXPECT_THAT(journal, ElementsAre("enter a", "tick a", "tick a", "leave a", "dispose a"));
  EXPECT_EQ(a.handle(), Tick::INVALID);
  EXPECT_EQ(Pending(), 0);
}

TEST_F(SysTickTest, HandlesGrowByOnePerTickObtainedChildrenAndCompositesIncluded) {
  Tick* plain = Tick::Delay(1.0f, nullptr);
  Tick* loop = Tick::Loop(1.0f, nullptr, 0.5f);  // a delay, a loop, and their sequence
  auto* sequence = static_cast<brio::TickSequence*>(loop);
  ASSERT_EQ(sequence->ticks.Count(), 2);
  EXPECT_GT(plain->handle(), 100000000);
  EXPECT_EQ(sequence->ticks[0]->handle(), plain->handle() + 1);
  EXPECT_EQ(sequence->ticks[1]->handle(), plain->handle() + 2);
  EXPECT_EQ(sequence->handle(), plain->handle() + 3);
  EXPECT_EQ(SysTick::Instance()->GenHandle(), plain->handle() + 4);

  // The counter belongs to the process, not to the service.
  const int64_t last = sequence->handle();
  brio::engine::Engine::Reset();
  EXPECT_FALSE(SysTick::IsValid());
  EXPECT_EQ(plain->handle(), Tick::INVALID);  // the service ended its ticks as it went
  EXPECT_GT(Tick::Delay(1.0f, nullptr)->handle(), last + 1);
}

// The first handle of a process, read from a fresh copy of this test binary.
TEST(SysTickHandles, TheFirstHandleOfAProcessIs100000001) {
  if (std::getenv("BRIO_PRINT_FIRST_TICK_HANDLE") != nullptr) {
    std::printf("first handle %lld\n", static_cast<long long>(SysTick::Instance()->GenHandle()));
    return;
  }
  char self[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
  const std::string output = brio::test::ShellOutput(
      "BRIO_PRINT_FIRST_TICK_HANDLE=1 '" + std::string(self) +
      "' --gtest_filter=SysTickHandles.TheFirstHandleOfAProcessIs100000001");
  EXPECT_NE(output.find("first handle 100000001\n"), std::string::npos) << output;
}

TEST_F(SysTickTest, RemovingEndsAPendingTickAtOnceAndClearsTheCallersVariable) {
  ProbeTick& a = probes("a", 0);
  Tick* held = SysTick::Instance()->AddTick(&a);
  Step();
  Tick::Remove(held);
  EXPECT_EQ(held, nullptr);
  EXPECT_THAT(journal, ElementsAre("enter a", "tick a", "leave a", "dispose a"));
  EXPECT_EQ(Pending(), 0);

  // Removing again, or a tick that has already finished, does nothing.
  journal.clear();
  SysTick::Instance()->RemoveTick(&a);
  Tick* nothing = nullptr;
  Tick::Remove(nothing);
  EXPECT_TRUE(journal.empty());
}

TEST_F(SysTickTest, ATickRemovingItselfEndsOnceItsStepHasReturned) {
  ProbeTick& a = probes("a", 0);
  a.during = [&] {
    SysTick::Instance()->RemoveTick(&a);
    journal.push_back("removed");
  };
  SysTick::Instance()->AddTick(&a);
  StepFrames(2);
  EXPECT_THAT(journal, ElementsAre("enter a", "tick a", "removed", "leave a", "dispose a"));
}

TEST_F(SysTickTest, ATickAddedDuringTheUpdateIsEnteredAtOnceAndFirstAdvancedInTheNextFrame) {
  ProbeTick& first = probes("first", 1);
  ProbeTick& added = probes("added", 1);
  first.during = [&] { SysTick::Instance()->AddTick(&added); };
  SysTick::Instance()->AddTick(&first);
  Step();
  EXPECT_THAT(journal, ElementsAre("enter first", "tick first", "enter added", "leave first", "dispose first"));
  journal.clear();
  Step();
  EXPECT_THAT(journal, ElementsAre("tick added", "leave added", "dispose added"));
}

TEST_F(SysTickTest, EachUpdateWalksFromTheLastTickSoTheOrderTurnsEveryFrame) {
  // The update takes ticks from the end of its list and appends survivors
  // (and ticks added meanwhile, where they came) to the other list.
  ProbeTick& a = probes("a", 0);
  ProbeTick& b = probes("b", 0);
  ProbeTick& c = probes("c", 0);
  ProbeTick& added = probes("added", 0);
  bool once = true;
  b.during = [&] {
    if (std::exchange(once, false)) SysTick::Instance()->AddTick(&added);
  };
  for (ProbeTick* each : {&a, &b, &c}) SysTick::Instance()->AddTick(each);
  journal.clear();
  StepFrames(3);
  EXPECT_THAT(journal, ElementsAre("tick c", "tick b", "enter added", "tick a",  // then [c, added, b, a]
                                   "tick a", "tick b", "tick added", "tick c",   // then [a, b, added, c]
                                   "tick c", "tick added", "tick b", "tick a"));
}

TEST_F(SysTickTest, ACallbackRemovingOtherTicksStopsThemWhetherTheyRanThisFrameOrNot) {
  // The update walks the pending ticks from the last added: c runs first, then b.
  ProbeTick& a = probes("a", 0);
  ProbeTick& b = probes("b", 0);
  ProbeTick& c = probes("c", 0);
  b.during = [&] {
    SysTick::Instance()->RemoveTick(&a);  // not yet advanced in this frame
    SysTick::Instance()->RemoveTick(&c);  // already advanced
  };
  for (ProbeTick* each : {&a, &b, &c}) SysTick::Instance()->AddTick(each);
  journal.clear();
  StepFrames(2);
  EXPECT_THAT(journal,
              ElementsAre("tick c", "tick b", "leave a", "dispose a", "leave c", "dispose c", "tick b"));
  EXPECT_EQ(Pending(), 1);
}

TEST_F(SysTickTest, RemoveAllTicksFromACallbackEndsEveryTickTheRunningOneLast) {
  ProbeTick& a = probes("a", 0);
  ProbeTick& b = probes("b", 0);
  ProbeTick& c = probes("c", 0);
  b.during = [&] { SysTick::Instance()->RemoveAllTicks(); };
  for (ProbeTick* each : {&a, &b, &c}) SysTick::Instance()->AddTick(each);
  journal.clear();
  StepFrames(2);
  EXPECT_THAT(journal, ElementsAre("tick c", "tick b", "leave a", "dispose a", "leave c", "dispose c", "leave b",
                                   "dispose b"));
  EXPECT_EQ(Pending(), 0);
}

TEST_F(SysTickTest, StartedOrDisposedTicksAreRefusedSoNoTickHasTwoOwners) {
  brio::test::LogCapture log;
  auto* delay = brio::TickDelay::Get(1.0f);
  EXPECT_EQ(SysTick::Instance()->AddTick(delay), delay);
  EXPECT_EQ(SysTick::Instance()->AddTick(delay), nullptr);
  EXPECT_TRUE(log.Contains("is already started"));
  EXPECT_EQ(Pending(), 1);

  auto* gone = brio::TickLoop::Get(1.0f, nullptr);
  gone->Dispose();
  EXPECT_EQ(SysTick::Instance()->AddTick(gone), nullptr);
  EXPECT_TRUE(log.Contains("was disposed"));
  EXPECT_EQ(SysTick::Instance()->AddTick(nullptr), nullptr);
  EXPECT_EQ(Pending(), 1);
}

TEST_F(SysTickTest, ATickDisposedInItsOwnCallbackIsNotHandedOutAgainInTheSameFrame) {
  // The callback removes its own delay and at once obtains a new one: the
  // old object is still running, so the pool cannot give it out yet.
  std::vector<Tick*> made;
  Tick* self = nullptr;
  int later = 0;
  self = Tick::Delay(0.0f, [&](const std::any&) {
    Tick::Remove(self);
    made.push_back(Tick::Delay(0.0f, [&](const std::any&) { ++later; }));
  });
  Tick* const first = self;
  Step();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_NE(made[0], first);
  EXPECT_EQ(first->handle(), Tick::INVALID);
  EXPECT_EQ(Pending(), 1);
  Step();
  EXPECT_EQ(later, 1);
  EXPECT_EQ(Pending(), 0);
}

TEST_F(SysTickTest, AFailingTickLeavesTheUpdateAndIsAdvancedAgainWithNothingLost) {
  brio::test::LogCapture log;
  ProbeTick& a = probes("a", 0);
  ProbeTick& failing = probes("failing", 0);
  ProbeTick& c = probes("c", 0);
  int failures = 0;
  failing.during = [&] {
    if (failures++ == 0) throw std::runtime_error("tick broke");
  };
  for (ProbeTick* each : {&a, &failing, &c}) SysTick::Instance()->AddTick(each);
  journal.clear();
  Step();  // c, then the failure; a waits for the next frame
  EXPECT_THAT(journal, ElementsAre("tick c", "tick failing"));
  EXPECT_EQ(log.OfType(brio::engine::LogType::Exception).size(), 1u);
  EXPECT_TRUE(log.Contains("tick broke"));
  EXPECT_EQ(Pending(), 3);

  // A tick added outside the update goes to the next update, as always.
  ProbeTick& d = probes("d", 1);
  SysTick::Instance()->AddTick(&d);
  journal.clear();
  Step();
  EXPECT_EQ(journal.size(), 6u);  // each of a, c, failing, d advanced once; d ended
  for (const char* name : {"a", "c", "failing", "d"}) {
    EXPECT_NE(std::find(journal.begin(), journal.end(), std::string("tick ") + name), journal.end()) << name;
  }
  EXPECT_EQ(Pending(), 3);
}

TEST_F(SysTickTest, AFailingTickThatRemovedItselfFirstIsStillEnded) {
  ProbeTick& failing = probes("failing", 0);
  failing.during = [&] {
    SysTick::Instance()->RemoveTick(&failing);
    throw std::runtime_error("broke after removing");
  };
  SysTick::Instance()->AddTick(&failing);
  brio::test::LogCapture log;
  Step();
  EXPECT_THAT(journal, ElementsAre("enter failing", "tick failing", "leave failing", "dispose failing"));
  EXPECT_EQ(Pending(), 0);
}

}  // namespace
