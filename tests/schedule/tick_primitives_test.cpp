// The leaf ticks, frame by frame on SysTick with the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <vector>

#include <brio/engine/curve.h>
#include <brio/engine/time.h>
#include <brio/schedule/sys_tick.h>
#include <brio/schedule/tick.h>
#include <brio/schedule/tick_delay.h>
#include <brio/schedule/tick_delegate.h>
#include <brio/schedule/tick_lerp_bezier.h>
#include <brio/schedule/tick_lerp_float.h>
#include <brio/schedule/tick_lerp_vector3.h>
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>

namespace {

using brio::EvaluateMode;
using brio::SysTick;
using brio::Tick;
using brio::engine::Curve;
using brio::engine::Time;
using brio::engine::Vector3;

using Frames = std::vector<int>;
using Values = std::vector<float>;

class TickPrimitivesTest : public brio::test::EngineFixture {
 public:  // the case tables reach these through the fixture
  // Frames are counted from the start of the running case: 1 is its first step.
  int Frame() const { return Time::frameCount() - start_; }
  Tick::Callback Record() {
    return [this](const std::any&) { calls.push_back(Frame()); };
  }
  Tick::FloatCallback RecordValue() {
    return [this](const std::any&, float value) { values.push_back(value); };
  }
  // Steps the frames and answers the step after which no tick was pending (0: never).
  int Run(const std::vector<float>& steps) {
    int finished = 0;
    // Keeps stepping after the last tick has finished, so that a callback coming too late would
    // still be recorded.
    for (size_t i = 0; i < steps.size(); ++i) {
      Step(steps[i]);
      // The check for 0 keeps the first such step; later steps also find nothing pending and would
      // overwrite it.
      if (finished == 0 && SysTick::Instance()->pendingCount() == 0) finished = static_cast<int>(i) + 1;
    }
    return finished;
  }
  void BeginCase() {
    // Cases with endless loops leave their tick running, and it would go on recording into the
    // next case's lists.
    SysTick::Instance()->RemoveAllTicks();
    calls.clear();
    values.clear();
    start_ = Time::frameCount();
  }

  Frames calls;
  Values values;

