/*
 * Computes an object's place in the world from local position, rotation and scale, the only pose
 * values these methods store. The hierarchy itself belongs to the scene object, and world values
 * are worked out by walking up the parents at every read. The world setters convert into the
 * parent's space and go through the local setters, which mark the whole subtree as changed.
 */
#include "engine/transform.h"

#include "engine/scene_object.h"

namespace brio::engine {

Transform* Transform::parent() const {
  SceneObject* parent = owner_->parent();
  return parent != nullptr ? &parent->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner_->SetParent(parent != nullptr ? &parent->sceneObject() : nullptr, worldPositionStays);
}

std::size_t Transform::childCount() const { return owner_->childCount(); }

Transform* Transform::GetChild(std::size_t index) const { return &owner_->child(index)->transform(); }

Transform& Transform::root() const { return owner_->root().transform(); }

bool Transform::IsChildOf(const Transform& ancestor) const {
  // A transform counts as a child of itself.
  return owner_ == ancestor.owner_ || owner_->IsDescendantOf(*ancestor.owner_);
}

void Transform::MarkChanged() {
  changed_ = true;
  for (std::size_t i = 0; i < owner_->childCount(); ++i) owner_->child(i)->transform().MarkChanged();
}

void Transform::set_localPosition(Vector3 position) {
  localPosition_ = position;
  MarkChanged();
}

void Transform::set_localRotation(Quaternion rotation) {
  localRotation_ = Quaternion::Normalize(rotation);
  MarkChanged();
}

void Transform::set_localScale(Vector3 scale) {
  localScale_ = scale;
  MarkChanged();
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  Transform* up = parent();
  // The parent goes on the left so that the local transform applies first: a child at x = 1 under
  // a parent at x = 10 with scale 2 lands at 12.
  return up != nullptr ? up->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
  // A zero scale somewhere makes the matrix singular; identity keeps callers defined.
  return Matrix4x4::Inverse(localToWorldMatrix()).value_or(Matrix4x4::identity());
}

Vector3 Transform::position() const {
  Transform* up = parent();
  return up != nullptr ? up->TransformPoint(localPosition_) : localPosition_;
}

void Transform::set_position(Vector3 position) {
  Transform* up = parent();
  set_localPosition(up != nullptr ? up->InverseTransformPoint(position) : position);
}

Quaternion Transform::rotation() const {
  Transform* up = parent();
  return up != nullptr ? Quaternion::Normalize(up->rotation() * localRotation_) : localRotation_;
}

void Transform::set_rotation(Quaternion rotation) {
  Transform* up = parent();
  // World rotation is parent * local, so local is the parent's inverse * world; quaternion
  // products do not commute, so the order matters.
  set_localRotation(up != nullptr ? Quaternion::Inverse(up->rotation()) * rotation : rotation);
}

Vector3 Transform::lossyScale() const {
  // Undo the world rotation; the diagonal of what is left is the scale.
  Matrix4x4 unrotated = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorldMatrix();
  // A rotated child under an unevenly scaled parent also has shear off the diagonal; that part is
  // dropped, so the result is then approximate.
  return {unrotated.m[0][0], unrotated.m[1][1], unrotated.m[2][2]};
}

}  // namespace brio::engine
