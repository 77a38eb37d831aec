#pragma once
// SysTick: the service that runs any number of independent ticks on real
// (unscaled) time, advancing each once per frame in its per-frame update.
//
// The update consumes `elements` from its end, moves the ticks that go on to
// `ticked` and swaps the two lists, so each tick is advanced at most once per
// frame, a tick added during the update is entered at once and first
// advanced in the next frame, and a steady set of ticks allocates nothing.
// Ticks that finish, or are removed, are left (OnLeave) and then disposed.
//
// Tick handles come from here: 100000001 first, one more per tick obtained
// anywhere (composites and their children included), never reused within
// the process.
//
// Main thread only. Callbacks run inside the update and may add and remove
// ticks, the running one included.
#include <cstdint>

#include <brio/core/better_list.h>
#include <brio/core/mono_singleton.h>
#include <brio/schedule/tick.h>

namespace brio {

class SysTick : public MonoSingleton<SysTick> {
 public:
  // Starts the tick: it is entered now and first advanced in the next update
  // (from inside the update, in the next frame). Returns it, or null when
  // it is refused (null, disposed, or already started; logged).
  Tick* AddTick(Tick* tick);
  // Ends a tick run here: the running one once its OnTick has returned,
  // any other at once (OnLeave, then Dispose). A disposed tick, or one not
  // run here (a child of a composite, a tick of a TickBehaviour), is left
  // alone.
  void RemoveTick(Tick* tick);
  // Ends every tick, in list order; from inside a callback, the running one
  // once its OnTick has returned.
  void RemoveAllTicks();
  // The next tick handle.
  int64_t GenHandle();

  // Ticks waiting for their next update (for diagnostics and tests).
  int32_t pendingCount() const { return elements.Count() + ticked.Count(); }

 protected:
  void OnUpdate() override;
  // A service that goes away ends its ticks, so none is lost to its pool.
  void OnDestroying() override { RemoveAllTicks(); }

 private:
  static void End(Tick* tick);
  // Puts the ticks not advanced in this update with the survivors, so the
  // next update advances all of them.
  void Settle();

  BetterList<Tick*> elements;  // to advance in the next update
  BetterList<Tick*> ticked;    // survivors and newcomers of the running update
  Tick* currentElement = nullptr;
  bool bCurrentElementRemoved = false;
};

}  // namespace brio
