#pragma once
// ListItem: what both list views keep per data item: the caller's data,
// whether the item is selected, and the scene object that shows it (none
// while it is not shown), with lookups of the components below that
// object.
#include <any>
#include <string>

#include <brio/engine/component.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/weak.h>

namespace brio {

class ListItem {
 public:
  engine::Weak<engine::SceneObject> sceneObject;
  std::any data;
  bool selected = false;

  // The transform of the item's object; null without one.
  engine::Transform* transform() const;

  // The first behaviour on the child at `path` (names joined with '/')
  // below the item's object. A missing child is written to the engine's
  // error log as the path followed by " not found " and gives null.
  engine::Behaviour* operator[](const std::string& path) const;
  // The component of kind T on that child (null when it has none).
  template <class T>
  T* Get(const std::string& path) const {
    engine::Transform* child = Child(path);
    return child != nullptr ? child->sceneObject().Find<T>() : nullptr;
  }

 private:
  engine::Transform* Child(const std::string& path) const;
};

}  // namespace brio
