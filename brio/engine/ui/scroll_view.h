#pragma once
// ScrollView: a viewport onto a content rectangle that the pointer drags
// (horizontally, vertically or both). The content cannot be dragged off
// the viewport: content larger than the viewport always covers it, smaller
// content stays inside it.
//
// The normalized position on an axis is 0 when the content's lower (left)
// edge meets the viewport's and 1 when its upper (right) edge does; with
// nothing to scroll it reads 1 when the content's lower edge is below the
// viewport's, else 0. onValueChanged is raised with both values whenever
// a drag or a setter moves the content.
//
// `viewport` defaults to the scroll view's own RectTransform.
#include <brio/engine/math/vector2.h>
#include <brio/engine/ui/pointer_event.h>
#include <brio/engine/math/rect.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/engine/ui/ui_event.h>
#include <brio/engine/weak.h>

namespace brio::engine {

class ScrollView : public Behaviour, public DragReceiver {
 public:
  Weak<RectTransform> content;
  Weak<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  UIEvent<Vector2> onValueChanged;

  RectTransform* viewRect() const;
  Vector2 normalizedPosition() const;
  void set_normalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void set_horizontalNormalizedPosition(float value);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void set_verticalNormalizedPosition(float value);

  void OnDragBegin(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnDragEnd(const PointerEvent&) override {}

 private:
  // The content's rectangle in the viewport's local space.
  Rect ContentBounds() const;
  // Moves the content by `shift`, given in the viewport's local space.
  void MoveContent(Vector2 shift);
  // The shift that keeps the content within the rules above.
  Vector2 ClampShift(Vector2 shift) const;
  void MoveAndReport(Vector2 shift);

  Vector2 dragStartPointer_;
  Vector2 dragStartContent_;
  bool dragging_ = false;
};

}  // namespace brio::engine
