/*
 * Blends a float between two ends: Get fills a pooled tick, and each step reports one value until
 * the duration is passed.
 */
#include <brio/schedule/tick_lerp_float.h>

#include <utility>

namespace brio {

TickLerpFloat* TickLerpFloat::Get(float from, float to, float duration, FloatCallback callback, std::any userData,
                                  const engine::Curve* curve, EvaluateMode evaluateMode) {
  TickLerpFloat* tick = Take();
  tick->SetUp(duration, std::move(userData), curve, evaluateMode);
  tick->callback = std::move(callback);
  tick->from = from;
  tick->to = to;
  return tick;
}

bool TickLerpFloat::OnTick(float delta) {
  float factor = 1.0f;
  const bool running = Step(delta, factor);
  // A factor of 0.25 from 10 to 20 reports 12.5; the last call ignores the factor and the curve.
  if (callback) callback(userData, running ? from + factor * (to - from) : to);
  return running;
}

}  // namespace brio
