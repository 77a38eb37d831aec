#pragma once
// TickLerpVector3: reports from + factor × (to − from), per component, in
// every frame of its duration, then exactly `to` as it finishes (see
// TickLerp).
#include <any>

#include <brio/engine/math/vector3.h>
#include <brio/schedule/pooled_tick.h>
#include <brio/schedule/tick_lerp.h>

namespace brio {

class TickLerpVector3 final : public PooledTick<TickLerpVector3, TickLerp> {
 public:
  // `curve` is copied; null for none.
  static TickLerpVector3* Get(engine::Vector3 from, engine::Vector3 to, float duration, VectorCallback callback,
                              std::any userData = {}, const engine::Curve* curve = nullptr,
                              EvaluateMode evaluateMode = EvaluateMode::Stretch);

  bool OnTick(float delta) override;

  VectorCallback callback;
  engine::Vector3 from;
  engine::Vector3 to;

 private:
  friend PooledTick<TickLerpVector3, TickLerp>;
  TickLerpVector3() = default;
};

}  // namespace brio
