#pragma once
// TickBehaviourLateUpdate: a TickBehaviour that advances its tick in the
// late update, after every per-frame update of the frame (see
// tick_runner.h). At most one per object, added on demand.
#include <any>
#include <concepts>
#include <utility>

#include <brio/schedule/tick_runner.h>

namespace brio {

class TickBehaviourLateUpdate final : public TickRunner {
 public:
  TickBehaviourLateUpdate() = default;

  // The object's TickBehaviourLateUpdate, added if there is none; each call
  // sets `unscaleTime` to its argument.
  static TickBehaviourLateUpdate* Get(engine::SceneObject* object, bool unscaleTime = false);
  static TickBehaviourLateUpdate* Get(engine::Component* component, bool unscaleTime = false);

  TickLerpFloat* Lerp(float from, float to, float time, Tick::FloatCallback callback, std::any userData = {},
                      const engine::Curve* curve = nullptr, EvaluateMode evaluateMode = EvaluateMode::Stretch) {
    return StartLerpFloat(from, to, time, std::move(callback), std::move(userData), curve, evaluateMode);
  }
  // One to five ticks, one after another.
  template <std::convertible_to<Tick*>... Ticks>
    requires(sizeof...(Ticks) >= 1 && sizeof...(Ticks) <= 5)
  TickSequence* Sequence(Ticks... ticks) {
    Tick* const children[] = {ticks...};
    return StartSequence(children);
  }

 protected:
  void OnLateUpdate() override { Advance(); }
};

}  // namespace brio
