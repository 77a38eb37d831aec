/*
 * Blends a point between two ends: Get fills a pooled tick, and Step supplies the factor for each
 * report until the duration is passed.
 */
#include <brio/schedule/tick_lerp_vector3.h>

#include <utility>

namespace brio {

TickLerpVector3* TickLerpVector3::Get(engine::Vector3 from, engine::Vector3 to, float duration,
                                      VectorCallback callback, std::any userData, const engine::Curve* curve,
                                      EvaluateMode evaluateMode) {
  TickLerpVector3* tick = Take();
  tick->SetUp(duration, std::move(userData), curve, evaluateMode);
  tick->callback = std::move(callback);
  tick->from = from;
  tick->to = to;
  return tick;
}

bool TickLerpVector3::OnTick(float delta) {
  float factor = 1.0f;
  const bool running = Step(delta, factor);
  // The finishing call passes `to` itself, because from + (to - from) can differ from it by
  // rounding.
  if (callback) callback(userData, running ? from + factor * (to - from) : to);
  return running;
}

}  // namespace brio
