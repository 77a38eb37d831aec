/*
 * Waits by comparing the engine's frame counter with the value stored at entry, then calls back
 * once.
 */
#include <brio/schedule/tick_frame.h>

#include <utility>

#include <brio/engine/time.h>

namespace brio {

TickFrame* TickFrame::Get(int32_t dutaion, Callback callback, std::any userData) {
  TickFrame* tick = Take();
  tick->callback = std::move(callback);
  tick->dutaion = dutaion;
  tick->mark = 0;
  tick->userData = std::move(userData);
  return tick;
}

void TickFrame::OnEnter() { mark = engine::Time::frameCount(); }

bool TickFrame::OnTick(float) {
  // Entered at frame 100 with 3 to wait, it goes on at 102 and finishes at 103.
  if (engine::Time::frameCount() - mark < dutaion) return true;
  if (callback) callback(userData);
  return false;
}

}  // namespace brio
