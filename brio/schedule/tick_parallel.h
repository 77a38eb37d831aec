#pragma once
// TickParallel: runs its children side by side, each advanced with the same
// step in every frame. A child that finishes is left at once; the group
// finishes in the frame in which its last child does (at its first step when
// it has none).
//
// The group owns its children from Get on, as a sequence does
// (tick_sequence.h): it enters, advances, leaves and disposes them.
#include <concepts>
#include <span>

#include <brio/core/better_list.h>
#include <brio/schedule/pooled_tick.h>

namespace brio {

class TickParallel final : public PooledTick<TickParallel> {
 public:
  template <std::convertible_to<Tick*>... Ticks>
    requires(sizeof...(Ticks) >= 1 && sizeof...(Ticks) <= 5)
  static TickParallel* Get(Ticks... ticks) {
    Tick* const children[] = {ticks...};
    return Get(std::span<Tick* const>(children));
  }
  static TickParallel* Get(std::span<Tick* const> ticks);

  void Dispose() override;
  void OnEnter() override;
  void OnLeave() override;
  bool OnTick(float delta) override;

  BetterList<Tick*> ticks;     // every child, in the order given
  BetterList<Tick*> elements;  // the children still running, in the same order

 private:
  friend PooledTick<TickParallel>;
  TickParallel() = default;
};

}  // namespace brio
