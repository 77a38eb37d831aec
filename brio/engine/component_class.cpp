#include <brio/engine/component_class.h>

#include <string>

#include <brio/engine/error.h>

namespace brio::engine {

bool IsComponentType(const ClassInfo& type) { return type.registered() && type.IsA(ClassOf<Component>()); }

std::unique_ptr<Component> NewComponent(const ClassInfo& type) {
  const ClassInfo& component = ClassOf<Component>();
  if (!type.IsA(component)) throw Error("'" + type.displayName() + "' is not a component type");
  if (!type.creatable()) throw Error("the component type '" + type.displayName() + "' cannot be created");
  return std::unique_ptr<Component>(static_cast<Component*>(type.CastTo(type.New(), component)));
}

Component* AttachByName(SceneObject& object, std::string_view typeName) {
  const ClassInfo* type = FindClass(typeName);
  if (type == nullptr) throw Error("unknown component type '" + std::string(typeName) + "'");
  std::unique_ptr<Component> made = NewComponent(*type);
  Component* attached = made.get();
  object.AttachComponent(std::move(made));
  return attached;
}

}  // namespace brio::engine
