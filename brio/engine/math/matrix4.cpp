/*
 * Builds affine transforms from position, rotation and scale, multiplies and inverts them, and
 * applies them to points and directions. Compose starts from Rotate, which itself starts from
 * identity, so the bottom row stays (0, 0, 0, 1). The ApplyTo methods rely on that row: they never
 * read it and never divide by a fourth component.
 */
#include <brio/engine/math/matrix4.h>

#include <cmath>

namespace brio::engine {

Matrix4 Matrix4::identity() {
  // The member initialiser zeroes the entries, so only the diagonal needs writing.
  Matrix4 result;
  for (int i = 0; i < 4; ++i) result.m[i][i] = 1.0f;
  return result;
}

Matrix4 Matrix4::Rotate(Quaternion q) {
  // The formulas below hold for unit quaternions only; another length would add scale or shear to
  // the rotation.
  q = Quaternion::Normalize(q);
  Matrix4 r = identity();
  r.m[0][0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  r.m[0][1] = 2.0f * (q.x * q.y - q.w * q.z);
  r.m[0][2] = 2.0f * (q.x * q.z + q.w * q.y);
  r.m[1][0] = 2.0f * (q.x * q.y + q.w * q.z);
  r.m[1][1] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  r.m[1][2] = 2.0f * (q.y * q.z - q.w * q.x);
  r.m[2][0] = 2.0f * (q.x * q.z - q.w * q.y);
  r.m[2][1] = 2.0f * (q.y * q.z + q.w * q.x);
  r.m[2][2] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  return r;
}

Matrix4 Matrix4::Compose(Vector3 position, Quaternion rotation, Vector3 scale) {
  Matrix4 r = Rotate(rotation);
  const float s[3] = {scale.x, scale.y, scale.z};
  for (int row = 0; row < 3; ++row) {
    // Scaling columns, not rows, is what makes the scale act before the rotation. With scale (2,
    // 1, 1) a point at x = 1 first moves to x = 2 and is then turned.
    for (int column = 0; column < 3; ++column) r.m[row][column] *= s[column];
  }
  r.m[0][3] = position.x;
  r.m[1][3] = position.y;
  r.m[2][3] = position.z;
  return r;
}

std::optional<Matrix4> Matrix4::Inverse(const Matrix4& matrix) {
  // Gauss-Jordan elimination with partial pivoting, in double precision.
  double a[4][8];
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      a[row][column] = matrix.m[row][column];
      // The right half starts as the identity; the row steps that turn the left half into the
      // identity turn this half into the inverse.
      a[row][column + 4] = row == column ? 1.0 : 0.0;
    }
  }
  for (int column = 0; column < 4; ++column) {
    int pivot = column;
    for (int row = column + 1; row < 4; ++row) {
      // Dividing by the largest entry left in the column keeps rounding errors small and steps
      // round a zero on the diagonal.
      if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) pivot = row;
    }
    // The limit is absolute, so a matrix with extremely small scale also counts as singular.
    if (std::fabs(a[pivot][column]) < 1e-12) return std::nullopt;
    if (pivot != column) {
      for (int k = 0; k < 8; ++k) std::swap(a[pivot][k], a[column][k]);
    }
    double scale = 1.0 / a[column][column];
    for (int k = 0; k < 8; ++k) a[column][k] *= scale;
    for (int row = 0; row < 4; ++row) {
      // The pivot row must keep its 1, and a row that already has 0 here needs no work.
      if (row == column || a[row][column] == 0.0) continue;
      double factor = a[row][column];
      for (int k = 0; k < 8; ++k) a[row][k] -= factor * a[column][k];
    }
  }
  Matrix4 result;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) result.m[row][column] = static_cast<float>(a[row][column + 4]);
  }
  return result;
}

Vector3 Matrix4::ApplyToPoint(Vector3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3 Matrix4::ApplyToVector(Vector3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
  Matrix4 result;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[row][k] * b.m[k][column];
      result.m[row][column] = sum;
    }
  }
  return result;
}

}  // namespace brio::engine
