#pragma once
// TickRunner: what TickBehaviour and TickBehaviourLateUpdate share. Each
// runs one tick at a time for its scene object, on game time (or real time
// with `unscaleTime`) multiplied by `scale`.
//
// Starting a tick replaces the running one. From outside the running tick
// the old tick is left and disposed at once and the new one entered; from
// inside its own callbacks (the running tick, or any child of it, calling
// StartTick or StopTick on this component) the change waits until that step
// has returned: the old tick is then left and disposed and the new one
// entered in the same frame, receiving its first step in the next frame.
// A tick requested that way and replaced again before it ran is disposed.
//
// Destroying the component ends its tick (OnLeave, Dispose). A disabled
// component holds its tick where it is until it is enabled again.
//
// The builders obtain a tick, start it here and return it.
#include <any>
#include <concepts>
#include <cstdint>
#include <span>

#include <brio/core/scene_object_kit.h>
#include <brio/engine/component.h>
#include <brio/engine/scene_object.h>
#include <brio/schedule/tick.h>

namespace brio {

class TickRunner : public engine::Behaviour {
 public:
  float scale = 1.0f;        // factor applied to every time step
  bool unscaleTime = false;  // true: real time steps; false: game time steps

  // Replaces the running tick with `tick` (see above) and returns it; null
  // when it is refused (null, disposed or already started elsewhere; logged).
  Tick* StartTick(Tick* tick);
  // Ends the running tick and leaves the component idle; does nothing when idle.
  void StopTick();
  // The running tick, or null.
  Tick* currentTick() const { return current; }

  TickDelay* Delay(float delay, Tick::Callback callback, std::any userData = {});
  TickFrame* Frame(int32_t frame, Tick::Callback callback, std::any userData = {});
  TickDelegate* WaitForSignal(Tick::SignalCallback callback, std::any userData = {});
  // With a positive `delay`: once when the delay ends, then every interval.
  Tick* Loop(float interval, Tick::Callback callback, float delay = 0.0f, std::any userData = {});
  TickLerpVector3* LerpVector3(engine::Vector3 from, engine::Vector3 to, float time, Tick::VectorCallback callback,
                               std::any userData = {}, const engine::Curve* curve = nullptr,
                               EvaluateMode evaluateMode = EvaluateMode::Stretch);
  TickRepeate* Repeate(Tick* tick, int32_t times = -1);
  template <std::convertible_to<Tick*>... Ticks>
    requires(sizeof...(Ticks) >= 1 && sizeof...(Ticks) <= 5)
  TickParallel* Parallel(Ticks... ticks) {
    Tick* const children[] = {ticks...};
    return StartParallel(children);
  }

 protected:
  TickRunner() = default;
  ~TickRunner() override;

  // The component on `object` (or the one added now), with `unscaleTime` set.
  template <class Runner>
  static Runner* GetOn(engine::SceneObject* object, bool unscaleTime) {
    Runner* runner = SceneObjectKit::CheckOrAddComponent<Runner>(object);
    runner->unscaleTime = unscaleTime;
    return runner;
  }

  // One frame's step of the running tick.
  void Advance();
  void OnDestroying() override { StopTick(); }

  TickLerpFloat* StartLerpFloat(float from, float to, float time, Tick::FloatCallback callback, std::any userData,
                                const engine::Curve* curve, EvaluateMode evaluateMode);
  TickLerpBezier* StartLerpBezier(engine::Vector3 from, engine::Vector3 middle, engine::Vector3 to, float time,
                                  Tick::VectorCallback callback, std::any userData, const engine::Curve* curve,
                                  EvaluateMode evaluateMode);
  TickSequence* StartSequence(std::span<Tick* const> ticks);
  TickParallel* StartParallel(std::span<Tick* const> ticks);

 private:
  template <class T>
  T* Run(T* tick) {
    StartTick(tick);
    return tick;
  }
  // Ends the running tick after its step; enters the requested next one.
  void FinishStep(bool more);

  bool bInTick = false;                 // the running tick's OnTick is executing
  bool bCurrentElementRemoved = false;  // the running tick ends after its step
  Tick* current = nullptr;
  Tick* next = nullptr;  // to start once the running one has ended
};

}  // namespace brio
