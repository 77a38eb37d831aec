#pragma once
// TickLerpFloat: interpolates a float, reporting from + factor × (to − from)
// in every frame of its duration, then exactly `to` as it finishes (see
// TickLerp):
//   TickLerpFloat::Get(from, to, duration, callback, userData = {}, curve = nullptr,
//                      evaluateMode = EvaluateMode::Stretch)
#include <brio/schedule/tick_lerp_between.h>

namespace brio {

class TickLerpFloat final : public TickLerpBetween<TickLerpFloat, float, Tick::FloatCallback> {
 private:
  friend PooledTick<TickLerpFloat, TickLerp>;
  TickLerpFloat() = default;
};

}  // namespace brio
