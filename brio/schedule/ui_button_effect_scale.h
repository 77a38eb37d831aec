#pragma once
// UIButtonEffectScale: shrinks a button slightly while it is pressed and
// restores it when released, on real (unscaled) time. Put it on the
// button's object; it hears the pointer going down and up there.
//
//   component UIButtonEffectScale { scale: 0.95, duration: [0.02, 0.03] }
//
// Pressed, the local scale goes from the remembered scale (`origi`, read
// when the component is created) to origi × scale over duration.x seconds;
// released, it goes from origi × scale back to origi over duration.y seconds,
// also when the press ended before the shrinking had finished. Disabling the
// component puts origi back at once.
#include <cstdint>

#include <brio/engine/component.h>
#include <brio/engine/math.h>
#include <brio/engine/ui/pointer_event.h>

namespace brio {

class UIButtonEffectScale final : public engine::Behaviour,
                                  public engine::PointerDownReceiver,
                                  public engine::PointerUpReceiver {
 public:
  float scale = 0.95f;
  engine::Vector2 duration{0.02f, 0.03f};  // x: shrinking, y: restoring, seconds

  void OnPointerDown(const engine::PointerEvent& event) override;
  void OnPointerUp(const engine::PointerEvent& event) override;

  // The scale remembered at creation.
  engine::Vector3 originalScale() const { return origi; }

 protected:
  void OnCreate() override;
  void OnDisabled() override;
  void OnUpdate() override;

 private:
  enum : int32_t { Idle = 0, Shrinking = 1, Restoring = 2 };

  engine::Transform* ts = nullptr;  // this component's own transform, which outlives it
  engine::Vector3 origi = engine::Vector3::one();
  int32_t handle = Idle;
  float elapsed = 0.0f;
};

}  // namespace brio
