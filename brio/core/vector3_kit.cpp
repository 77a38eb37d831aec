/*
 * Measures ground distance: from (0, 5, 0) to (3, 9, 4) is 5.
 */
#include <brio/core/vector3_kit.h>

#include <cmath>

namespace brio {

float Vector3Kit::DistanceXZ(engine::Vector3 source, engine::Vector3 dest) {
  float dx = source.x - dest.x;
  float dz = source.z - dest.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace brio
