/*
 * Adds up step time in a pooled tick and calls back once when the delay is exceeded.
 */
#include <brio/schedule/tick_delay.h>

#include <utility>

namespace brio {

TickDelay* TickDelay::Get(float dutaion, Callback callback, std::any userData) {
  TickDelay* tick = Take();
  tick->callback = std::move(callback);
  tick->dutaion = dutaion;
  tick->elapsed = 0.0f;
  tick->userData = std::move(userData);
  return tick;
}

bool TickDelay::OnTick(float delta) {
  elapsed += delta;
  // Equality still waits: a delay of 1 with steps of 0.5 finishes at the third step.
  if (elapsed <= dutaion) return true;
  if (callback) callback(userData);
  return false;
}

}  // namespace brio
