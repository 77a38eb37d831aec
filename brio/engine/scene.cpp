/*
 * Defines the destructor where SceneObject is complete, as the owning pointers require, and copies
 * out the root pointers.
 */
#include <brio/engine/scene.h>

#include <brio/engine/scene_object.h>

namespace brio::engine {

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::roots() const {
  std::vector<SceneObject*> result;
  result.reserve(roots_.size());
  for (const auto& root : roots_) result.push_back(root.get());
  return result;
}

}  // namespace brio::engine
