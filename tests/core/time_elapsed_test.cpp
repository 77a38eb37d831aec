/*
 * Moves the engine clock by hand and compares the readings of TimeElapsed stopwatches with the
 * scaled or real time that has gone by. The clock is static state that outlives a test, so the
 * fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include <brio/core/time_elapsed.h>
#include <brio/engine/time.h>

using brio::TimeElapsed;
using brio::engine::Time;

class TimeElapsedTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  void TearDown() override { Time::Reset(); }
};

TEST_F(TimeElapsedTest, GameTimeStopsWhilePausedRealTimeGoesOn) {
  Time::BeginFrame(1.0f);
  TimeElapsed game;
  TimeElapsed real(false);
  game.Mark();
  real.Mark();
  Time::set_timeScale(0.0f);
  Time::BeginFrame(0.5f);
  EXPECT_FLOAT_EQ(game.seconds(), 0.0f);
  EXPECT_FLOAT_EQ(real.seconds(), 0.5f);
  Time::set_timeScale(2.0f);
  Time::BeginFrame(0.25f);
  // The frame of 0.25 s counts double at time scale 2, and the paused frame added nothing. The
  // real-time stopwatch ignores the scale: 0.5 s + 0.25 s = 750 ms.
  EXPECT_FLOAT_EQ(game.seconds(), 0.5f);
  EXPECT_EQ(game.milliseconds(), 500);
  EXPECT_EQ(real.milliseconds(), 750);
}

TEST_F(TimeElapsedTest, MarkAheadStaysNegativeUntilTheDelayHasPassed) {
  TimeElapsed elapsed;
  EXPECT_FLOAT_EQ(elapsed.time, 0.0f);
  elapsed.Mark(2.0f);
  EXPECT_FLOAT_EQ(elapsed.seconds(), -2.0f);
  Time::BeginFrame(0.75f);
  // 0.75 s after a mark set 2 s ahead, 1.25 s of the delay are left.
  EXPECT_EQ(elapsed.milliseconds(), -1250);
  Time::BeginFrame(1.25f);
  EXPECT_FLOAT_EQ(elapsed.seconds(), 0.0f);
}

TEST_F(TimeElapsedTest, UnmarkedStopwatchCountsFromStartUp) {
  Time::BeginFrame(1.5f);
  EXPECT_FLOAT_EQ(TimeElapsed(false).seconds(), 1.5f);
}
