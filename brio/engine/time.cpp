/*
 * Holds one static Clock, which BeginFrame advances and the accessors read.
 */
#include <brio/engine/time.h>

namespace brio::engine {
namespace {

struct Clock {
  float delta = 0.0f;
  float unscaledDelta = 0.0f;
  float scale = 1.0f;
  // The totals are doubles because a float total, once large, would swallow small frame steps.
  double gameTime = 0.0;
  double realTime = 0.0;
  int32_t frames = 0;
};

Clock& State() {
  static Clock clock;
  return clock;
}

}  // namespace

float Time::deltaTime() { return State().delta; }
float Time::unscaledDeltaTime() { return State().unscaledDelta; }
float Time::timeScale() { return State().scale; }
void Time::set_timeScale(float scale) { State().scale = scale < 0.0f ? 0.0f : scale; }
float Time::time() { return static_cast<float>(State().gameTime); }
double Time::timeAsDouble() { return State().gameTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(State().realTime); }
double Time::realtimeSinceStartupAsDouble() { return State().realTime; }
int32_t Time::frameCount() { return State().frames; }

void Time::BeginFrame(float unscaledStep) {
  Clock& clock = State();
  // A negative step counts as zero, yet the frame is still counted.
  if (unscaledStep < 0.0f) unscaledStep = 0.0f;
  clock.unscaledDelta = unscaledStep;
  // A step of 0.5 at scale 2 gives 1.0. The scale is read here, so a later change affects delta
  // from the next frame.
  clock.delta = unscaledStep * clock.scale;
  clock.gameTime += clock.delta;
  clock.realTime += unscaledStep;
  ++clock.frames;
}

void Time::Reset() { State() = Clock{}; }

}  // namespace brio::engine
