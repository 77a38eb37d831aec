#pragma once
// Transform helpers over the scene graph.
#include <cstdint>
#include <string>

#include <brio/engine/transform.h>

namespace brio {

class TransformKit {
 public:
  // Null parent: detaches the child, keeping its world placement. Otherwise
  // attaches it under `parent` with the local position, rotation angles and
  // scale it had before, so it keeps the same offsets to its new parent.
  static void SetParent(engine::Transform* child, engine::Transform* parent);
  // Sets the render layer of the object and of all its descendants.
  static void SetLayer(engine::Transform* transform, int32_t layer);
  // `def` for an empty name; `transform` itself when its name matches
  // exactly; otherwise the first match depth first in child order, or `def`.
  static engine::Transform* FindRecursive(engine::Transform* transform, const std::string& name,
                                          engine::Transform* def = nullptr);
  // The names from just below `root` down to `self`, joined with "/"; ""
  // when self is root. When root is not an ancestor, the names up to (not
  // including) the topmost object, with a trailing "/".
  static std::string GetPath(const engine::Transform* root, const engine::Transform* self);
};

}  // namespace brio