 private:
  // The frame at which the running case began; the clock is not reset between the cases of one
  // test.
  int start_ = 0;
};

TEST_F(TickPrimitivesTest, WaitsAndLoopsCallBackOnTheFramesTheirRulesName) {
  struct Case {
    const char* what;
    std::function<void(TickPrimitivesTest&)> start;
    std::vector<float> steps;
    Frames calls;
    int finished;  // the step after which it was gone; 0: still running
  };
  const std::vector<float> halves(6, 0.5f);
  // A delay has to exceed its time while a loop only has to reach its interval: with half-second
  // steps a delay of 1 ends at step 3 (1.5) and a loop of 1 calls at step 2 (1.0). After the 2.0
  // step the loop of 0.5 starts counting from 0 again, so its next call needs both 0.25 steps. The
  // delayed loop is past 0.5 at step 2 and then calls at every second step.
  const Case cases[] = {
      {"a delay of 1 finishes when the steps exceed 1, not when they reach it",
       [](auto& t) { Tick::Delay(1.0f, t.Record()); }, halves, {3}, 3},
      {"a delay of 0 finishes at the first positive step", [](auto& t) { Tick::Delay(0.0f, t.Record()); },
       {0.0f, 0.5f, 0.5f}, {2}, 2},
      {"a loop calls back each time the steps reach its interval", [](auto& t) { Tick::Loop(1.0f, t.Record()); },
       halves, {2, 4, 6}, 0},
      {"a loop of 0 calls back in every frame", [](auto& t) { Tick::Loop(0.0f, t.Record()); }, {0.5f, 0.5f, 0.5f},
       {1, 2, 3}, 0},
      {"a long step makes one loop call and drops the excess", [](auto& t) { Tick::Loop(0.5f, t.Record()); },
       {2.0f, 0.25f, 0.25f}, {1, 3}, 0},
      {"a loop with a delay calls when the delay ends, then every interval",
       [](auto& t) { Tick::Loop(1.0f, t.Record(), 0.5f); }, halves, {2, 4, 6}, 0},
      {"a frame wait of 2 finishes two frames after it was entered", [](auto& t) { Tick::Frame(2, t.Record()); },
       halves, {2}, 2},
      {"a frame wait of 0 finishes at its first step", [](auto& t) { Tick::Frame(0, t.Record()); }, halves, {1}, 1},
      {"a signal that comes at once finishes at the first step",
       [](auto& t) {
         // The function answers whether to go on waiting, so false means that the signal has come.
         Tick::WaitForSignal([&t](const std::any&) {
           t.calls.push_back(t.Frame());
           return false;
         });
       },
       halves, {1}, 1},
      {"a signal is polled once per frame until it comes",
       [](auto& t) {
         Tick::WaitForSignal([&t](const std::any&) {
           t.calls.push_back(t.Frame());
           // Answers true in frames 1 and 2 and false in frame 3, which makes three polls, the
           // last of them finishing the tick.
           return t.Frame() < 3;
         });
       },
       halves, {1, 2, 3}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BeginCase();
    c.start(*this);
    EXPECT_EQ(Run(c.steps), c.finished);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(TickPrimitivesTest, InterpolationsReportEachFrameAndEndExactlyOnTo) {
  // Flat at both ends, which gives 3t^2 - 2t^3. A step of 0.5 in a duration of 2 is t = 0.25, so
  // the factor is 0.1875 - 0.03125 = 0.15625, and 1.5625 on the way from 0 to 10.
  const Curve smooth({{0, 0, 0, 0}, {1, 1, 0, 0}});
  // When wrapped it is read at the elapsed time and not stretched: 0.125 gives 0.25, and at 0.5 it
  // starts again from 0. The 16th step reaches 2.0 and still reads 0; the 17th is past the
  // duration and reports the target 1.
  const Curve saw = Curve::Linear(0.0f, 0.0f, 0.5f, 1.0f);  // length 0.5
  struct Case {
    const char* what;
    std::function<void(TickPrimitivesTest&)> start;
    std::vector<float> steps;
    Values values;
    int finished;
  };
  // In the first case the fourth step reaches 1.0 and reports 10, but the tick lives on until the
  // fifth passes the duration, so 10 appears twice. In the second, 0.375 of 0.5 is a factor of
  // 0.75, and 0.1 + 0.75 * 0.6 = 0.55.
  const Case cases[] = {
      {"without a curve; reaching the duration is not past it",
       [](auto& t) { Tick::LerpFloat(0.0f, 10.0f, 1.0f, t.RecordValue()); }, std::vector<float>(6, 0.25f),
       {2.5f, 5.0f, 7.5f, 10.0f, 10.0f}, 5},
      {"past the duration the report is `to` itself",
       [](auto& t) { Tick::LerpFloat(0.1f, 0.7f, 0.5f, t.RecordValue()); }, {0.375f, 0.375f}, {0.55f, 0.7f}, 2},
      {"a curve stretched over the duration",
       [&smooth](auto& t) { Tick::LerpFloat(0.0f, 10.0f, 2.0f, t.RecordValue(), {}, &smooth); },
       {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {1.5625f, 5.0f, 8.4375f, 10.0f, 10.0f}, 5},
      {"a wrapped curve of length 0.5 runs four times in 2 seconds",
       [&saw](auto& t) { Tick::LerpFloat(0.0f, 1.0f, 2.0f, t.RecordValue(), {}, &saw, EvaluateMode::Wrap); },
       std::vector<float>(17, 0.125f),
       {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 1.0f},
       17},
      {"a curve may overshoot; the factor is not clamped",
       [](auto& t) {
         // Unlike `smooth` and `saw`, this curve is gone before the first step, so the expected
         // values require that the tick does not read it through the pointer later.
         const Curve over({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}});
         Tick::LerpFloat(0.0f, 10.0f, 1.0f, t.RecordValue(), {}, &over);
       },
       {0.5f, 0.5f, 0.5f}, {20.0f, 10.0f, 10.0f}, 3},
      {"a duration of 0 reads as the end until a positive step finishes it",
       [](auto& t) { Tick::LerpFloat(3.0f, 4.0f, 0.0f, t.RecordValue()); }, {0.0f, 0.25f}, {4.0f, 4.0f}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BeginCase();
    c.start(*this);
    EXPECT_EQ(Run(c.steps), c.finished);
    // Has to stop the test on a mismatch, because the loop and back() below rely on both lists
    // having the same, non-zero length.
    ASSERT_EQ(values.size(), c.values.size());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.values[i], 1e-5f) << "report " << i;
    // Computing the end from the start, the difference and a factor could miss `to` by a rounding
    // error, so the final report has to be the given value itself.
    EXPECT_EQ(values.back(), c.values.back());  // exactly, not nearly
  }
}

TEST_F(TickPrimitivesTest, PointsInterpolateStraightOrAlongTheBezierCurve) {
  std::vector<Vector3> points;
  const auto record = [&](const std::any&, Vector3 point) { points.push_back(point); };
  Tick::LerpVector3({0, 0, 0}, {4, 8, -4}, 1.0f, record);
  StepFrames(3, 0.5f);
  // The steps stand at half the duration, at its end and past it; reaching the end does not finish
  // the tick, so the end point is reported twice.
  EXPECT_EQ(points, (std::vector<Vector3>{{2, 4, -2}, {4, 8, -4}, {4, 8, -4}}));
  EXPECT_EQ(SysTick::Instance()->pendingCount(), 0);

  points.clear();
  Tick::LerpBezier({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 1.0f, record);
  StepFrames(3, 0.5f);
  // At the middle the weights are 0.25, 0.5 and 0.25: x is 0.5 * 1 + 0.25 * 2 = 1 and y is 0.5 * 2
  // = 1.
  EXPECT_EQ(points, (std::vector<Vector3>{{1, 1, 0}, {2, 0, 0}, {2, 0, 0}}));

  using brio::TickLerpBezier;
  const Vector3 p0{1, 2, 3}, p1{5, -6, 7}, p2{-8, 9, 10};
  EXPECT_EQ(TickLerpBezier::Bezier(p0, p1, p2, 0.0f), p0);
  EXPECT_EQ(TickLerpBezier::Bezier(p0, p1, p2, 1.0f), p2);
  EXPECT_EQ(TickLerpBezier::Bezier(p0, p1, p2, 0.5f), 0.25f * p0 + 0.5f * p1 + 0.25f * p2);
}

TEST_F(TickPrimitivesTest, UserDataReachesEveryCallbackAndEnteringAgainRestarts) {
  std::vector<int> seen;
  // The cast throws if the data is missing or of another type, so a callback without its data adds
  // no number.
  const auto note = [&](const std::any& data) { seen.push_back(std::any_cast<int>(data)); };
  Tick::Delay(0.0f, note, 1);
  Tick::Loop(0.0f, note, 0.0f, 2);
  Tick::WaitForSignal([&](const std::any& data) {
    note(data);
    return false;
  }, 3);
  Tick::LerpFloat(0, 1, 0, [&](const std::any& data, float) { note(data); }, 4);
  Step();
  // The test asks whether each number arrived, not in which order SysTick ran the four ticks.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));

  // OnEnter puts a tick back at its start, which is what repetitions rely on.
  auto* delay = brio::TickDelay::Get(1.0f);
  delay->OnEnter();
  EXPECT_TRUE(delay->OnTick(0.75f));
  delay->OnEnter();
  // Without the reset by OnEnter the two steps would add up to 1.5 and finish the delay here; the
  // next line shows that this is what happens when it is not entered again.
  EXPECT_TRUE(delay->OnTick(0.75f));
  EXPECT_FALSE(delay->OnTick(0.75f));
  // This tick was driven by hand and never added to SysTick, so the test has to return it itself.
  delay->Dispose();
  auto* lerp = brio::TickLerpFloat::Get(0, 1, 1, nullptr);
  lerp->OnEnter();
  // One step of 2.0 is past the duration of 1, so the tick is finished; entering it again must
  // make it run anew.
  EXPECT_FALSE(lerp->OnTick(2.0f));
  lerp->OnEnter();
  EXPECT_TRUE(lerp->OnTick(0.5f));
  lerp->Dispose();
}

TEST_F(TickPrimitivesTest, ACurveWithoutKeysIsIgnoredWithAWarning) {
  brio::test::LogCapture log;
  const Curve none;
  Tick::LerpFloat(0.0f, 10.0f, 1.0f, RecordValue(), {}, &none, EvaluateMode::Wrap);
  StepFrames(2, 0.5f);
  // Halfway gives 5, as without a curve: the curve is dropped and the requested wrapping has no
  // effect.
  EXPECT_EQ(values, (Values{5.0f, 10.0f}));
  EXPECT_TRUE(log.Contains("curve without keys"));
}

TEST_F(TickPrimitivesTest, EachClassHandsBackTheInstanceDisposedLast) {
  auto* first = brio::TickDelay::Get(1.0f);
  const int64_t handle = first->handle();
  first->Dispose();
  EXPECT_EQ(first->handle(), Tick::INVALID);
  first->Dispose();  // a second Dispose must not file it twice
  // Had the second Dispose filed the instance twice, this call and the next would both return it,
  // and `other` would equal `first`.
  auto* again = brio::TickDelay::Get(2.0f);
  auto* other = brio::TickDelay::Get(3.0f);
  EXPECT_EQ(again, first);
  EXPECT_NE(other, first);
  // A reused instance gets a new, higher handle, so a handle kept from its earlier life no longer
  // matches it.
  EXPECT_GT(again->handle(), handle);
  // The settings are written anew on reuse; the 1.0 of the first life must not remain.
  EXPECT_EQ(again->dutaion, 2.0f);
  auto* lerp = brio::TickLerpFloat::Get(0, 1, 1, nullptr);
  EXPECT_NE(static_cast<Tick*>(lerp), static_cast<Tick*>(first));  // one pool per class
  again->Dispose();
  other->Dispose();
  lerp->Dispose();
}

}  // namespace
