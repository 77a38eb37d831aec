#pragma once
// TickBehaviour: runs one tick at a time for its scene object in the
// per-frame update (see tick_runner.h for starting, replacing and stopping).
// At most one per object, added on demand:
//
//   auto* ticks = TickBehaviour::Get(button);
//   ticks->LerpFloat(0, 1, 0.3f, [](const std::any&, float a) { ... });
//   ticks->Sequence(TickFrame::Get(2), TickDelay::Get(0.5f, done));
#include <any>
#include <concepts>
#include <utility>
#include <span>

#include <brio/schedule/tick_runner.h>

namespace brio {

class TickBehaviour final : public TickRunner {
 public:
  TickBehaviour() = default;

  // The object's TickBehaviour, added if there is none; each call sets
  // `unscaleTime` to its argument.
  static TickBehaviour* Get(engine::SceneObject* object, bool unscaleTime = false);
  static TickBehaviour* Get(engine::Component* component, bool unscaleTime = false);

  TickLerpFloat* LerpFloat(float from, float to, float time, Tick::FloatCallback callback, std::any userData = {},
                           const engine::Curve* curve = nullptr, EvaluateMode evaluateMode = EvaluateMode::Stretch) {
    return StartLerpFloat(from, to, time, std::move(callback), std::move(userData), curve, evaluateMode);
  }
  TickLerpBezier* LerpBezier(engine::Vector3 from, engine::Vector3 middle, engine::Vector3 to, float time,
                             Tick::VectorCallback callback, std::any userData = {},
                             const engine::Curve* curve = nullptr,
                             EvaluateMode evaluateMode = EvaluateMode::Stretch) {
    return StartLerpBezier(from, middle, to, time, std::move(callback), std::move(userData), curve, evaluateMode);
  }
  // One to six ticks, or a collection, one after another.
  template <std::convertible_to<Tick*>... Ticks>
    requires(sizeof...(Ticks) >= 1 && sizeof...(Ticks) <= 6)
  TickSequence* Sequence(Ticks... ticks) {
    Tick* const children[] = {ticks...};
    return StartSequence(children);
  }
  TickSequence* Sequence(std::span<Tick* const> ticks) { return StartSequence(ticks); }
  using TickRunner::Parallel;
  TickParallel* Parallel(std::span<Tick* const> ticks) { return StartParallel(ticks); }

 protected:
  void OnUpdate() override { Advance(); }
};

}  // namespace brio
