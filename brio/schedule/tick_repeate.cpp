/*
 * Restarts one child each time it finishes, counting finished runs until they equal total.
 */
#include <brio/schedule/tick_repeate.h>

namespace brio {

TickRepeate* TickRepeate::Get(Tick* child, int32_t total) {
  TickRepeate* repetition = Take();
  repetition->tick = Claim(child, "TickRepeate.Get") ? child : nullptr;
  repetition->total = total;
  repetition->times = 0;
  return repetition;
}

void TickRepeate::Dispose() {
  if (handle() == INVALID) return;
  PooledTick::Dispose();
  if (tick != nullptr) tick->Dispose();
}

void TickRepeate::OnEnter() {
  // A repetition nested in another one counts afresh at each entry.
  times = 0;
  if (tick != nullptr) tick->OnEnter();
}

void TickRepeate::OnLeave() {
  if (tick != nullptr) tick->OnLeave();
}

bool TickRepeate::OnTick(float delta) {
  if (tick == nullptr) return false;  // nothing to repeat
  if (tick->OnTick(delta)) return true;
  tick->OnLeave();
  // With a total of 2, the first finish makes times 1 and restarts the child; the second makes it
  // 2 and ends the repetition.
  if (++times == total) return false;
  tick->OnEnter();
  return true;
}

}  // namespace brio
