/*
 * Moves a point along a quadratic curve: Get fills a pooled tick, and each step turns the eased
 * factor into a point by repeated linear interpolation.
 */
#include <brio/schedule/tick_lerp_bezier.h>

#include <utility>

namespace brio {

using engine::Vector3;

TickLerpBezier* TickLerpBezier::Get(Vector3 from, Vector3 middle, Vector3 to, float duration, VectorCallback callback,
                                    std::any userData, const engine::Curve* curve, EvaluateMode evaluateMode) {
  TickLerpBezier* tick = Take();
  tick->SetUp(duration, std::move(userData), curve, evaluateMode);
  tick->callback = std::move(callback);
  tick->from = from;
  tick->middle = middle;
  tick->to = to;
  return tick;
}

Vector3 TickLerpBezier::Bezier(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
  const float u = 1.0f - t;
  const Vector3 a = p1 * t + p0 * u;
  const Vector3 b = p2 * t + p1 * u;
  // Per component, points 0, 10 and 0 at t = 0.5 give a = 5, b = 5 and a result of 5: the curve
  // bends towards p1 without reaching it.
  return u * a + t * b;
}

bool TickLerpBezier::OnTick(float delta) {
  return Report(delta, callback, to, [this](float factor) { return Bezier(from, middle, to, factor); });
}

}  // namespace brio
