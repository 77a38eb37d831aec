#pragma once
// TickDelegate: the tick behind WaitForSignal. It goes on while its callback
// returns true and finishes in the frame in which it returns false.
#include <any>

#include <brio/schedule/pooled_tick.h>

namespace brio {

class TickDelegate final : public PooledTick<TickDelegate> {
 public:
  // The callback is required; without one the tick warns and finishes at
  // its first step.
  static TickDelegate* Get(SignalCallback callback, std::any userData = {});

  bool OnTick(float delta) override;

  std::any userData;
  SignalCallback callback;

 private:
  friend PooledTick<TickDelegate>;
  TickDelegate() = default;
};

}  // namespace brio
