/*
 * Resolves an item's scene object and the children below it, asking the weak reference anew on
 * each call. Indexed and typed lookups both go through Child.
 */
#include <brio/ui/list_item.h>

#include <brio/engine/log.h>

namespace brio {

engine::Transform* ListItem::transform() const {
  engine::SceneObject* object = sceneObject.get();
  return object != nullptr ? &object->transform() : nullptr;
}

engine::Transform* ListItem::Child(const std::string& path) const {
  engine::SceneObject* object = sceneObject.get();
  engine::Transform* child = object != nullptr ? object->transform().Find(path) : nullptr;
  // An item without an object ends here too, logged like a missing child.
  if (child == nullptr) engine::EngineLog::Write(engine::LogType::Error, path + " not found ");
  return child;
}

engine::Behaviour* ListItem::operator[](const std::string& path) const { return Get<engine::Behaviour>(path); }

}  // namespace brio
