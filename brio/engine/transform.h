#pragma once
// Transform: where a scene object is, relative to its parent and to the
// world. Rotation is a quaternion; the Euler-angle forms follow the
// convention documented in engine/math/quaternion.h. World values are worked
// out from the parent chain on each read, so they are always current.
#include <cstddef>
#include <string_view>

#include <brio/engine/math/matrix4.h>
#include <brio/engine/math/quaternion.h>
#include <brio/engine/math/vector3.h>

namespace brio::engine {

class SceneObject;

class Transform {
 public:
  SceneObject& sceneObject() const { return *owner_; }

  // Hierarchy, as seen from the transform (the scene object owns the links).
  Transform* parent() const;
  // Re-parents the object (null: makes it a root of its scene). With
  // worldPositionStays the world position, rotation and (as far as it can be
  // expressed) scale are kept; otherwise the local values are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t childCount() const;
  Transform* child(std::size_t index) const;
  Transform& root() const;
  bool IsDescendantOf(const Transform& ancestor) const;
  // The descendant at `path`: child names separated by '/', each step the
  // first child of that exact name ("SafeArea/Content/Tip"). Null when a
  // step finds no child or the path is empty.
  Transform* Find(std::string_view path) const;

  Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(Vector3 position);
  Quaternion localRotation() const { return localRotation_; }
  void set_localRotation(Quaternion rotation);
  Vector3 localEulerDegrees() const { return localRotation_.eulerDegrees(); }
  void set_localEulerDegrees(Vector3 degrees) { set_localRotation(Quaternion::FromEulerDegrees(degrees)); }
  Vector3 localScale() const { return localScale_; }
  void set_localScale(Vector3 scale);

  Vector3 position() const;
  void set_position(Vector3 position);
  Quaternion rotation() const;
  void set_rotation(Quaternion rotation);
  Vector3 eulerDegrees() const { return rotation().eulerDegrees(); }
  void set_eulerDegrees(Vector3 degrees) { set_rotation(Quaternion::FromEulerDegrees(degrees)); }
  // The world scale as far as a scale vector can express it: exact without
  // rotations in the chain, an approximation under skewing rotations.
  Vector3 worldScale() const;

  // The object's axes in world space (unit vectors).
  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Matrix4 localToWorld() const;
  Matrix4 worldToLocal() const;
  // Local point -> world point, and back.
  Vector3 PointToWorld(Vector3 point) const { return localToWorld().ApplyToPoint(point); }
  Vector3 PointToLocal(Vector3 point) const { return worldToLocal().ApplyToPoint(point); }
  // Local direction -> world direction (rotation only, no scale).
  Vector3 DirectionToWorld(Vector3 direction) const { return rotation() * direction; }
  Vector3 DirectionToLocal(Vector3 direction) const { return Quaternion::Inverse(rotation()) * direction; }

  // Set whenever the local values of this transform or of an ancestor
  // change (re-parenting included); cleared only by its user.
  bool changed() const { return changed_; }
  void set_changed(bool changed) { changed_ = changed; }

 private:
  friend class SceneObject;
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  void MarkChanged();

  SceneObject* owner_;
  Vector3 localPosition_ = Vector3::zero();
  Quaternion localRotation_ = Quaternion::identity();
  Vector3 localScale_ = Vector3::one();
  bool changed_ = true;
};

}  // namespace brio::engine
