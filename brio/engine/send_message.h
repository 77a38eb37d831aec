#pragma once
// SendMessage: calls the method named `method` (through the named-member
// tables, engine/reflection.h) on every component of a scene object whose
// class has one, in attach order, with `args`. Returns how many components
// received it. Whatever a receiver throws (its own failure, or a brio::Error
// for arguments that do not fit its parameters) passes to the caller, and
// the components after it are not called.
#include <any>
#include <cstddef>
#include <string_view>
#include <vector>

#include <brio/engine/scene_object.h>

namespace brio::engine {

std::size_t SendMessage(SceneObject& object, std::string_view method, std::vector<std::any> args);

}  // namespace brio::engine
