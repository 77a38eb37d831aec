#pragma once
// The pool of free item objects that both list views keep.
#include <vector>

#include <brio/engine/scene_object.h>
#include <brio/engine/weak.h>

namespace brio::detail {

// The most recently pushed object that still exists, taken off the pool;
// null when none is left.
inline engine::SceneObject* PopLive(std::vector<engine::Weak<engine::SceneObject>>& pool) {
  while (!pool.empty()) {
    engine::SceneObject* object = pool.back().get();
    pool.pop_back();
    if (object != nullptr) return object;
  }
  return nullptr;
}

}  // namespace brio::detail
