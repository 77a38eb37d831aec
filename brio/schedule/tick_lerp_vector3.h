#pragma once
// TickLerpVector3: interpolates a point, reporting from + factor × (to − from)
// per component in every frame of its duration, then exactly `to` as it
// finishes (see TickLerp):
//   TickLerpVector3::Get(from, to, duration, callback, userData = {}, curve = nullptr,
//                        evaluateMode = EvaluateMode::Stretch)
#include <brio/engine/math/vector3.h>
#include <brio/schedule/tick_lerp_between.h>

namespace brio {

class TickLerpVector3 final : public TickLerpBetween<TickLerpVector3, engine::Vector3, Tick::VectorCallback> {
 private:
  friend PooledTick<TickLerpVector3, TickLerp>;
  TickLerpVector3() = default;
};

}  // namespace brio
