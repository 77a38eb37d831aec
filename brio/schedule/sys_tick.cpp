#include <brio/schedule/sys_tick.h>

#include <utility>

#include <brio/engine/time.h>

namespace brio {
namespace {

// Handles are unique per process, whatever happens to the service.
int64_t& HandleCounter() {
  static int64_t handle = 100000000;
  return handle;
}

}  // namespace

int64_t SysTick::GenHandle() { return ++HandleCounter(); }

Tick* SysTick::AddTick(Tick* tick) {
  if (!Tick::Claim(tick, "SysTick.AddTick")) return nullptr;
  (currentElement != nullptr ? ticked : elements).Add(tick);
  tick->OnEnter();
  return tick;
}

void SysTick::RemoveTick(Tick* tick) {
  if (tick == nullptr || tick->handle() == Tick::INVALID) return;
  if (tick == currentElement) {
    bCurrentElementRemoved = true;
    return;
  }
  if (elements.Remove(tick) || ticked.Remove(tick)) End(tick);
}

void SysTick::RemoveAllTicks() {
  if (currentElement != nullptr) bCurrentElementRemoved = true;
  for (BetterList<Tick*>* list : {&elements, &ticked}) {
    // Each slot is cleared before its tick is ended, so an OnLeave that
    // clears again cannot end a tick twice.
    for (int32_t i = 0; i < list->Count(); ++i) {
      Tick* tick = std::exchange((*list)[i], nullptr);
      if (tick != nullptr) End(tick);
    }
    list->Clear();
  }
}

void SysTick::End(Tick* tick) {
  tick->OnLeave();
  tick->Dispose();
}

void SysTick::Settle() {
  while (elements.Count() > 0) {
    if (Tick* const tick = elements.Pop()) ticked.Add(tick);
  }
  currentElement = nullptr;
  elements.swap(ticked);
}

void SysTick::OnUpdate() {
  if (elements.Count() == 0) return;
  const float step = engine::Time::unscaledDeltaTime();
  // The walk pops until the null of an empty list. A null can also sit in
  // the list (only when a RemoveAllTicks was cut short by a failing
  // OnLeave): the walk then goes on past it.
  do {
    while (Tick* const tick = elements.Pop()) {
      currentElement = tick;
      bCurrentElementRemoved = false;
      bool more;
      try {
        more = tick->OnTick(step);
      } catch (...) {
        // The failing tick goes on unless it was removed before it failed;
        // nothing is lost and the others run in the next frame.
        if (bCurrentElementRemoved) {
          End(tick);
        } else {
          ticked.Add(tick);
        }
        Settle();
        throw;
      }
      if (more && !bCurrentElementRemoved) [[likely]] {
        ticked.Add(tick);
      } else {
        End(tick);
      }
    }
  } while (elements.Count() > 0);
  Settle();
}

}  // namespace brio
