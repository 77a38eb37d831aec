#pragma once
// TickLerpFloat: reports from + factor × (to − from) in every frame of its
// duration, then exactly `to` as it finishes (see TickLerp).
#include <any>

#include <brio/schedule/pooled_tick.h>
#include <brio/schedule/tick_lerp.h>

namespace brio {

class TickLerpFloat final : public PooledTick<TickLerpFloat, TickLerp> {
 public:
  // `curve` is copied; null for none.
  static TickLerpFloat* Get(float from, float to, float duration, FloatCallback callback, std::any userData = {},
                            const engine::Curve* curve = nullptr, EvaluateMode evaluateMode = EvaluateMode::Stretch);

  bool OnTick(float delta) override;

  FloatCallback callback;
  float from = 0.0f;
  float to = 0.0f;

 private:
  friend PooledTick<TickLerpFloat, TickLerp>;
  TickLerpFloat() = default;
};

}  // namespace brio
