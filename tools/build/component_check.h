#pragma once
// The components that templates and scenes name, checked against the types
// registered in this process: the framework's, linked into the tool, and a
// game module's once its entry has listed them (tools/build/module_types.h).
// A template that names a type no build of the game could have, or a field
// its type does not serialise, would only warn in a player's log, and the
// setting would be lost; here it stops the build.
#include <string>
#include <vector>

#include <brio/engine/document.h>

namespace brio::build {

// Walks every component block of `document` (at any depth). A known type
// whose block sets a name that is not one of its serialised fields (or
// "enabled" for behaviours) is a brio::Error "<file>:<line>:<column>: <Type>
// has no serialised field <name> (did you mean <nearest>?)". An unknown type
// is a brio::Error when `allTypesKnown` (the game's modules were listed),
// otherwise a warning added to `warnings`, since it may be the game's own;
// both name the nearest known type.
void CheckComponents(const engine::Document& document, bool allTypesKnown, std::vector<std::string>& warnings);

}  // namespace brio::build
