/*
 * Scrolls by moving the content's anchored position, with all measuring done in the viewport's
 * local space. Drags and the normalized setters each work out a wanted shift and hand it to
 * MoveAndReport, which limits it with ClampShift, applies it with MoveContent and raises the event
 * if the normalized position changed. No scroll position is stored: it is read back from the two
 * rectangles each time, so content moved by other code is taken into account. OnDrag relies on the
 * start points that OnDragBegin records.
 */
#include <brio/engine/ui/scroll_view.h>

#include <algorithm>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>

namespace brio::engine {
namespace {

const auto reflectScrollView = Reflect<ScrollView>("ScrollView")
                                   .Base<Behaviour>()
                                   .Field("content", &ScrollView::content)
                                   .Field("viewport", &ScrollView::viewport)
                                   .Field("horizontal", &ScrollView::horizontal)
                                   .Field("vertical", &ScrollView::vertical);

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

}  // namespace

RectTransform* ScrollView::viewRect() const {
  RectTransform* view = viewport.get();
  return view != nullptr ? view : sceneObject().Find<RectTransform>();
}

Rect ScrollView::ContentBounds() const {
  RectTransform* view = viewRect();
  RectTransform* moved = content.get();
  if (view == nullptr || moved == nullptr) return {};
  return moved->BoundsIn(view->transform());
}

Vector2 ScrollView::normalizedPosition() const {
  RectTransform* view = viewRect();
  if (view == nullptr || !content) return {};
  Rect bounds = ContentBounds();
  Rect visible = view->rect();
  Vector2 result;
  for (int axis = 0; axis < 2; ++axis) {
    float room = Axis(bounds.size(), axis) - Axis(visible.size(), axis);
    float lead = Axis(visible.min(), axis) - Axis(bounds.min(), axis);
    // With content 300 high, a viewport of 100 and the content's lower edge 50 below the
    // viewport's, room is 200 and lead is 50, giving 0.25. Without room the division is avoided
    // and only the sign of lead counts.
    SetAxis(result, axis, room > 0.0f ? lead / room : (lead > 0.0f ? 1.0f : 0.0f));
  }
  return result;
}

void ScrollView::set_normalizedPosition(Vector2 value) {
  RectTransform* view = viewRect();
  if (view == nullptr || !content) return;
  Rect bounds = ContentBounds();
  Rect visible = view->rect();
  Vector2 shift;
  for (int axis = 0; axis < 2; ++axis) {
    float room = Axis(bounds.size(), axis) - Axis(visible.size(), axis);
    if (room <= 0.0f) continue;
    // The inverse of the getter: at 0.25 with a room of 200, the content's lower edge belongs 50
    // below the viewport's. Values outside 0 to 1 are clamped first.
    float wanted = Axis(visible.min(), axis) - std::clamp(Axis(value, axis), 0.0f, 1.0f) * room;
    SetAxis(shift, axis, wanted - Axis(bounds.min(), axis));
  }
  MoveAndReport(shift);
}

void ScrollView::set_horizontalNormalizedPosition(float value) {
  // The other axis is read and passed back so that it keeps its place. The horizontal and vertical
  // flags limit drags only, not these setters.
  set_normalizedPosition({value, normalizedPosition().y});
}

void ScrollView::set_verticalNormalizedPosition(float value) {
  set_normalizedPosition({normalizedPosition().x, value});
}

void ScrollView::MoveContent(Vector2 shift) {
  RectTransform* view = viewRect();
  RectTransform* moved = content.get();
  if (shift == Vector2::zero() || view == nullptr || moved == nullptr) return;
  // From the viewport's units to those of the content's parent.
  Vector3 world = view->transform().localToWorld().ApplyToVector({shift.x, shift.y, 0.0f});
  Vector3 local = world;
  // anchoredPosition is changed in the parent's units, so scale or rotation between viewport and
  // parent must be undone. Without a parent, world units serve as they are.
  if (Transform* parent = moved->transform().parent()) local = parent->worldToLocal().ApplyToVector(world);
  moved->set_anchoredPosition(moved->anchoredPosition() + Vector2{local.x, local.y});
}

Vector2 ScrollView::ClampShift(Vector2 shift) const {
  RectTransform* view = viewRect();
  if (view == nullptr) return {};
  Rect bounds = ContentBounds();
  Rect visible = view->rect();
  for (int axis = 0; axis < 2; ++axis) {
    float low = Axis(bounds.min(), axis) + Axis(shift, axis);
    float high = Axis(bounds.max(), axis) + Axis(shift, axis);
    float viewLow = Axis(visible.min(), axis);
    float viewHigh = Axis(visible.max(), axis);
    float fix = 0.0f;
    // At most one correction applies in either branch, since the sizes rule out both. With a
    // viewport of 0 to 100 and content of -50 to 150, a shift of 70 would put the low edge at 20,
    // so fix is -20 and the shift becomes 50.
    if (high - low > viewHigh - viewLow) {
      if (low > viewLow) fix = viewLow - low;    // a gap below: pull down
      if (high < viewHigh) fix = viewHigh - high;  // a gap above: push up
    } else {
      if (low < viewLow) fix = viewLow - low;
      if (high > viewHigh) fix = viewHigh - high;
    }
    SetAxis(shift, axis, Axis(shift, axis) + fix);
  }
  return shift;
}

void ScrollView::MoveAndReport(Vector2 shift) {
  Vector2 before = normalizedPosition();
  MoveContent(ClampShift(shift));
  Vector2 after = normalizedPosition();
  // A drag held against an edge is clamped to no movement, leaves both readings equal and raises
  // nothing.
  if (after != before) onValueChanged.Invoke(after);
}

void ScrollView::OnDragBegin(const PointerEvent& event) {
  RectTransform* view = viewRect();
  // From where the pointer went down, so that the content stays under the finger.
  dragging_ = view != nullptr && content &&
              view->ScreenPointToLocalPoint(event.pressPosition, event.pressCamera.get(), dragStartPointer_);
  if (dragging_) dragStartContent_ = ContentBounds().min();
}

void ScrollView::OnDrag(const PointerEvent& event) {
  RectTransform* view = viewRect();
  Vector2 pointer;
  if (!dragging_ || !isLive() || view == nullptr ||
      !view->ScreenPointToLocalPoint(event.position, event.pressCamera.get(), pointer)) {
    return;
  }
  // Measured from the start of the drag rather than from the last event, so rounding and clamped
  // movement do not add up. If the pointer has moved 20 up, the content's corner belongs 20 above
  // where it began, wherever it is now.
  Vector2 wanted = dragStartContent_ + (pointer - dragStartPointer_);
  Vector2 shift = wanted - ContentBounds().min();
  if (!horizontal) shift.x = 0.0f;
  if (!vertical) shift.y = 0.0f;
  MoveAndReport(shift);
}

}  // namespace brio::engine
