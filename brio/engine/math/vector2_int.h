#pragma once
// A point or size in whole pixels.
#include <cstdint>

namespace brio::engine {

struct Vector2Int {
  int32_t x = 0;
  int32_t y = 0;
  friend constexpr bool operator==(Vector2Int a, Vector2Int b) = default;
};

}  // namespace brio::engine
