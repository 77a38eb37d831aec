#pragma once
// Drag: a surface that reports the drags of a pointer that went down on
// it: onBeginDrag once the pointer has moved far enough to start a drag
// (the pointer routing's threshold), onDrag at that and every further
// move, onEndDrag at the release, each with the pointer's screen position.
// delta() is the movement that came with the last of them. The surface
// needs a graphic that the pointer can hit on its object or below it.
#include <brio/engine/component.h>
#include <brio/engine/math/vector2.h>
#include <brio/engine/ui/pointer_event.h>
#include <brio/engine/ui/ui_event.h>

namespace brio {

class Drag : public engine::Behaviour, public engine::DragReceiver {
 public:
  engine::UIEvent<engine::Vector2> onBeginDrag;
  engine::UIEvent<engine::Vector2> onDrag;
  engine::UIEvent<engine::Vector2> onEndDrag;

  engine::Vector2 delta() const { return delta_; }

  void OnDragBegin(const engine::PointerEvent& event) override;
  void OnDrag(const engine::PointerEvent& event) override;
  void OnDragEnd(const engine::PointerEvent& event) override;

 private:
  engine::Vector2 delta_;
};

}  // namespace brio
