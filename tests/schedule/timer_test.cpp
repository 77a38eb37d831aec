/*
 * Pins down when timers call back and how they end, by stepping frames of chosen length and
 * comparing the frame numbers at which callbacks ran. Record writes those numbers into a vector
 * owned by the test, and Pending asks the service how many timers have not ended. Tests start
 * timers through the static Timer functions and let the service tick them; the last one ticks a
 * bare Timer by hand. Steps such as 0.25 and 0.125 are exact in binary, so their sums reach a due
 * time on a known frame.
 */
#include <brio/schedule/timer.h>

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <brio/engine/object.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include <brio/engine/weak.h>
#include <brio/schedule/sys_timer.h>
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>

using brio::SysTimer;
using brio::Timer;
using brio::engine::SceneObject;
using brio::engine::Time;

namespace {

class TimerTest : public brio::test::EngineFixture {
 protected:
  // A callback that records the frame of each call.
  Timer::Callback Record(std::vector<int>& frames) {
    // Holds a reference, not a copy: the vector must live until the timer has ended or been
    // removed.
    return [&frames](const std::any&) { frames.push_back(Time::frameCount()); };
  }
  static int32_t Pending() { return SysTimer::Instance()->pendingCount(); }
};

using Frames = std::vector<int>;

TEST_F(TimerTest, CallsBackOnTheFramesItsScheduleNames) {
  struct Case {
    const char* what;
    std::function<int64_t(Timer::Callback)> make;
    std::vector<float> steps;  // one frame each
    Frames expected;
  };
  const std::vector<float> quarters(8, 0.25f);
  // A negative delay has two meanings: Delay(-1) is due in the next update, while Setup with -1,
  // like Loop with no delay given, waits one interval first. Overshoot is not carried over: after
  // a frame of 1.0 s, Loop(0.25) waits a full 0.25 s again, so steps of 0.125 bring the next calls
  // on frames 3 and 5.
  const Case cases[] = {
      {"Delay(1) once, when the steps add up to 1", [](auto cb) { return Timer::Delay(1.0f, cb); }, quarters, {4}},
      {"Delay(1) with steps overshooting", [](auto cb) { return Timer::Delay(1.0f, cb); }, {0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
       {4}},
      {"Delay(-1) in the next update", [](auto cb) { return Timer::Delay(-1.0f, cb); }, quarters, {1}},
      {"Loop(0.5) first after one interval", [](auto cb) { return Timer::Loop(0.5f, cb); }, quarters, {2, 4, 6, 8}},
      {"Loop(0.5, delay 0) at once", [](auto cb) { return Timer::Loop(0.5f, cb, 0.0f); }, quarters, {1, 3, 5, 7}},
      {"Loop(0) every frame", [](auto cb) { return Timer::Loop(0.0f, cb); }, quarters, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"Repeate(3, 0.5) three times", [](auto cb) { return Timer::Repeate(3, 0.5f, cb); }, quarters, {2, 4, 6}},
      {"Repeate(-1) endless", [](auto cb) { return Timer::Repeate(-1, 0.5f, cb, 0.0f); }, quarters, {1, 3, 5, 7}},
      {"a long frame makes one call; the next comes an interval later",
       [](auto cb) { return Timer::Loop(0.25f, cb); }, {1.0f, 0.125f, 0.125f, 0.125f, 0.125f}, {1, 3, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frames frames;
    int64_t handle = c.make(Record(frames));
    EXPECT_GE(handle, 10000);
    // The frame count runs on through the cases. If it stands at 8 here, first is 9 and a call in
    // frame 12 is stored as 12 - 8 = 4.
    const int first = Time::frameCount() + 1;
    for (float step : c.steps) Step(step);
    for (int& frame : frames) frame -= first - 1;  // frames counted from this case's start
    EXPECT_EQ(frames, c.expected);
    // An endless timer would otherwise call back during the next case, through a reference to this
    // iteration's vector, which is gone by then.
    Timer::Remove(handle);
  }
}

TEST_F(TimerTest, EndedTimersAreGoneAndRemoveResetsTheCallersHandle) {
  Frames frames;
  // Due on frames 2, 4 and 6; with the delay's single call on frame 1 that makes four calls.
  int64_t repeated = Timer::Repeate(3, 0.5f, Record(frames));
  int64_t delayed = Timer::Delay(0.25f, Record(frames));
  EXPECT_EQ(Pending(), 2);
  StepFrames(6, 0.25f);
  EXPECT_EQ(frames.size(), 4u);
  EXPECT_EQ(Pending(), 0);
  // Remove overwrites the variable it is given, so a copy is needed to try the old value on the
  // service itself.
  const int64_t kept = repeated;
  EXPECT_FALSE(Timer::Remove(repeated));  // ended: not pending any more
  EXPECT_EQ(repeated, Timer::INVALID);
  EXPECT_FALSE(Timer::Remove(repeated));  // INVALID itself
  EXPECT_FALSE(SysTimer::Instance()->RemoveTimer(kept));

  int64_t pending = Timer::Loop(1.0f, Record(frames));
  EXPECT_TRUE(Timer::Remove(pending));
  EXPECT_EQ(pending, Timer::INVALID);
  // These 2.5 s would bring two more calls if the loop were still pending.
  StepFrames(10, 0.25f);
  EXPECT_EQ(frames.size(), 4u);
  (void)delayed;
}

TEST_F(TimerTest, RunsOnRealTimeWhateverTheTimeScale) {
  Frames frames;
  // Game time stands still at this scale, while four steps of 0.125 s still add up to the delay of
  // 0.5 s.
  Time::set_timeScale(0.0f);
  Timer::Delay(0.5f, Record(frames));
  StepFrames(4, 0.125f);
  EXPECT_EQ(frames, (Frames{4}));
  EXPECT_EQ(Time::time(), 0.0f);
}

TEST_F(TimerTest, RepeateWithACountOfZeroIsRefusedWithAWarning) {
  brio::test::LogCapture capture;
  Frames frames;
  EXPECT_EQ(Timer::Repeate(0, 0.5f, Record(frames)), Timer::INVALID);
  EXPECT_EQ(Pending(), 0);
  const auto warnings = capture.OfType(brio::engine::LogType::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].text.find("Repeate"), std::string::npos);
}

TEST_F(TimerTest, FailingCallbackIsLoggedAsAnExceptionAndTheTimerGoesOn) {
  brio::test::LogCapture capture;
  int calls = 0;
  // A call that throws still counts as one of the three, so five frames give three calls and three
  // logged exceptions.
  Timer::Repeate(3, 0.0f, [&](const std::any&) {
    ++calls;
    throw std::runtime_error("timer callback broke");
  });
  StepFrames(5);
  EXPECT_EQ(calls, 3);
  const auto exceptions = capture.OfType(brio::engine::LogType::Exception);
  ASSERT_EQ(exceptions.size(), 3u);
  EXPECT_NE(exceptions[0].text.find("timer callback broke"), std::string::npos);
}

TEST_F(TimerTest, UserDataReachesEveryCall) {
  std::vector<std::string> seen;
  Timer::Repeate(2, 0.0f, [&](const std::any& data) { seen.push_back(std::any_cast<std::string>(data)); }, -1.0f,
                 std::string("payload"));
  StepFrames(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"payload", "payload"}));
}

TEST_F(TimerTest, ADestroyedContextEndsTheTimerAtItsNextDueTimeWithoutACall) {
  Frames frames;
  SceneObject* owner = SceneObject::Create("Owner");
  Timer::Loop(owner, 0.5f, Record(frames));
  StepFrames(4, 0.25f);
  EXPECT_EQ(frames, (Frames{2, 4}));
  // The next due time is frame 6, so the timer outlives its context by one idle frame.
  brio::engine::DestroyNow(owner);
  Step(0.25f);  // not yet due: still pending
  EXPECT_EQ(Pending(), 1);
  Step(0.25f);  // due: ends without calling back
  EXPECT_EQ(Pending(), 0);
  EXPECT_EQ(frames, (Frames{2, 4}));

  // Whatever its remaining count; a context destroyed at the end of a frame
  // is still alive during that frame's update.
  frames.clear();
  SceneObject* other = SceneObject::Create("Other");
  Timer::Repeate(other, 5, 0.25f, Record(frames));
  // The object goes at the end of the coming frame, so that frame's update still makes one call.
  // The update after it ends the timer with four of its five calls unmade.
  brio::engine::Destroy(other);
  Step(0.25f);
  EXPECT_EQ(frames.size(), 1u);
  Step(0.25f);
  EXPECT_EQ(Pending(), 0);
  EXPECT_EQ(frames.size(), 1u);
}

TEST_F(TimerTest, AnAlreadyDestroyedContextIsIgnored) {
  Frames frames;
  brio::engine::Weak<SceneObject> gone(SceneObject::Create("Gone"));
  brio::engine::DestroyNow(gone.get());
  // A context that is dead from the start counts as none, so both calls are made, unlike those of
  // a timer whose context dies later.
  Timer::Repeate(gone, 2, 0.25f, Record(frames));
  StepFrames(3, 0.25f);
  EXPECT_EQ(frames, (Frames{1, 2}));
}

TEST_F(TimerTest, CallbacksMayRemoveTheirOwnTimer) {
  int calls = 0;
  bool removed = false;
  int64_t handle = Timer::INVALID;
  // The callback reads handle by reference and so sees the value assigned after Loop has returned;
  // a copy would hold INVALID.
  handle = Timer::Loop(0.0f, [&](const std::any&) {
    ++calls;
    removed = Timer::Remove(handle);
  });
  StepFrames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(removed);
  EXPECT_EQ(handle, Timer::INVALID);
  EXPECT_EQ(Pending(), 0);
}

TEST_F(TimerTest, ATimerAddedByACallbackFirstRunsInTheNextFrame) {
  Frames frames;
  // The inner delay is zero as well, yet its call waits for frame 2: a running update does not
  // pick up timers added during it.
  Timer::Delay(0.0f, [&](const std::any&) { Timer::Delay(0.0f, Record(frames)); });
  Step();
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(Pending(), 1);
  Step();
  EXPECT_EQ(frames, (Frames{2}));
}

TEST_F(TimerTest, ATimerRemovedByAnotherCallbackIsNeverCalledAgain) {
  // The update walks the pending list from its end: of three timers added in
  // order, the last runs first. The middle one removes one timer that has
  // already run in this update and one that has not.
  Frames first, last;
  std::vector<bool> removals;
  int64_t firstHandle = Timer::Loop(0.0f, Record(first));
  int64_t lastHandle = Timer::INVALID;
  // The first timer is removed before the walk reaches it and makes no call; the last has already
  // run on frame 1. In frames 2 and 3 both handles are INVALID, which gives the four false
  // entries.
  Timer::Loop(0.0f, [&](const std::any&) {
    removals.push_back(Timer::Remove(firstHandle));
    removals.push_back(Timer::Remove(lastHandle));
  });
  lastHandle = Timer::Loop(0.0f, Record(last));
  StepFrames(3);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(last, (Frames{1}));
  // Both pending the first time; the handles read INVALID afterwards.
  EXPECT_EQ(removals, (std::vector<bool>{true, true, false, false, false, false}));
  EXPECT_EQ(Pending(), 1);
}

TEST_F(TimerTest, RemoveAllTimersFromACallbackEndsEveryTimerTheRunningOneIncluded) {
  Frames a, b;
  int calls = 0;
  Timer::Loop(0.0f, Record(a));
  Timer::Loop(0.0f, [&](const std::any&) {
    ++calls;
    SysTimer::Instance()->RemoveAllTimers();
  });
  Timer::Loop(0.0f, Record(b));
  StepFrames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(b, (Frames{1}));  // ran before the clearing callback
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(Pending(), 0);
}

// The ways a timer record goes back to the pool, repeated or combined: each
// record stands in the pool once, so the next two timers never share one.
TEST_F(TimerTest, EndedRecordsArePooledOnceHoweverTheirTimersEnd) {
  struct Case {
    const char* what;
    std::function<void()> end;  // makes timers and ends them, stepping as needed
  };
  const Case cases[] = {
      {"removed twice", [] {
         int64_t handle = Timer::Delay(5.0f, [](const std::any&) {});
         // Remove sets handle to INVALID, so the second removal needs the old value to name the
         // same, already ended timer.
         int64_t again = handle;
         Timer::Remove(handle);
         Timer::Remove(again);
       }},
      {"removed by its own last call", [] {
         int64_t handle = Timer::INVALID;
         // A Delay ends with its only call, so both Remove and the update have a reason to give
         // the record back.
         handle = Timer::Delay(0.0f, [&handle](const std::any&) { Timer::Remove(handle); });
         Step();
       }},
      {"removed by its own call and cleared with the rest", [] {
         Timer::Delay(5.0f, [](const std::any&) {});
         int64_t handle = Timer::INVALID;
         handle = Timer::Loop(0.0f, [&handle](const std::any&) {
           // Keeps the value past the reset, so that the last Remove names a timer already removed
           // and cleared.
           int64_t own = handle;
           Timer::Remove(handle);
           SysTimer::Instance()->RemoveAllTimers();
           Timer::Remove(own);
         });
         Step();
       }},
      {"cleared twice from a call", [] {
         Timer::Loop(5.0f, [](const std::any&) {});
         Timer::Loop(0.0f, [](const std::any&) {
           SysTimer::Instance()->RemoveAllTimers();
           SysTimer::Instance()->RemoveAllTimers();
         });
         Step();
         SysTimer::Instance()->RemoveAllTimers();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.end();
    ASSERT_EQ(Pending(), 0);
    int first = 0, second = 0;
    // If the pool handed one record to both timers, the second setup would overwrite the first and
    // the counters would not both reach one.
    Timer::Delay(0.0f, [&first](const std::any&) { ++first; });
    Timer::Delay(0.0f, [&second](const std::any&) { ++second; });
    Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Pending(), 0);
  }
}

TEST_F(TimerTest, HandlesStartAt10000AndNeverRepeatEvenAcrossServiceRestarts) {
  std::set<int64_t> seen;
  // One below the lowest handle allowed, so the first comparison also demands at least 10000.
  int64_t previous = 9999;
  const auto noop = [](const std::any&) {};
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 5; ++i) {
      const int64_t handle = Timer::Delay(0.0f, noop);
      EXPECT_GT(handle, previous);
      EXPECT_TRUE(seen.insert(handle).second);
      previous = handle;
    }
    // The next Delay brings the service back; previous carries over to show that the numbering
    // goes on instead of starting again.
    brio::engine::Engine::Reset();  // the service goes away with every object
    EXPECT_FALSE(SysTimer::IsValid());
  }
}

TEST_F(TimerTest, ARecordDrivenByItsOwnerTicksAsTheServiceWould) {
  Timer timer;
  int calls = 0;
  timer.Setup(1, nullptr, 0.5f, -1.0f, 2, [&](const std::any&) { ++calls; }, {});
  // The field holds the time left until the next call: one whole interval, because the delay is
  // -1.
  EXPECT_EQ(timer.elapsed, 0.5f);
  EXPECT_TRUE(timer.Tick(0.25f));
  EXPECT_EQ(calls, 0);
  // 0.25 + 0.375 = 0.625 passes the due time by 0.125, yet the countdown returns to the full 0.5,
  // not to 0.375.
  EXPECT_TRUE(timer.Tick(0.375f));  // due, overshoot dropped
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(timer.elapsed, 0.5f);
  // This is the second of two calls, and false tells the owner that the timer has ended.
  EXPECT_FALSE(timer.Tick(0.5f));
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(timer.hasContext);
}

}  // namespace
