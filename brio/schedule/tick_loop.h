#pragma once
// TickLoop: calls back each time `interval` seconds of steps have passed,
// the first time one interval after entry; the excess of a step is dropped.
// It never finishes by itself: it runs until it is removed or replaced. An
// interval of 0 calls back in every frame.
#include <any>

#include <brio/schedule/pooled_tick.h>

namespace brio {

class TickLoop final : public PooledTick<TickLoop> {
 public:
  static TickLoop* Get(float interval, Callback callback, std::any userData = {});

  void OnEnter() override { elapsed = 0.0f; }
  bool OnTick(float delta) override;

  Callback callback;      // may be empty
  float interval = 0.0f;  // seconds
  float elapsed = 0.0f;
  std::any userData;

 private:
  friend PooledTick<TickLoop>;
  TickLoop() = default;
};

}  // namespace brio
