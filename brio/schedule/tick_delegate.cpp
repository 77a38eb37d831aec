/*
 * Polls a signal callback once per step and goes on only while it returns true.
 */
#include <brio/schedule/tick_delegate.h>

#include <utility>

#include <brio/core/log.h>

namespace brio {

TickDelegate* TickDelegate::Get(SignalCallback callback, std::any userData) {
  if (!callback) Log::Warn("TickDelegate.Get: no callback; the tick finishes at its first step");
  TickDelegate* tick = Take();
  tick->userData = std::move(userData);
  tick->callback = std::move(callback);
  return tick;
}

// An empty callback short-circuits to false, so it is not invoked.
bool TickDelegate::OnTick(float) { return callback && callback(userData); }

}  // namespace brio
