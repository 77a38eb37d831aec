#include <brio/schedule/sys_timer.h>

#include <utility>

#include <brio/engine/time.h>

namespace brio {
namespace {

// Handles are unique per process, whatever happens to the service.
int64_t NextHandle() {
  static int64_t handle = 10000;
  return handle++;
}

}  // namespace

Timer* SysTimer::CreateTimer() {
  if (pool.Count() > 0) return pool.Pop();
  records.push_back(std::make_unique<Timer>());
  return records.back().get();
}

int64_t SysTimer::AddTimer(const Timer::Context& context, float interval, float delay, int32_t times, Timer::Callback cb,
                           std::any userData) {
  Timer* timer = CreateTimer();
  const int64_t handle = NextHandle();
  timer->Setup(handle, context, interval, delay, times, std::move(cb), std::move(userData));
  (currentElement != nullptr ? ticked : elements).Add(timer);
  return handle;
}

bool SysTimer::RemoveTimer(int64_t handle) {
  if (currentElement != nullptr && currentElement->handle() == handle) {
    bCurrentElementRemoved = true;
    return true;
  }
  for (BetterList<Timer*>* list : {&elements, &ticked}) {
    for (int32_t i = 0; i < list->Count(); ++i) {
      Timer* timer = (*list)[i];
      if (timer->handle() != handle) continue;
      Recycle(timer);
      list->RemoveAt(i);
      return true;
    }
  }
  return false;
}

void SysTimer::RemoveAllTimers() {
  if (currentElement != nullptr) bCurrentElementRemoved = true;
  for (BetterList<Timer*>* list : {&elements, &ticked}) {
    for (Timer* timer : *list) Recycle(timer);
    list->Clear();
  }
}

void SysTimer::OnUpdate() {
  if (elements.Count() == 0) return;
  const float delta = engine::Time::unscaledDeltaTime();
  // Survivors go to `ticked` one by one: make room for all of them at once.
  ticked.Reserve(ticked.Count() + elements.Count());
  while (elements.Count() > 0) {
    Timer* timer = elements.Pop();
    timer->elapsed -= delta;
    if (timer->elapsed > 0.0f && timer->times != 0) [[likely]] {
      // Not due: no callback runs, so nothing can remove or add a timer
      // meanwhile, and the timer goes on as it is.
      ticked.Add(timer);
      continue;
    }
    currentElement = timer;
    bCurrentElementRemoved = false;
    if (timer->elapsed <= 0.0f) timer->Invoke();
    if (timer->times == 0 || bCurrentElementRemoved) {
      Recycle(timer);
    } else {
      ticked.Add(timer);
    }
  }
  currentElement = nullptr;
  elements.swap(ticked);
}

}  // namespace brio
