/*
 * Keeps named shader vectors in a flat list searched linearly; setting a known name overwrites in
 * place, so names stay unique and keep their insertion order.
 */
#include <brio/engine/effects/property_block.h>

namespace brio::engine {

void PropertyBlock::SetVector(std::string_view name, Float4 value) {
  for (auto& [key, stored] : vectors_) {
    if (key == name) {
      stored = value;
      return;
    }
  }
  vectors_.emplace_back(std::string(name), value);
}

std::optional<Float4> PropertyBlock::GetVector(std::string_view name) const {
  for (const auto& [key, stored] : vectors_) {
    if (key == name) return stored;
  }
  return std::nullopt;
}

}  // namespace brio::engine
