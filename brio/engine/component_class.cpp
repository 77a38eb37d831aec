/*
 * Finds, lists and creates components through their class information. AttachByName chains the
 * steps: it looks up the class, has NewComponent check and build the instance, then hands
 * ownership to the scene object.
 */
#include <brio/engine/component_class.h>

#include <string>

#include <brio/engine/error.h>
#include <brio/engine/nearest_name.h>

namespace brio::engine {

bool IsComponentType(const ClassInfo& type) { return type.registered() && type.IsA(ClassOf<Component>()); }

std::vector<std::string> ComponentTypeNames() {
  std::vector<std::string> names;
  for (const ClassInfo* info : RegisteredClasses()) {
    if (IsComponentType(*info)) names.push_back(info->name());
  }
  return names;
}

std::vector<std::string> ComponentSettingNames(const ClassInfo& type) {
  std::vector<std::string> names;
  type.ForeachField(nullptr, [&names](const FieldInfo& field, void*) {
    // Fields without a codec are left out of the names.
    if (field.codec != nullptr) names.push_back(field.name);
  });
  if (type.IsA(ClassOf<Behaviour>())) names.emplace_back("enabled");
  return names;
}

std::unique_ptr<Component> NewComponent(const ClassInfo& type) {
  const ClassInfo& component = ClassOf<Component>();
  if (!type.IsA(component)) throw Error("'" + type.displayName() + "' is not a component type");
  if (!type.creatable()) throw Error("the component type '" + type.displayName() + "' cannot be created");
  // New's result is converted to the address of its Component part before the static_cast, since a
  // base need not sit at the start of the derived object.
  return std::unique_ptr<Component>(static_cast<Component*>(type.CastTo(type.New(), component)));
}

Component* AttachByName(SceneObject& object, std::string_view typeName) {
  const ClassInfo* type = FindClass(typeName);
  if (type == nullptr) throw Error("unknown component type '" + std::string(typeName) + "'" + DidYouMean(typeName, ComponentTypeNames()));
  std::unique_ptr<Component> made = NewComponent(*type);
  // Taken before the move, which leaves `made` empty; the returned pointer does not own the
  // component.
  Component* attached = made.get();
  object.AttachComponent(std::move(made));
  return attached;
}

}  // namespace brio::engine
