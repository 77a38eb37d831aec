#pragma once
// TickDelay: finishes once more than `dutaion` seconds of steps have passed,
// calling back as it does. A delay of 0 finishes at the first positive step.
#include <any>

#include <brio/schedule/pooled_tick.h>

namespace brio {

class TickDelay final : public PooledTick<TickDelay> {
 public:
  static TickDelay* Get(float dutaion, Callback callback = nullptr, std::any userData = {});

  void OnEnter() override { elapsed = 0.0f; }
  bool OnTick(float delta) override;

  Callback callback;     // may be empty
  float dutaion = 0.0f;  // seconds
  float elapsed = 0.0f;
  std::any userData;

 private:
  friend PooledTick<TickDelay>;
  TickDelay() = default;
};

}  // namespace brio
