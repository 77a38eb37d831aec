#pragma once
// A 4x4 matrix for affine transforms. Entries are m[row][column]; points and
// directions are column vectors, so (A * B) * p applies B first.
#include <array>
#include <optional>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace brio::engine {

struct Matrix4x4 {
  std::array<std::array<float, 4>, 4> m{};

  static Matrix4x4 identity();
  // Translation * rotation * scale: scales first, then rotates, then moves.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  static Matrix4x4 Rotate(Quaternion rotation);
  // The inverse, or none for a singular matrix.
  static std::optional<Matrix4x4> Inverse(const Matrix4x4& matrix);

  // Transforms a point (translation included; the bottom row is assumed affine).
  Vector3 MultiplyPoint(Vector3 point) const;
  // Transforms a direction (no translation).
  Vector3 MultiplyVector(Vector3 direction) const;
  Vector3 GetColumn3(int column) const { return {m[0][column], m[1][column], m[2][column]}; }

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) = default;
};

}  // namespace brio::engine
