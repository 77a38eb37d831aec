/*
 * Sums the steps and calls back whenever the sum reaches the interval, then starts again from
 * zero.
 */
#include <brio/schedule/tick_loop.h>

#include <utility>

namespace brio {

TickLoop* TickLoop::Get(float interval, Callback callback, std::any userData) {
  TickLoop* tick = Take();
  tick->callback = std::move(callback);
  tick->interval = interval;
  tick->elapsed = 0.0f;
  tick->userData = std::move(userData);
  return tick;
}

bool TickLoop::OnTick(float delta) {
  elapsed += delta;
  if (elapsed >= interval) {
    if (callback) callback(userData);
    // With an interval of 1 and steps of 0.75 it fires at every second step; the extra 0.5 is
    // lost.
    elapsed = 0.0f;
  }
  return true;
}

}  // namespace brio
