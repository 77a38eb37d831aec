#include <brio/engine/math/quaternion.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brio::engine {
namespace {

constexpr float kToRadians = std::numbers::pi_v<float> / 180.0f;
constexpr float kToDegrees = 180.0f / std::numbers::pi_v<float>;

float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 unit = axis.normalized();
  if (unit == Vector3::zero()) return identity();
  float half = degrees * kToRadians * 0.5f;
  float s = std::sin(half);
  return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::FromEulerDegrees(float xDegrees, float yDegrees, float zDegrees) {
  return AngleAxis(yDegrees, Vector3::up()) * AngleAxis(xDegrees, Vector3::right()) *
         AngleAxis(zDegrees, Vector3::forward());
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float dot = std::min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
  return 2.0f * std::acos(dot) * kToDegrees;
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float length = std::sqrt(Dot(q, q));
  if (length < 1e-12f) return identity();
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Vector3 Quaternion::eulerDegrees() const {
  // Matrix entries of Ry * Rx * Rz that isolate each angle:
  // m12 = -sin(pitch); m02 / m22 give yaw; m10 / m11 give roll.
  Quaternion q = Normalize(*this);
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  float pitch = std::asin(std::clamp(-m12, -1.0f, 1.0f));
  float yaw, roll;
  if (std::fabs(m12) < 0.9999995f) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Gimbal lock: yaw and roll turn about the same axis; report it all as yaw.
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    yaw = std::atan2(-m20, m00);
    roll = 0.0f;
  }
  return {WrapDegrees(pitch * kToDegrees), WrapDegrees(yaw * kToDegrees), WrapDegrees(roll * kToDegrees)};
}

Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 v) {
  // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part.
  Vector3 u{q.x, q.y, q.z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

}  // namespace brio::engine
