/*
 * Implements the base tick's ownership rules and the static builders that put ticks on SysTick. A
 * builder obtains a tick through its class's Get and passes it to AddTick, which claims it and
 * enters it before the builder returns. The handle and the claim flag together decide whether a
 * tick may be started, and Dispose resets both.
 */
#include <brio/schedule/tick.h>

#include <utility>

#include <brio/core/log.h>
#include <brio/schedule/sys_tick.h>
#include <brio/schedule/tick_delay.h>
#include <brio/schedule/tick_delegate.h>
#include <brio/schedule/tick_frame.h>
#include <brio/schedule/tick_lerp_bezier.h>
#include <brio/schedule/tick_lerp_float.h>
#include <brio/schedule/tick_lerp_vector3.h>
#include <brio/schedule/tick_loop.h>
#include <brio/schedule/tick_parallel.h>
#include <brio/schedule/tick_repeate.h>
#include <brio/schedule/tick_sequence.h>

namespace brio {
namespace {

// Returns the concrete type, which AddTick would reduce to Tick*. AddTick's own result is dropped,
// so a refusal shows only in the log.
template <class T>
T* Start(T* tick) {
  SysTick::Instance()->AddTick(tick);
  return tick;
}

}  // namespace

// Clearing the claim does not make the tick startable again: Claim refuses an INVALID handle
// first, until set_handle gives a new one.
void Tick::Dispose() {
  handle_ = INVALID;
  claimed_ = false;
}

// A subclass that keeps this default runs until it is removed.
bool Tick::OnTick(float) { return true; }

// The order of the checks matters: a disposed tick has claimed_ false, so without the handle test
// it would pass as free.
bool Tick::Claim(Tick* tick, const char* by) {
  if (tick == nullptr) {
    Log::Warn(std::string(by) + ": no tick given");
    return false;
  }
  if (tick->handle_ == INVALID) {
    Log::Warn(std::string(by) + ": the tick was disposed and belongs to its pool; obtain a new one");
    return false;
  }
  if (tick->claimed_) {
    Log::Warn(std::string(by) + ": tick " + std::to_string(tick->handle_) + " is already started");
    return false;
  }
  tick->claimed_ = true;
  return true;
}

TickDelay* Tick::Delay(float delay, Callback callback, std::any userData) {
  return Start(TickDelay::Get(delay, std::move(callback), std::move(userData)));
}

TickFrame* Tick::Frame(int32_t frame, Callback callback, std::any userData) {
  return Start(TickFrame::Get(frame, std::move(callback), std::move(userData)));
}

TickDelegate* Tick::WaitForSignal(SignalCallback callback, std::any userData) {
  return Start(TickDelegate::Get(std::move(callback), std::move(userData)));
}

// With interval 2 and delay 0.5 the calls come about 0.5, 2.5 and 4.5 seconds after the start;
// with delay 0 the first comes at 2.
Tick* Tick::MakeLoop(float interval, Callback callback, float delay, std::any userData) {
  if (delay <= 0.0f) return TickLoop::Get(interval, std::move(callback), std::move(userData));
  // Callback and user data are copied here because the loop below still needs them; moving them
  // would leave it none to call.
  TickDelay* wait = TickDelay::Get(delay, callback, userData);
  return TickSequence::Get(wait, TickLoop::Get(interval, std::move(callback), std::move(userData)));
}

Tick* Tick::Loop(float interval, Callback callback, float delay, std::any userData) {
  return Start(MakeLoop(interval, std::move(callback), delay, std::move(userData)));
}

TickLerpFloat* Tick::LerpFloat(float from, float to, float time, FloatCallback callback, std::any userData,
                               const engine::Curve* curve, EvaluateMode evaluateMode) {
  return Start(TickLerpFloat::Get(from, to, time, std::move(callback), std::move(userData), curve, evaluateMode));
}

TickLerpVector3* Tick::LerpVector3(engine::Vector3 from, engine::Vector3 to, float time, VectorCallback callback,
                                   std::any userData, const engine::Curve* curve, EvaluateMode evaluateMode) {
  return Start(TickLerpVector3::Get(from, to, time, std::move(callback), std::move(userData), curve, evaluateMode));
}

TickLerpBezier* Tick::LerpBezier(engine::Vector3 from, engine::Vector3 middle, engine::Vector3 to, float time,
                                 VectorCallback callback, std::any userData, const engine::Curve* curve,
                                 EvaluateMode evaluateMode) {
  return Start(
      TickLerpBezier::Get(from, middle, to, time, std::move(callback), std::move(userData), curve, evaluateMode));
}

TickRepeate* Tick::Repeate(Tick* tick, int32_t times) { return Start(TickRepeate::Get(tick, times)); }

TickSequence* Tick::StartSequence(std::span<Tick* const> ticks) { return Start(TickSequence::Get(ticks)); }

TickParallel* Tick::StartParallel(std::span<Tick* const> ticks) { return Start(TickParallel::Get(ticks)); }

// Defined here because tick.h only forward-declares SysTick, so the Remove template cannot call it
// directly.
void Tick::RemoveFromService(Tick* tick) { SysTick::Instance()->RemoveTick(tick); }

}  // namespace brio
