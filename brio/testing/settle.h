#pragma once
// Stepping frames until the asynchronous work has settled: for tests and
// tools that drive the frame loop themselves with the manual clock.
//
// An asynchronous load calls back some frames after it was asked for, and
// between those frames its bytes are read on the thread pool, in real time.
// A loop that steps frames as fast as it can may reach its last frame
// before the read has ended, and the callback never runs. StepUntilSettled
// steps frames until a whole frame passes that starts no work and has none
// pending before or after it: no work on the thread pool or the network
// thread, no web request waiting to be published, no load or bundle open
// queued in SysAsset. While work runs off the main
// thread it waits for it (up to kSettleWaitMs of real time) before the next
// frame, so the manual clock moves on little while a read is under way.
//
// What it does not wait for: timers, frame tasks waiting for a time, tweens.
// Step those with chosen time steps.
#include <functional>
#include <string>

namespace brio::test {

// The frame step of the project's tests: exactly representable, so that
// sums of steps compare exactly.
inline constexpr float kStep = 0.125f;
// The frames StepUntilSettled steps at most by default.
inline constexpr int kSettleFrames = 2000;
// The longest real-time wait between two frames while work runs off the
// main thread.
inline constexpr int kSettleWaitMs = 5;

struct SettleResult {
  bool settled = false;
  int frames = 0;       // frames stepped
  std::string pending;  // what was still pending at the end ("nothing" when settled)
};

SettleResult StepUntilSettled(int maxFrames = kSettleFrames, float unscaledSeconds = kStep);

// Steps frames until `done()` holds, waiting between frames for work off
// the main thread as StepUntilSettled does; false when it still does not
// after `maxFrames`. For what settling does not cover: a state reached, a
// callback heard, a window closed.
bool StepUntil(const std::function<bool()>& done, int maxFrames = kSettleFrames, float unscaledSeconds = kStep);

// What is pending now: the engine's work and SysAsset's loads.
std::string DescribePending();

}  // namespace brio::test
