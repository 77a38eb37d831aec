#pragma once
#include <cstdint>

namespace brio {

// The shape of a 2D collider; each class answers its own.
enum class ECollider2DShape : int32_t { None = 0, Circle = 1, OBB = 2 };

}  // namespace brio
