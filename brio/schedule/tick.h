#pragma once
// Tick: a small state machine advanced once per frame with the frame's time
// step, which says after each step whether it wants another frame. Ticks
// wait, loop, interpolate values, and run other ticks one after another, side
// by side or again and again; a composite is itself one tick.
//
//   Tick::Delay(0.5f, [](const std::any&) { ... });             // on SysTick
//   Tick::Sequence(TickFrame::Get(2), TickLerpFloat::Get(0, 1, 0.3f, set));
//   TickBehaviour::Get(object)->LerpVector3(from, to, 1.0f, move);
//
// The static builders below obtain a tick and start it on SysTick, which
// runs on real (unscaled) time; a TickBehaviour runs one tick at a time for
// its object on game or real time (tick_behaviour.h).
//
// Life of a tick:
//   Get (from its class's pool: a new handle, fields set)
//   -> started once (SysTick::AddTick, TickBehaviour::StartTick, or handed
//      to a composite, which then runs it)
//   -> OnEnter -> OnTick(delta) once per frame until it returns false
//   -> OnLeave (also when it is removed or replaced) -> Dispose (back in its
//      pool, handle -1).
// A disposed tick belongs to its pool and comes back from the next Get with
// a new handle, so a pointer kept past that point names someone else's tick:
// keep it only while the tick runs, and clear it when it ends (Remove does).
//
// A started or disposed tick cannot be started again: AddTick, StartTick and
// the composites refuse it with a warning, so one object never has two
// owners. Dispose is idempotent.
//
// Callbacks are not guarded: an exception leaves the scheduler's update and
// reaches the engine, which logs it; the scheduler stays consistent and the
// failing tick is advanced again in the next frame.
//
// Main thread only.
#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <span>

#include <brio/engine/math/vector3.h>
#include <brio/schedule/evaluate_mode.h>

namespace brio {

namespace engine {
class Curve;
}

class SysTick;
class TickRunner;
class TickDelay;
class TickFrame;
class TickDelegate;
class TickLoop;
class TickLerpFloat;
class TickLerpVector3;
class TickLerpBezier;
class TickSequence;
class TickParallel;
class TickRepeate;

class Tick {
 public:
  static constexpr int64_t INVALID = -1;

  // Callbacks take the tick's user data first.
  using Callback = std::function<void(const std::any& userData)>;
  // True: keep waiting; false: the signal came, the tick finishes.
  using SignalCallback = std::function<bool(const std::any& userData)>;
  using FloatCallback = std::function<void(const std::any& userData, float value)>;
  using VectorCallback = std::function<void(const std::any& userData, engine::Vector3 value)>;

  virtual ~Tick() = default;
  Tick(const Tick&) = delete;
  Tick& operator=(const Tick&) = delete;

  // The tick's identity from SysTick's counter (never reused in a process);
  // INVALID once disposed.
  int64_t handle() const { return handle_; }

  // Back to the pool; the handle reads INVALID. Composites dispose their
  // children too.
  virtual void Dispose();
  // Restarts the tick from its beginning.
  virtual void OnEnter() {}
  // Ends a run; harmless on a tick that has already finished.
  virtual void OnLeave() {}
  // One frame's step; true asks for another frame, false means finished.
  virtual bool OnTick(float delta);

  // ---- builders: obtain a tick and start it on SysTick ----------------

  static TickDelay* Delay(float delay, Callback callback, std::any userData = {});
  static TickFrame* Frame(int32_t frame, Callback callback, std::any userData = {});
  static TickDelegate* WaitForSignal(SignalCallback callback, std::any userData = {});
  // Calls back every `interval` seconds, the first time one interval after
  // the start; with a positive `delay`, once when the delay ends and then
  // every interval (a sequence of a delay and a loop).
  static Tick* Loop(float interval, Callback callback, float delay = 0.0f, std::any userData = {});
  // `curve` (copied; null for none) shapes the factor, see TickLerp.
  static TickLerpFloat* LerpFloat(float from, float to, float time, FloatCallback callback, std::any userData = {},
                                  const engine::Curve* curve = nullptr,
                                  EvaluateMode evaluateMode = EvaluateMode::Stretch);
  static TickLerpVector3* LerpVector3(engine::Vector3 from, engine::Vector3 to, float time, VectorCallback callback,
                                      std::any userData = {}, const engine::Curve* curve = nullptr,
                                      EvaluateMode evaluateMode = EvaluateMode::Stretch);
  static TickLerpBezier* LerpBezier(engine::Vector3 from, engine::Vector3 middle, engine::Vector3 to, float time,
                                    VectorCallback callback, std::any userData = {},
                                    const engine::Curve* curve = nullptr,
                                    EvaluateMode evaluateMode = EvaluateMode::Stretch);
  // Runs `tick` `times` times (below 1: until removed).
  static TickRepeate* Repeate(Tick* tick, int32_t times = -1);
  // One to five ticks, one after another.
  template <std::convertible_to<Tick*>... Ticks>
    requires(sizeof...(Ticks) >= 1 && sizeof...(Ticks) <= 5)
  static TickSequence* Sequence(Ticks... ticks) {
    Tick* const children[] = {ticks...};
    return StartSequence(children);
  }
  // One to five ticks side by side, until all have finished.
  template <std::convertible_to<Tick*>... Ticks>
    requires(sizeof...(Ticks) >= 1 && sizeof...(Ticks) <= 5)
  static TickParallel* Parallel(Ticks... ticks) {
    Tick* const children[] = {ticks...};
    return StartParallel(children);
  }

  // Ends the tick on SysTick (see SysTick::RemoveTick) and clears the
  // variable; does nothing when it holds none.
  template <std::derived_from<Tick> T>
  static void Remove(T*& tick) {
    if (tick == nullptr) return;
    RemoveFromService(tick);
    tick = nullptr;
  }

 protected:
  Tick() = default;
  // Gives the tick its identity when it is obtained; such a tick may be
  // started once.
  void set_handle(int64_t handle) {
    handle_ = handle;
    claimed_ = false;
  }

 private:
  friend class SysTick;
  friend class TickRunner;
  friend class TickSequence;
  friend class TickParallel;
  friend class TickRepeate;

  // Takes the tick for one runner or composite (`by` names it in the
  // warning): false when it is null, disposed or already taken.
  static bool Claim(Tick* tick, const char* by);

  static void RemoveFromService(Tick* tick);
  // The tick behind Loop, not yet started.
  static Tick* MakeLoop(float interval, Callback callback, float delay, std::any userData);
  static TickSequence* StartSequence(std::span<Tick* const> ticks);
  static TickParallel* StartParallel(std::span<Tick* const> ticks);

  int64_t handle_ = INVALID;
  bool claimed_ = false;
};

}  // namespace brio
