#pragma once
// SysTimer: the service that owns every timer and advances them once per
// frame on real time (see timer.h for the user's side).
//
// The per-frame update consumes `elements` from its end, moves the timers
// that go on to `ticked` and swaps the two lists, so each timer is advanced
// and called at most once per frame, a timer added during the update is
// first advanced in the next frame, and nothing is copied or allocated in a
// steady state. Ended timers go back to a pool of records, keeping their
// callback and user data until the record is set up again.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include <brio/core/better_list.h>
#include <brio/core/mono_singleton.h>
#include <brio/schedule/timer.h>

namespace brio {

class SysTimer : public MonoSingleton<SysTimer> {
 public:
  // Makes a pending timer and returns its handle. Called during the update,
  // the timer waits for the next frame.
  int64_t AddTimer(const Timer::Context& context, float interval, float delay, int32_t times, Timer::Callback cb,
                   std::any userData);
  // Ends the timer; the running one ends once its callback has returned.
  // False when no pending timer has the handle.
  bool RemoveTimer(int64_t handle);
  // Ends every timer; from inside a callback, the running one included once
  // the callback returns.
  void RemoveAllTimers();

  // Timers waiting for their next update (for diagnostics and tests).
  int32_t pendingCount() const { return elements.Count() + ticked.Count(); }

 protected:
  // The per-frame update: advances every pending timer once.
  void OnUpdate() override;

 private:
  Timer* CreateTimer();
  void Recycle(Timer* timer) { pool.Add(timer); }

  std::vector<std::unique_ptr<Timer>> records;  // every record ever made
  BetterList<Timer*> pool;                       // ended records, last in first out
  BetterList<Timer*> elements;                   // to advance in the next update
  BetterList<Timer*> ticked;                     // survivors and newcomers of the running update
  Timer* currentElement = nullptr;
  bool bCurrentElementRemoved = false;
};

}  // namespace brio
