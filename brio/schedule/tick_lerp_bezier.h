#pragma once
// TickLerpBezier: reports the point Bezier(from, middle, to, factor) of the
// quadratic Bézier curve with control point `middle` in every frame of its
// duration, then exactly `to` as it finishes (see TickLerp).
#include <any>

#include <brio/engine/math/vector3.h>
#include <brio/schedule/pooled_tick.h>
#include <brio/schedule/tick_lerp.h>

namespace brio {

class TickLerpBezier final : public PooledTick<TickLerpBezier, TickLerp> {
 public:
  // `curve` is copied; null for none.
  static TickLerpBezier* Get(engine::Vector3 from, engine::Vector3 middle, engine::Vector3 to, float duration,
                             VectorCallback callback, std::any userData = {}, const engine::Curve* curve = nullptr,
                             EvaluateMode evaluateMode = EvaluateMode::Stretch);

  // (1 − t)² p0 + 2 (1 − t) t p1 + t² p2, by repeated linear interpolation:
  // p0 at t = 0, p2 at t = 1.
  static engine::Vector3 Bezier(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, float t);

  bool OnTick(float delta) override;

  VectorCallback callback;
  engine::Vector3 from;
  engine::Vector3 middle;
  engine::Vector3 to;

 private:
  friend PooledTick<TickLerpBezier, TickLerp>;
  TickLerpBezier() = default;
};

}  // namespace brio
