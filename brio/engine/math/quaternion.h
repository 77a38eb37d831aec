#pragma once
// A rotation as a unit quaternion.
//
// Conventions (used by Transform and every caller):
// - axes: +X right, +Y up, +Z forward;
// - a positive angle about an axis turns by the right-hand rule's matrix about
//   that axis; a positive yaw (about +Y) turns +Z forward towards +X right;
// - Euler angles are degrees (x = pitch, y = yaw, z = roll), applied to a
//   vector roll first, then pitch, then yaw: FromEulerDegrees(x, y, z) = Ry(y) * Rx(x) * Rz(z);
// - eulerDegrees() gives each angle in [0, 360); at pitch ±90 (gimbal lock)
//   the roll is reported as 0 and the whole turn about the vertical as yaw.
#include <brio/engine/math/vector3.h>

namespace brio::engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  // A turn of `degrees` about `axis` (need not be unit length).
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  static Quaternion FromEulerDegrees(float xDegrees, float yDegrees, float zDegrees);
  static Quaternion FromEulerDegrees(Vector3 degrees) { return FromEulerDegrees(degrees.x, degrees.y, degrees.z); }
  // The inverse rotation (the conjugate of a unit quaternion).
  static constexpr Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // The angle in degrees between two rotations (0 for equal rotations, q and -q included).
  static float Angle(Quaternion a, Quaternion b);
  static Quaternion Normalize(Quaternion q);

  Vector3 eulerDegrees() const;
  Quaternion inverse() const { return Inverse(*this); }

  // a * b applies b first, then a.
  friend Quaternion operator*(Quaternion a, Quaternion b);
  // Rotates the vector.
  friend Vector3 operator*(Quaternion q, Vector3 v);
  friend constexpr bool operator==(Quaternion a, Quaternion b) = default;
};

}  // namespace brio::engine
