/*
 * Reparents, searches and labels scene objects; the layer and name walks recurse through the
 * children, while the path walk climbs from the object upwards.
 */
#include <brio/core/transform_kit.h>

#include <brio/engine/scene_object.h>

namespace brio {

void TransformKit::SetParent(engine::Transform* child, engine::Transform* parent) {
  if (parent == nullptr) {
    child->SetParent(nullptr, true);
    return;
  }
  // Read before the attach and written back after it, so the result does not depend on what
  // attaching does to the local values.
  engine::Vector3 position = child->localPosition();
  engine::Vector3 angles = child->localEulerDegrees();
  engine::Vector3 scale = child->localScale();
  child->SetParent(parent);
  child->set_localPosition(position);
  child->set_localEulerDegrees(angles);
  child->set_localScale(scale);
}

void TransformKit::SetLayer(engine::Transform* transform, int32_t layer) {
  transform->sceneObject().set_layer(layer);
  for (std::size_t i = 0; i < transform->childCount(); ++i) SetLayer(transform->child(i), layer);
}

engine::Transform* TransformKit::FindRecursive(engine::Transform* transform, const std::string& name,
                                               engine::Transform* def) {
  if (name.empty() || transform == nullptr) return def;
  if (transform->sceneObject().name() == name) return transform;
  for (std::size_t i = 0; i < transform->childCount(); ++i) {
    // Passes null rather than def, so a miss in one branch is not taken for a match and the
    // siblings are still searched.
    if (engine::Transform* found = FindRecursive(transform->child(i), name, nullptr)) return found;
  }
  return def;
}

std::string TransformKit::GetPath(const engine::Transform* root, const engine::Transform* self) {
  std::string path;
  const engine::Transform* current = self;
  while (current != root && current->parent() != nullptr) {
    path = current->sceneObject().name() + "/" + path;
    current = current->parent();
  }
  // For C under B under root A, the loop builds "C/", then "B/C/"; dropping the last slash leaves
  // "B/C".
  if (current == root && !path.empty()) path.pop_back();
  return path;
}

}  // namespace brio
