/*
 * Each handler raises its own event first and then passes the same pointer event to Selectable, so
 * listeners run before the base class handles it.
 */
#include <brio/ui/point_click.h>

#include <brio/engine/reflect.h>

namespace brio {
namespace {

const auto reflectPointClick = engine::Reflect<PointClick>("PointClick").Base<engine::Selectable>();

}  // namespace

void PointClick::OnPointerDown(const engine::PointerEvent& event) {
  onDown.Invoke(event.position);
  Selectable::OnPointerDown(event);
}

void PointClick::OnPointerUp(const engine::PointerEvent& event) {
  onUp.Invoke(event.position);
  Selectable::OnPointerUp(event);
}

}  // namespace brio
