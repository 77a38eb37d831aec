/*
 * Turns the three pointer drag callbacks into events that carry the pointer's position.
 */
#include <brio/ui/drag.h>

#include <brio/engine/reflect.h>

namespace brio {
namespace {

const auto reflectDrag = engine::Reflect<Drag>("Drag").Base<engine::Behaviour>();

}  // namespace

void Drag::OnDragBegin(const engine::PointerEvent& event) {
  // Stored before the event is raised, so a listener that calls delta() gets the current movement.
  delta_ = event.delta;
  onBeginDrag.Invoke(event.position);
}

void Drag::OnDrag(const engine::PointerEvent& event) {
  delta_ = event.delta;
  onDrag.Invoke(event.position);
}

void Drag::OnDragEnd(const engine::PointerEvent& event) {
  delta_ = event.delta;
  onEndDrag.Invoke(event.position);
}

}  // namespace brio
