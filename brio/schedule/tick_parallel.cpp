/*
 * Runs a set of claimed children together. The list ticks keeps them all until disposal, while
 * elements holds those still running and shrinks as they finish.
 */
#include <brio/schedule/tick_parallel.h>

namespace brio {

TickParallel* TickParallel::Get(std::span<Tick* const> children) {
  TickParallel* group = Take();
  group->ticks.Clear();
  group->elements.Clear();
  for (Tick* child : children) {
    if (Claim(child, "TickParallel.Get")) group->ticks.Add(child);
  }
  return group;
}

void TickParallel::Dispose() {
  if (handle() == INVALID) return;
  for (Tick* child : ticks) child->Dispose();
  ticks.Clear();
  elements.Clear();
  PooledTick::Dispose();
}

// Refilling from ticks lets the group be entered again, as under a TickRepeate, with all its
// children.
void TickParallel::OnEnter() {
  elements.Clear();
  for (Tick* child : ticks) elements.Add(child);
  for (Tick* child : elements) child->OnEnter();
}

void TickParallel::OnLeave() {
  // Children that finished were already left in OnTick and are no longer in elements.
  for (Tick* child : elements) child->OnLeave();
  elements.Clear();
}

bool TickParallel::OnTick(float delta) {
  for (int32_t i = 0; i < elements.Count();) {
    Tick* child = elements[i];
    if (child->OnTick(delta)) {
      ++i;
    } else {
      child->OnLeave();
      elements.RemoveAt(i);  // the next child moves into place i
    }
  }
  return elements.Count() > 0;
}

}  // namespace brio
