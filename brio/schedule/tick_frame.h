#pragma once
// TickFrame: finishes at its first step at least `dutaion` frames after it
// was entered (by the engine's frame counter), calling back as it does. The
// time step is ignored.
#include <any>
#include <cstdint>

#include <brio/schedule/pooled_tick.h>

namespace brio {

class TickFrame final : public PooledTick<TickFrame> {
 public:
  static TickFrame* Get(int32_t dutaion, Callback callback = nullptr, std::any userData = {});

  void OnEnter() override;
  bool OnTick(float delta) override;

  Callback callback;    // may be empty
  int32_t dutaion = 0;  // frames
  int32_t mark = 0;     // the frame counter at entry
  std::any userData;

 private:
  friend PooledTick<TickFrame>;
  TickFrame() = default;
};

}  // namespace brio
