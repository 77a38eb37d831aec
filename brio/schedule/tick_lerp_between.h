#pragma once
// TickLerpBetween<Self, Value, ValueCallback>: an interpolation that reports
// from + factor × (to − from) in every frame of its duration, then exactly
// `to` as it finishes (see TickLerp); the base of TickLerpFloat and
// TickLerpVector3.
#include <any>
#include <utility>

#include <brio/schedule/pooled_tick.h>
#include <brio/schedule/tick_lerp.h>

namespace brio {

template <class Self, class Value, class ValueCallback>
class TickLerpBetween : public PooledTick<Self, TickLerp> {
 public:
  // `curve` is copied; null for none.
  static Self* Get(Value from, Value to, float duration, ValueCallback callback, std::any userData = {},
                   const engine::Curve* curve = nullptr, EvaluateMode evaluateMode = EvaluateMode::Stretch) {
    Self* tick = PooledTick<Self, TickLerp>::Take();
    tick->SetUp(duration, std::move(userData), curve, evaluateMode);
    tick->callback = std::move(callback);
    tick->from = from;
    tick->to = to;
    return tick;
  }

  bool OnTick(float delta) override {
    return this->Report(delta, callback, to, [this](float factor) { return from + factor * (to - from); });
  }

  ValueCallback callback;
  Value from{};
  Value to{};

 protected:
  TickLerpBetween() = default;
};

}  // namespace brio
