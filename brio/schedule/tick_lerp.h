#pragma once
// TickLerp: what the interpolating ticks share. Over `duration` seconds of
// steps the tick reports a value between `from` and `to` in every frame; in
// the first frame past the duration it reports exactly `to` and finishes.
//
// The factor between from and to is elapsed / duration, or, with an easing
// curve, the curve's value at
//   elapsed / duration × length                 with EvaluateMode::Stretch
//                                               (the curve spans the duration),
//   elapsed − length × floor(elapsed / length)  with EvaluateMode::Wrap
//                                               (the curve repeats every length),
// where length is the time of the curve's last key. The factor is not
// clamped, so a curve may overshoot from and to; only the last report is
// pinned to `to`. A duration of 0 or less reads as already at the end.
#include <any>

#include <brio/engine/curve.h>
#include <brio/schedule/evaluate_mode.h>
#include <brio/schedule/tick.h>

namespace brio {

class TickLerp : public Tick {
 public:
  void OnEnter() override { elapsed = 0.0f; }

  // What every step reads comes first, to share a cache line with the
  // tick's header.
  float duration = 0.0f;
  float elapsed = 0.0f;
  EvaluateMode evaluateMode = EvaluateMode::Stretch;
  float length = 0.0f;  // the time of the curve's last key
  engine::Curve curve;  // the easing, copied at Get; no keys for none
  std::any userData;

 protected:
  TickLerp() = default;
  // Fills the shared fields, elapsed 0. A curve without keys is ignored, with
  // a warning.
  void SetUp(float duration, std::any userData, const engine::Curve* curve, EvaluateMode evaluateMode);
  // Adds `delta`. False once past the duration (report `to` and finish);
  // otherwise true with the factor of this frame.
  bool Step(float delta, float& factor) {
    elapsed += delta;
    if (elapsed > duration) return false;
    // elapsed / duration, read as the end when there is no duration to divide by.
    const float progress = duration > 0.0f ? elapsed / duration : 1.0f;
    factor = curve.empty() ? progress : Eased(progress);
    return true;
  }

  // One step that reports to `callback`: at(factor) while running, exactly
  // `to` as it finishes.
  template <class Callback, class Value, class At>
  bool Report(float delta, const Callback& callback, const Value& to, At at) {
    float factor = 1.0f;
    const bool running = Step(delta, factor);
    if (callback) callback(userData, running ? at(factor) : to);
    return running;
  }

 private:
  // The curve's value for this step.
  float Eased(float progress) const;
};

}  // namespace brio
