#pragma once
// Physics: the settings of the 3D physics step.
//
// The frame loop runs the physics step after the start hooks and before the
// updates. It adds the frame's scaled time step (Time::deltaTime) to an
// accumulator and runs one fixed step of `fixedTimeStep` game seconds for
// each whole step the accumulator holds, at most `maxStepsPerFrame` in one
// frame: after a long frame (a hitch, a pause in a debugger) the time beyond
// that many steps is dropped, so the physics falls behind the clock rather
// than spiralling into ever longer frames. A frame shorter than a step may
// run no step at all.
//
// Each fixed step brings every enabled collider to its transform, finds the
// overlaps and delivers the trigger and collision callbacks (collider.h) on
// the main thread, before the next step begins.
//
// The package's settings: the built-in resource "Settings/Physics" (any
// extension), in the template text format (doc/template-format.md):
//
//   physics {
//     fixedTimeStep: 0.02
//     maxStepsPerFrame: 8
//     ignore: [[0, 9], [9, 9]]   # layer pairs that do not collide
//   }
//
// Every setting is optional; `ignore` replaces the whole layer matrix (pairs
// it does not name collide).
#include <cstdint>
#include <string>
#include <string_view>

namespace brio::engine {

class Physics {
 public:
  static constexpr float kDefaultFixedTimeStep = 0.02f;
  static constexpr int32_t kDefaultMaxStepsPerFrame = 8;

  // Game seconds per fixed step; brio::Error unless positive and finite.
  static float fixedTimeStep();
  static void set_fixedTimeStep(float seconds);
  // brio::Error unless at least 1.
  static int32_t maxStepsPerFrame();
  static void set_maxStepsPerFrame(int32_t steps);

  // Reads the package's settings. Returns false when there is no such
  // resource. A file that cannot be read or names a bad value fails with
  // brio::Error (file, place and what was wrong) and changes nothing.
  static bool LoadSettings();
  // The same from a text (`source` names it in messages).
  static void ApplySettings(std::string_view text, const std::string& source);
  // Default step settings and a matrix where every pair collides.
  static void ResetSettings();

  // Fixed steps run since start-up (or the last Engine::Reset).
  static int64_t stepCount();
};

}  // namespace brio::engine
