#pragma once
// The engine's clocks. The frame loop advances them once per frame with the
// real time step it was given (the player measures it, tests choose it), so
// nothing here reads the wall clock: every reading is deterministic.
#include <cstdint>

namespace brio::engine {

class Time {
 public:
  // Scaled step of the current frame: unscaledDeltaTime() * timeScale().
  static float deltaTime();
  // Real seconds between the previous frame and this one.
  static float unscaledDeltaTime();
  static float timeScale();
  static void set_timeScale(float scale);
  // Game time: the sum of the scaled steps.
  static float time();
  static double timeAsDouble();
  // Real time since start-up: the sum of the unscaled steps.
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  // Frames begun since start-up; 0 before the first frame.
  static int32_t frameCount();

  // Called by the frame loop at the start of each frame.
  static void BeginFrame(float unscaledStep);
  // Back to start-up values (tests only).
  static void Reset();
};

}  // namespace brio::engine
