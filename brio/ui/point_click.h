#pragma once
// PointClick: a press area with the selectable's pressed and normal looks.
// When a pointer goes down on it, onDown is raised with the pointer's
// screen position and the look fades to pressed; when that pointer comes
// up, onUp is raised with its position and the look fades back.
#include <brio/engine/math/vector2.h>
#include <brio/engine/ui/selectable.h>
#include <brio/engine/ui/ui_event.h>

namespace brio {

class PointClick : public engine::Selectable {
 public:
  engine::UIEvent<engine::Vector2> onDown;
  engine::UIEvent<engine::Vector2> onUp;

  void OnPointerDown(const engine::PointerEvent& event) override;
  void OnPointerUp(const engine::PointerEvent& event) override;
};

}  // namespace brio
