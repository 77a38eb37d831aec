/*
 * Keeps one weak object slot per type; a first request creates it empty, and references survive
 * rehashing.
 */
#include "assets/scriptable_object_singleton.h"

#include <unordered_map>

namespace brio::detail {

engine::Weak<engine::Object>& DataSingletonSlot(std::type_index type) {
  static auto* slots = new std::unordered_map<std::type_index, engine::Weak<engine::Object>>();  // for the process
  return (*slots)[type];
}

}  // namespace brio::detail
