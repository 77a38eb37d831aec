#pragma once
// Timer: call a callback after a delay, at an interval, or a fixed number of
// times, on real (unscaled) time, so a paused or slowed game does not stop
// it. Each timer is named by a 64-bit handle (from 10000 on, never reused
// within the process); Timer::INVALID (-1) stands for none or refused.
//
//   int64_t handle = Timer::Delay(1.0f, [](const std::any&) { ... });
//   Timer::Loop(0.1f, poll);                 // every 0.1 s, first after 0.1 s
//   Timer::Repeate(3, 0.5f, cb, 0.0f);       // now, then twice at 0.5 s
//   Timer::Remove(handle);                   // handle reads -1 afterwards
//
// A timer may be tied to a context object: once that object has been
// destroyed the timer ends at its next due time without calling back. A
// context that is already dead when the timer is made is ignored.
//
// A callback that throws is logged as an exception and the timer goes on.
// Callbacks run inside SysTimer's per-frame update and may add and remove
// timers, their own included.
//
// Timer is also the pooled record of one timer, owned by SysTimer; code that
// drives a record of its own can use Setup and Tick.
#include <any>
#include <cstdint>
#include <functional>

#include <brio/engine/object.h>
#include <brio/engine/weak.h>

namespace brio {

class SysTimer;

class Timer {
 public:
  static constexpr int64_t INVALID = -1;
  using Callback = std::function<void(const std::any& userData)>;
  // The object a timer may be tied to: any engine object (scene object or
  // component), passed as a pointer or as a weak link that may already read
  // absent.
  using Context = engine::Weak<engine::Object>;

  // One call after `delay` seconds; a negative delay calls in the next update.
  static int64_t Delay(float delay, Callback cb, std::any userData = {});
  static int64_t Delay(const Context& context, float delay, Callback cb, std::any userData = {});
  // Endless calls every `interval` seconds; the first after `delay`, or
  // after one interval when `delay` is negative.
  static int64_t Loop(float interval, Callback cb, float delay = -1, std::any userData = {});
  static int64_t Loop(const Context& context, float interval, Callback cb, float delay = -1, std::any userData = {});
  // `times` calls (negative: endless). A count of 0 is refused: a warning is
  // logged and INVALID returned.
  static int64_t Repeate(int32_t times, float interval, Callback cb, float delay = -1, std::any userData = {});
  static int64_t Repeate(const Context& context, int32_t times, float interval, Callback cb, float delay = -1,
                         std::any userData = {});
  // Cancels the timer and sets `handle` to INVALID. False for INVALID or a
  // handle that is not pending (the variable is reset all the same).
  static bool Remove(int64_t& handle);

  // Fills the record; `elapsed` starts at `delay`, or `interval` when negative.
  void Setup(int64_t handle, const Context& context, float interval, float delay, int32_t times, Callback cb,
             std::any userData);
  // Advances this record by `delta` seconds, calling back when due, and
  // returns whether calls remain.
  bool Tick(float delta);

  int64_t handle() const { return handle_; }

  float interval = 0.0f;  // seconds between two calls
  float elapsed = 0.0f;   // seconds left until the next call
  int32_t times = 0;      // calls still to make; negative repeats without end
  Callback cb;
  Context context;  // made once per record, retargeted by Setup
  bool hasContext = false;  // whether a live context was given to Setup
  std::any userData;

 private:
  friend class SysTimer;
  // One due call: back, or the end when the context has died.
  void Invoke();

  int64_t handle_ = INVALID;
};

}  // namespace brio
