#pragma once
// Bounds: an axis-aligned box by its centre and half size.
#include <algorithm>
#include <cmath>

#include <brio/engine/math/matrix4.h>
#include <brio/engine/math/vector3.h>

namespace brio::engine {

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size on each axis

  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  // The box that holds this one after `matrix` (an affine transform).
  Bounds Transformed(const Matrix4& matrix) const {
    Vector3 c = matrix.ApplyToPoint(center);
    Vector3 e;
    for (int row = 0; row < 3; ++row) {
      float sum = std::abs(matrix.m[row][0]) * extents.x + std::abs(matrix.m[row][1]) * extents.y +
                  std::abs(matrix.m[row][2]) * extents.z;
      (row == 0 ? e.x : row == 1 ? e.y : e.z) = sum;
    }
    return {c, e};
  }
  static Bounds MinMax(Vector3 low, Vector3 high) { return {(low + high) * 0.5f, (high - low) * 0.5f}; }
};

}  // namespace brio::engine
