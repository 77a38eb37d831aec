#pragma once
// Vector helpers.
#include <brio/engine/math/vector3.h>

namespace brio {

class Vector3Kit {
 public:
  // The distance between two points in the horizontal plane (y ignored).
  static float DistanceXZ(engine::Vector3 source, engine::Vector3 dest);
};

}  // namespace brio
