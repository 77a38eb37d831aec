#pragma once
// TickSequence: runs its children one after another. When a child finishes
// it is left and the next one entered in the same frame; that child gets its
// first step in the next frame, so every child costs at least one frame. The
// sequence finishes with its last child. A sequence without children has
// nothing to wait for and finishes at its first step.
//
// The sequence owns its children from Get on: it enters, advances, leaves
// and, when it is disposed, disposes them (children handed to it must be
// freshly obtained ticks that nothing else runs; others are refused with a
// warning and left out).
#include <concepts>
#include <cstdint>
#include <span>

#include <brio/core/better_list.h>
#include <brio/schedule/pooled_tick.h>

namespace brio {

class TickSequence final : public PooledTick<TickSequence> {
 public:
  template <std::convertible_to<Tick*>... Ticks>
    requires(sizeof...(Ticks) >= 1 && sizeof...(Ticks) <= 6)
  static TickSequence* Get(Ticks... ticks) {
    Tick* const children[] = {ticks...};
    return Get(std::span<Tick* const>(children));
  }
  static TickSequence* Get(std::span<Tick* const> ticks);

  void Dispose() override;
  void OnEnter() override;
  void OnLeave() override;
  bool OnTick(float delta) override;

  BetterList<Tick*> ticks;  // the children, in order
  int32_t index = 0;        // the running child

 private:
  friend PooledTick<TickSequence>;
  TickSequence() = default;
  bool Running() const { return index >= 0 && index < ticks.Count(); }
};

}  // namespace brio
