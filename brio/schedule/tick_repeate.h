#pragma once
// TickRepeate: runs one child again and again. Each time the child finishes
// it is left and, unless `total` runs are done, entered again; the restarted
// child gets its next step in the next frame, so a child that finishes at
// once runs once per frame. A `total` below 1 repeats until the repetition
// is removed or its owner stops it.
//
// The repetition owns its child from Get on (see tick_sequence.h).
#include <cstdint>

#include <brio/schedule/pooled_tick.h>

namespace brio {

class TickRepeate final : public PooledTick<TickRepeate> {
 public:
  static TickRepeate* Get(Tick* tick, int32_t total = -1);

  void Dispose() override;
  void OnEnter() override;
  void OnLeave() override;
  bool OnTick(float delta) override;

  Tick* tick = nullptr;  // the child; null when it was refused
  int32_t total = -1;    // runs after which the repetition finishes
  int32_t times = 0;     // runs finished so far

 private:
  friend PooledTick<TickRepeate>;
  TickRepeate() = default;
};

}  // namespace brio
