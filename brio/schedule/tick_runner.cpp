/*
 * Drives one tick at a time for a component: StartTick claims and enters it, Advance steps it and
 * FinishStep retires it. While a step executes, bInTick makes StartTick and StopTick only record
 * the change in next and bCurrentElementRemoved, because the tick whose OnTick is still on the
 * stack must not be disposed. FinishStep then ends the old tick and enters the recorded one. The
 * builders obtain a tick and pass it through Run to StartTick.
 */
#include <brio/schedule/tick_runner.h>

#include <utility>

#include <brio/engine/reflect.h>
#include <brio/engine/time.h>
#include <brio/schedule/tick_delay.h>
#include <brio/schedule/tick_delegate.h>
#include <brio/schedule/tick_frame.h>
#include <brio/schedule/tick_lerp_bezier.h>
#include <brio/schedule/tick_lerp_float.h>
#include <brio/schedule/tick_lerp_vector3.h>
#include <brio/schedule/tick_parallel.h>
#include <brio/schedule/tick_repeate.h>
#include <brio/schedule/tick_sequence.h>

namespace brio {
namespace {

// Registered so that objects carrying a runner can be cloned; a copy starts idle.
const auto reflectTickRunner = engine::Reflect<TickRunner>("TickRunner")
                                   .Base<engine::Behaviour>()
                                   .Field("scale", &TickRunner::scale)
                                   .Field("unscaleTime", &TickRunner::unscaleTime);

// OnLeave has to come first: a group's Dispose empties the child lists that its OnLeave walks.
void End(Tick* tick) {
  tick->OnLeave();
  tick->Dispose();
}

}  // namespace

TickRunner::~TickRunner() {
  // Normally stopped when destroyed; this catches a component that never
  // ran its destruction hook, or was given a tick while being destroyed.
  if (Tick* requested = std::exchange(next, nullptr)) requested->Dispose();
  if (Tick* running = std::exchange(current, nullptr)) End(running);
}

Tick* TickRunner::StartTick(Tick* tick) {
  // Refusal comes before any change, so the running tick carries on when the new one is not
  // accepted.
  if (!Tick::Claim(tick, "TickBehaviour.StartTick")) return nullptr;
  if (bInTick) {
    // A request that was never entered is dropped with nothing to leave.
    if (Tick* replaced = std::exchange(next, tick)) replaced->Dispose();
    bCurrentElementRemoved = true;
    return tick;
  }
  // current is emptied before End, so a StopTick made from the old tick's OnLeave finds nothing
  // and cannot end it twice.
  if (Tick* old = std::exchange(current, nullptr)) End(old);
  current = tick;
  tick->OnEnter();
  return tick;
}

void TickRunner::StopTick() {
  if (bInTick) {
    // Drops a request made earlier in the same step, so the last call wins: StartTick followed by
    // StopTick leaves the component idle.
    if (Tick* requested = std::exchange(next, nullptr)) requested->Dispose();
    bCurrentElementRemoved = true;
    return;
  }
  if (Tick* old = std::exchange(current, nullptr)) End(old);
}

void TickRunner::Advance() {
  if (current == nullptr) return;
  bInTick = true;
  bCurrentElementRemoved = false;
  // With a scale of 0.5, a frame of 0.02 seconds gives a step of 0.01. Ticks that ignore the step,
  // such as TickFrame, are not slowed by it.
  const float step = (unscaleTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime()) * scale;
  bool more;
  try {
    more = current->OnTick(step);
  } catch (...) {
    // The failing tick stays (it is advanced again in the next frame) unless
    // it was replaced or stopped before it failed; either way the component
    // is back outside the step, so later calls act at once.
    FinishStep(true);
    throw;
  }
  FinishStep(more);
}

void TickRunner::FinishStep(bool more) {
  // Finishing and being stopped or replaced share this path; without a request next is null and
  // the component goes idle.
  if (!more || bCurrentElementRemoved) {
    End(current);
    // next is read only after End, so a tick requested from the old one's OnLeave is entered here
    // too.
    current = std::exchange(next, nullptr);
    if (current != nullptr) current->OnEnter();
  }
  bInTick = false;
}

TickDelay* TickRunner::Delay(float delay, Tick::Callback callback, std::any userData) {
  // Called from inside the running tick's step, this returns a tick that has not been entered yet;
  // FinishStep enters it.
  return Run(TickDelay::Get(delay, std::move(callback), std::move(userData)));
}

TickFrame* TickRunner::Frame(int32_t frame, Tick::Callback callback, std::any userData) {
  return Run(TickFrame::Get(frame, std::move(callback), std::move(userData)));
}

TickDelegate* TickRunner::WaitForSignal(Tick::SignalCallback callback, std::any userData) {
  return Run(TickDelegate::Get(std::move(callback), std::move(userData)));
}

Tick* TickRunner::Loop(float interval, Tick::Callback callback, float delay, std::any userData) {
  return Run(Tick::MakeLoop(interval, std::move(callback), delay, std::move(userData)));
}

TickLerpVector3* TickRunner::LerpVector3(engine::Vector3 from, engine::Vector3 to, float time,
                                         Tick::VectorCallback callback, std::any userData, const engine::Curve* curve,
                                         EvaluateMode evaluateMode) {
  return Run(TickLerpVector3::Get(from, to, time, std::move(callback), std::move(userData), curve, evaluateMode));
}

// Get claims the child and StartTick claims the repetition, so a refused child still gives a
// repetition, which finishes at its first step.
TickRepeate* TickRunner::Repeate(Tick* tick, int32_t times) { return Run(TickRepeate::Get(tick, times)); }

TickLerpFloat* TickRunner::StartLerpFloat(float from, float to, float time, Tick::FloatCallback callback,
                                          std::any userData, const engine::Curve* curve, EvaluateMode evaluateMode) {
  return Run(TickLerpFloat::Get(from, to, time, std::move(callback), std::move(userData), curve, evaluateMode));
}

TickLerpBezier* TickRunner::StartLerpBezier(engine::Vector3 from, engine::Vector3 middle, engine::Vector3 to,
                                            float time, Tick::VectorCallback callback, std::any userData,
                                            const engine::Curve* curve, EvaluateMode evaluateMode) {
  return Run(
      TickLerpBezier::Get(from, middle, to, time, std::move(callback), std::move(userData), curve, evaluateMode));
}

TickSequence* TickRunner::StartSequence(std::span<Tick* const> ticks) { return Run(TickSequence::Get(ticks)); }

TickParallel* TickRunner::StartParallel(std::span<Tick* const> ticks) { return Run(TickParallel::Get(ticks)); }

}  // namespace brio
