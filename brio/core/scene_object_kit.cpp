/*
 * Returns the object's first component whose registered class passes IsA for the given type, or
 * attaches a new one when none does.
 */
#include <brio/core/scene_object_kit.h>

#include <memory>

#include <brio/engine/component_class.h>

namespace brio {

engine::Component* SceneObjectKit::CheckOrAddComponent(engine::SceneObject* object, const engine::ClassInfo& type) {
  for (std::size_t i = 0; i < object->componentCount(); ++i) {
    engine::Component* component = object->component(i);
    auto [info, address] = engine::ClassOfObject(component);
    if (info != nullptr && info->IsA(type)) return component;
  }
  std::unique_ptr<engine::Component> made = engine::NewComponent(type);
  // Taken before the move, which hands over ownership and leaves made null.
  engine::Component* attached = made.get();
  object->AttachComponent(std::move(made));
  return attached;
}

}  // namespace brio
