#pragma once
// RectTransform: the rectangle of a UI object, laid out inside the rectangle
// of its parent's RectTransform (a parent without one counts as a
// zero-sized rectangle at its origin). It sits beside the object's
// Transform and drives the x and y of its local position.
//
// Layout, with P the parent's rectangle and every product per axis:
//   anchor corners    P.min + P.size * anchorMin, P.min + P.size * anchorMax
//   size              P.size * (anchorMax - anchorMin) + sizeDelta
//   anchoredPosition  the pivot's position relative to the anchor reference
//                     point P.min + P.size * lerp(anchorMin, anchorMax, pivot)
//   rect()            the rectangle in local space, the pivot at the origin
//   offsetMin/Max     the lower-left (upper-right) corner relative to the
//                     lower-left (upper-right) anchor corner
// Equal anchors give a fixed-size rectangle; anchors (0, 0) and (1, 1) with
// zero offsets fill the parent.
//
// The anchored position is the rectangle's own: the x and y of the local
// position follow it whenever the parent's rectangle, the anchors or the
// pivot change (so children stay where their anchors put them when their
// parent is resized or when they move to another parent keeping their local
// values). They are brought up to date on every read through this component;
// a direct write to the Transform's local position moves the anchored
// position with it. A new RectTransform takes the x and y of its object's
// local position as its anchored position, unless its template gives
// `anchoredPosition`.
//
// Template fields: anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition
// (each [x, y]).
//
// Screen points are pixels (engine/screen.h). A null camera means a
// screen-space overlay, where a pixel is a world point on the z = 0 plane
// seen straight on.
#include <array>

#include <brio/engine/render/camera.h>
#include <brio/engine/component.h>
#include <brio/engine/math.h>
#include <brio/engine/math/rect.h>

namespace brio::engine {

class RectTransform : public Component {
 public:
  RectTransform();

  Vector2 anchorMin() const { return anchorMin_; }
  void set_anchorMin(Vector2 value);
  Vector2 anchorMax() const { return anchorMax_; }
  void set_anchorMax(Vector2 value);
  Vector2 pivot() const { return pivot_; }
  void set_pivot(Vector2 value);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void set_sizeDelta(Vector2 value);
  Vector2 anchoredPosition() const;
  void set_anchoredPosition(Vector2 value);
  // The anchored position with the local z.
  Vector3 anchoredPosition3D() const;
  void set_anchoredPosition3D(Vector3 value);
  Vector2 offsetMin() const;
  void set_offsetMin(Vector2 value);
  Vector2 offsetMax() const;
  void set_offsetMax(Vector2 value);

  Rect rect() const;
  // The parent's RectTransform, or null.
  RectTransform* parentRect() const;
  // The rectangle's corners in world space: lower-left, upper-left,
  // upper-right, lower-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // The smallest axis-aligned rectangle around the corners, in the local
  // space of `space` (its x and y).
  Rect BoundsIn(const Transform& space) const;

  // Where the line of sight through a screen point meets the rectangle's
  // plane (in world space, or in the local space of its object). False when
  // it runs parallel to the plane, or the plane lies behind the camera.
  bool ScreenPointToWorldPoint(Vector2 screenPoint, const Camera* camera, Vector3& world) const;
  bool ScreenPointToLocalPoint(Vector2 screenPoint, const Camera* camera, Vector2& local) const;
  // Whether that point lies inside rect() (edges included).
  bool ContainsScreenPoint(Vector2 screenPoint, const Camera* camera) const;

  // For walks down the hierarchy that know the parent's rectangle already
  // (the parent's rect(), or a zero rectangle without one): brings the local
  // position up to date and returns rect(), without looking upwards.
  Rect SyncUnder(const Rect& parent) const;

  // Serialisation hooks: the anchored position travels through a setting.
  void OnBeforeSerialize();
  void OnAfterDeserialize();

 protected:
  // Subclasses that override these call them.
  void OnCreate() override;
  void OnDestroying() override;

 private:
  friend struct RectTransformFields;
  Rect ParentRectLocal() const;
  Vector2 SizeIn(const Rect& parent) const;
  Vector2 AnchorReferenceIn(const Rect& parent) const;
  Vector2 AnchorReference() const { return AnchorReferenceIn(ParentRectLocal()); }
  // Brings the local position in line with the anchored position, first
  // taking over a direct write to the local position.
  void Sync() const { SyncIn(ParentRectLocal()); }
  void SyncIn(const Rect& parent) const;
  // Sync of this rectangle and of every rectangle above it, before a
  // reading in world space.
  void SyncChain() const;
  // Writes the local position for the current anchored position.
  void Apply() const { ApplyIn(ParentRectLocal()); }
  void ApplyIn(const Rect& parent) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  // The template setting "anchoredPosition"; NaN when none was given.
  Vector2 anchoredPositionSetting_;
  mutable Vector2 anchoredPosition_;
  // The local x and y written last.
  mutable Vector2 applied_;
  mutable bool placed_ = false;
};

}  // namespace brio::engine
