#include <brio/core/scene_object_kit.h>

#include <memory>

#include <brio/engine/error.h>

namespace brio {

engine::Component* SceneObjectKit::CheckOrAddComponent(engine::SceneObject* object, const engine::ClassInfo& type) {
  for (std::size_t i = 0; i < object->componentCount(); ++i) {
    engine::Component* component = object->component(i);
    auto [info, address] = engine::ClassOfObject(component);
    if (info != nullptr && info->IsA(type)) return component;
  }
  const engine::ClassInfo& componentClass = engine::ClassOf<engine::Component>();
  if (!type.IsA(componentClass)) throw Error("'" + type.displayName() + "' is not a component type");
  if (!type.creatable()) throw Error("the component type '" + type.displayName() + "' cannot be created");
  std::unique_ptr<engine::Component> made(static_cast<engine::Component*>(type.CastTo(type.New(), componentClass)));
  engine::Component* attached = made.get();
  object->AttachComponent(std::move(made));
  return attached;
}

}  // namespace brio
