#include "core/mono_singleton.h"

#include <unordered_map>

namespace brio::detail {

engine::Weak<engine::Component>& SingletonSlot(std::type_index type) {
  // Node-based: a slot's address never changes once handed out.
  static auto* slots = new std::unordered_map<std::type_index, engine::Weak<engine::Component>>();
  return (*slots)[type];
}

}  // namespace brio::detail
