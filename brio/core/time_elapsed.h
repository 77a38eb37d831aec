#pragma once
// TimeElapsed: a stopwatch over the engine's clocks. With timeScale true it
// measures game time (which pauses and slows with the game), otherwise real
// time since start-up.
#include <cstdint>

namespace brio {

class TimeElapsed {
 public:
  explicit TimeElapsed(bool timeScale = true) : timeScale(timeScale) {}

  // Sets the mark to the chosen clock's current reading.
  void Mark();
  // Sets the mark `delay` seconds ahead, so that seconds() stays negative
  // until that much time has passed.
  void Mark(float delay);

  // The chosen clock's reading minus the mark.
  float seconds() const;
  // floor(seconds() * 1000).
  int32_t milliseconds() const;

  float time = 0.0f;
  bool timeScale;

 private:
  float Now() const;
};

}  // namespace brio
