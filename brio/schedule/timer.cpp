/*
 * Registers timers with SysTimer and holds the countdown each of them runs. The static calls come
 * down to AddTimer with a count of calls: 1 for a delay, -1 for an endless loop. Setup loads a
 * timer, Tick subtracts each step from elapsed, which holds the time still to wait, and Invoke
 * calls back and updates the count. Tick returns false once the count is 0.
 */
#include <brio/schedule/timer.h>

#include <utility>

#include <brio/core/log.h>
#include <brio/engine/log.h>
#include <brio/schedule/sys_timer.h>

namespace brio {

int64_t Timer::Delay(float delay, Callback cb, std::any userData) {
  return SysTimer::Instance()->AddTimer(nullptr, 0.0f, delay, 1, std::move(cb), std::move(userData));
}

int64_t Timer::Delay(const Context& context, float delay, Callback cb, std::any userData) {
  return SysTimer::Instance()->AddTimer(context, 0.0f, delay, 1, std::move(cb), std::move(userData));
}

int64_t Timer::Loop(float interval, Callback cb, float delay, std::any userData) {
  return SysTimer::Instance()->AddTimer(nullptr, interval, delay, -1, std::move(cb), std::move(userData));
}

int64_t Timer::Loop(const Context& context, float interval, Callback cb, float delay, std::any userData) {
  return SysTimer::Instance()->AddTimer(context, interval, delay, -1, std::move(cb), std::move(userData));
}

int64_t Timer::Repeate(int32_t times, float interval, Callback cb, float delay, std::any userData) {
  return Repeate(nullptr, times, interval, std::move(cb), delay, std::move(userData));
}

int64_t Timer::Repeate(const Context& context, int32_t times, float interval, Callback cb, float delay,
                       std::any userData) {
  if (times == 0) {
    // A timer that may never call back would end at its first due time
    // after one call, or never end: neither is what was asked.
    Log::Warn("Timer.Repeate: times must not be 0; no timer made");
    return INVALID;
  }
  return SysTimer::Instance()->AddTimer(context, interval, delay, times, std::move(cb), std::move(userData));
}

bool Timer::Remove(int64_t& handle) {
  if (handle == INVALID) return false;
  const bool removed = SysTimer::Instance()->RemoveTimer(handle);
  // Cleared whatever RemoveTimer returned, so a second Remove with the same variable returns false
  // at once.
  handle = INVALID;
  return removed;
}

void Timer::Setup(int64_t handle, const Context& context, float interval, float delay, int32_t times, Callback cb,
                  std::any userData) {
  handle_ = handle;
  this->context = context;
  this->times = times;
  // Sampled once here, so Invoke ends a timer only when a context that was alive at setup has
  // since died.
  hasContext = this->context.alive();
  this->interval = interval;
  // A negative delay means one full interval first: with an interval of 2, a delay of -1 first
  // fires after 2 seconds, a delay of 0 at the first positive step.
  elapsed = delay >= 0.0f ? delay : interval;
  this->cb = std::move(cb);
  this->userData = std::move(userData);
}

bool Timer::Tick(float delta) {
  elapsed -= delta;
  if (elapsed <= 0.0f) Invoke();
  return times != 0;
}

void Timer::Invoke() {
  if (hasContext && !context.alive()) {
    times = 1;  // ends below, without a call
  } else {
    try {
      if (cb) cb(userData);
    } catch (...) {
      // A callback that throws still uses up one of its calls, and the timer keeps its rhythm.
      engine::EngineLog::CurrentException();
    }
  }
  // The overshoot past the due time is dropped, not carried over.
  if (times != 1) elapsed = interval;
  // Starting from 3, the calls leave 2, 1 and 0.
  if (times > 0) --times;  // negative counts stay negative: endless
}

}  // namespace brio
