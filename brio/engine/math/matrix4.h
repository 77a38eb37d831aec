#pragma once
// A 4x4 matrix for affine transforms. Entries are m[row][column]; points and
// directions are column vectors, so (A * B) * p applies B first.
#include <array>
#include <optional>

#include <brio/engine/math/quaternion.h>
#include <brio/engine/math/vector3.h>

namespace brio::engine {

struct Matrix4 {
  std::array<std::array<float, 4>, 4> m{};

  static Matrix4 identity();
  // Translation * rotation * scale: scales first, then rotates, then moves.
  static Matrix4 Compose(Vector3 position, Quaternion rotation, Vector3 scale);
  static Matrix4 Rotate(Quaternion rotation);
  // The inverse, or none for a singular matrix.
  static std::optional<Matrix4> Inverse(const Matrix4& matrix);

  // Transforms a point (translation included; the bottom row is assumed affine).
  Vector3 ApplyToPoint(Vector3 point) const;
  // Transforms a direction (no translation).
  Vector3 ApplyToVector(Vector3 direction) const;
  Vector3 Column3(int column) const { return {m[0][column], m[1][column], m[2][column]}; }

  friend Matrix4 operator*(const Matrix4& a, const Matrix4& b);
  friend bool operator==(const Matrix4& a, const Matrix4& b) = default;
};

}  // namespace brio::engine
