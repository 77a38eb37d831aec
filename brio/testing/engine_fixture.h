#pragma once
// EngineFixture: the base of every test that touches the engine's objects,
// scenes, frame loop or frame tasks.
//
// When it is built and in TearDown it calls Engine::Reset(): every object of every
// scene (the kept scene included) is destroyed with its hooks, frame tasks
// are stopped, queued destructions, scene loads, registered scene builders,
// the scene source and the input/render seams are dropped, the clocks start
// from zero (time scale 1) and a quit request is cleared. Each test thus
// starts with one empty active scene named "Untitled" and frame count 0.
// Configuration is left alone: application paths, the template loaders of
// SingletonTemplateSource and log subscribers are the test's to set and to
// restore.
//
// Step frames with the manual clock:
//   Step();            one frame of kStep real seconds
//   Step(0.5f);        one frame of half a second
//   StepFrames(3);     three frames of kStep
//   StepUntilSettled(); frames of kStep until the asynchronous loads and
//                      requests have ended and their callbacks have run
//                      (brio/testing/settle.h); fails the test, saying what
//                      is still pending, after kSettleFrames
//   StepUntil(done);   frames of kStep until done() holds; fails the test
//                      after kSettleFrames (or the frames given)
// Time::frameCount() is the number of the frame just stepped (1 after the
// first Step).
//
// The reset after the test runs in TearDown, while the members of a derived
// fixture still exist (destruction hooks may use them). A fixture that
// overrides TearDown calls EngineFixture::TearDown() at its end.
#include <gtest/gtest.h>

#include <functional>

#include <brio/engine/frame_loop.h>
#include <brio/testing/settle.h>

namespace brio::test {

class EngineFixture : public ::testing::Test {
 protected:
  // An exactly representable step, so that sums of steps compare exactly.
  static constexpr float kStep = brio::test::kStep;

  EngineFixture() { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }

  static void Step(float unscaledSeconds = kStep) { engine::Engine::Step(unscaledSeconds); }
  static void StepFrames(int frames, float unscaledSeconds = kStep) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(unscaledSeconds);
  }
  // True when everything settled; otherwise the test fails with what is pending.
  static bool StepUntilSettled(int maxFrames = kSettleFrames, float unscaledSeconds = kStep) {
    SettleResult result = brio::test::StepUntilSettled(maxFrames, unscaledSeconds);
    EXPECT_TRUE(result.settled) << "still pending after " << result.frames << " frames: " << result.pending;
    return result.settled;
  }
  // True when `done()` held within `maxFrames`; otherwise the test fails.
  static bool StepUntil(const std::function<bool()>& done, int maxFrames = kSettleFrames,
                        float unscaledSeconds = kStep) {
    bool reached = brio::test::StepUntil(done, maxFrames, unscaledSeconds);
    EXPECT_TRUE(reached) << "not done after " << maxFrames << " frames; pending: " << DescribePending();
    return reached;
  }
};

}  // namespace brio::test
