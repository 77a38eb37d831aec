#pragma once
// Components by their registered class: what templates, the code loader
// and game code use to make components whose C++ type they do not know.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/reflection.h>
#include <brio/engine/scene_object.h>

namespace brio::engine {

// Whether `type` is a registered class derived from Component.
bool IsComponentType(const ClassInfo& type);

// The names of every registered component type, sorted.
std::vector<std::string> ComponentTypeNames();

// What a template's component block may set for `type`: its serialised
// fields, base classes' first, and "enabled" for behaviours.
std::vector<std::string> ComponentSettingNames(const ClassInfo& type);

// A new, unattached component of `type`. brio::Error "'X' is not a
// component type" or "the component type 'X' cannot be created" (abstract,
// or without a default constructor).
std::unique_ptr<Component> NewComponent(const ClassInfo& type);

// Attaches a new component of the class registered as `typeName` (hooks as
// for SceneObject::Attach). brio::Error for an unknown name, and as above.
Component* AttachByName(SceneObject& object, std::string_view typeName);

}  // namespace brio::engine
