/*
 * Stores position, rotation and scale relative to the parent and works out world values on each
 * call by walking up the ancestors. The hierarchy itself belongs to the owning SceneObject, to
 * which parent and child queries are passed. World setters convert into the parent's space and end
 * in the local setters, which mark the subtree as changed.
 */
#include <brio/engine/transform.h>

#include <brio/engine/scene_object.h>

namespace brio::engine {

Transform* Transform::parent() const {
  SceneObject* parent = owner_->parent();
  return parent != nullptr ? &parent->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner_->SetParent(parent != nullptr ? &parent->sceneObject() : nullptr, worldPositionStays);
}

std::size_t Transform::childCount() const { return owner_->childCount(); }

Transform* Transform::child(std::size_t index) const { return &owner_->child(index)->transform(); }

Transform& Transform::root() const { return owner_->root().transform(); }

// A transform counts as a descendant of itself here.
bool Transform::IsDescendantOf(const Transform& ancestor) const {
  return owner_ == ancestor.owner_ || owner_->IsDescendantOf(*ancestor.owner_);
}

// Follows one child name per step, as in "arm/hand". The first child with a matching name is taken
// without backtracking, so a second "arm" is not searched when the first has no "hand".
Transform* Transform::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  const Transform* at = this;
  while (at != nullptr) {
    std::size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    const Transform* next = nullptr;
    for (std::size_t i = 0; i < at->childCount() && next == nullptr; ++i) {
      if (at->owner_->child(i)->name() == step) next = at->child(i);
    }
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(at);
}

// Descendants are marked too, because their world values depend on this transform.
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

Matrix4 Transform::localToWorld() const {
  Matrix4 local = Matrix4::Compose(localPosition_, localRotation_, localScale_);
  Transform* up = parent();
  // The parent's matrix stands on the left, so the local transform is applied first.
  return up != nullptr ? up->localToWorld() * local : local;
}

Matrix4 Transform::worldToLocal() const {
  // A zero scale somewhere makes the matrix singular; identity keeps callers defined.
  return Matrix4::Inverse(localToWorld()).value_or(Matrix4::identity());
}

Vector3 Transform::position() const {
  Transform* up = parent();
  return up != nullptr ? up->PointToWorld(localPosition_) : localPosition_;
}

void Transform::set_position(Vector3 position) {
  Transform* up = parent();
  set_localPosition(up != nullptr ? up->PointToLocal(position) : position);
}

Quaternion Transform::rotation() const {
  Transform* up = parent();
  return up != nullptr ? Quaternion::Normalize(up->rotation() * localRotation_) : localRotation_;
}

void Transform::set_rotation(Quaternion rotation) {
  Transform* up = parent();
  // Solves rotation() for the local part: world = parent * local, hence local = inverse(parent) *
  // world.
  set_localRotation(up != nullptr ? Quaternion::Inverse(up->rotation()) * rotation : rotation);
}

Vector3 Transform::worldScale() const {
  // Undo the world rotation; the diagonal of what is left is the scale.
  Matrix4 unrotated = Matrix4::Rotate(Quaternion::Inverse(rotation())) * localToWorld();
  // A rotated child of an unevenly scaled parent also has off-diagonal shear, which is dropped
  // here.
  return {unrotated.m[0][0], unrotated.m[1][1], unrotated.m[2][2]};
}

}  // namespace brio::engine
