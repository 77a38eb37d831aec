/*
 * Runs claimed children in order, with index naming the one now entered. OnTick advances that
 * child alone and, when it finishes, leaves it and enters its successor.
 */
#include <brio/schedule/tick_sequence.h>

namespace brio {

TickSequence* TickSequence::Get(std::span<Tick* const> children) {
  TickSequence* sequence = Take();
  sequence->ticks.Clear();
  sequence->index = 0;
  for (Tick* child : children) {
    if (Claim(child, "TickSequence.Get")) sequence->ticks.Add(child);
  }
  return sequence;
}

void TickSequence::Dispose() {
  if (handle() == INVALID) return;
  for (Tick* child : ticks) child->Dispose();
  ticks.Clear();
  PooledTick::Dispose();
}

void TickSequence::OnEnter() {
  index = 0;
  if (ticks.Count() > 0) ticks[0]->OnEnter();
}

void TickSequence::OnLeave() {
  // After the last child finishes, index equals Count and Running is false, so a child already
  // left in OnTick is not left again.
  if (Running()) ticks[index]->OnLeave();
}

bool TickSequence::OnTick(float delta) {
  if (!Running()) return false;  // no children: nothing to wait for
  if (ticks[index]->OnTick(delta)) return true;
  ticks[index]->OnLeave();
  if (++index >= ticks.Count()) return false;
  ticks[index]->OnEnter();
  return true;
}

}  // namespace brio
