#pragma once
// Joystick: a floating virtual stick. Where a pointer goes down on its
// area, the base (`background`) comes to the finger; dragging moves the
// knob (`handle`) after the finger, at most `radius` (in the base's local
// units) from the base's centre. Axis() is the knob's offset over the
// radius, inside the unit circle.
//
// Events, each with the direction Axis() at that moment:
//   onBegin  when the pointer goes down (zero: the knob has not moved yet);
//   onMove   every frame while the stick is held, moved or not;
//   onEnd    (zero) when the pointer comes up or the stick is disabled;
//            knob and base go back where they were when it was created.
// One pointer holds the stick at a time: other pointers that go down, move
// or come up meanwhile are ignored.
//
// `handle` and `background` are template settings that must be set: a
// stick without them fails on its first use. Its object needs a graphic
// that the pointer can hit (the area that takes the finger).
#include <cstdint>

#include <brio/engine/component.h>
#include <brio/engine/math/vector2.h>
#include <brio/engine/ui/pointer_event.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/engine/ui/ui_event.h>
#include <brio/engine/weak.h>

namespace brio {

using JoyStickkEvent = engine::UIEvent<engine::Vector2>;

class Joystick : public engine::Behaviour,
                 public engine::PointerDownReceiver,
                 public engine::PointerUpReceiver,
                 public engine::DragReceiver {
 public:
  JoyStickkEvent onBegin;
  JoyStickkEvent onMove;
  JoyStickkEvent onEnd;
  engine::Weak<engine::RectTransform> handle;
  engine::Weak<engine::RectTransform> background;
  float radius = 50.0f;
  bool draging = false;
  engine::Vector2 originPos;
  engine::Vector2 originBgPos;
  engine::Vector2 axis;

  engine::Vector2 Axis() const { return radius > 0.0f ? axis / radius : engine::Vector2{}; }

  void OnPointerDown(const engine::PointerEvent& event) override;
  void OnPointerUp(const engine::PointerEvent& event) override;
  void OnDragBegin(const engine::PointerEvent&) override {}
  void OnDrag(const engine::PointerEvent& event) override;
  void OnDragEnd(const engine::PointerEvent&) override {}

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDisabled() override;

 private:
  engine::Vector2 GetAxis(const engine::PointerEvent& event);
  void Release();
  engine::RectTransform& Require(const engine::Weak<engine::RectTransform>& part, const char* what) const;

  int32_t pointerId_ = 0;
};

}  // namespace brio
