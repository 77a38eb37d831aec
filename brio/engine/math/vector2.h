/*
 * A pair of floats with component-wise arithmetic; Distance subtracts its points and takes the
 * magnitude of the difference.
 */
#pragma once
// A point or direction in the plane.
#include <cmath>

namespace brio::engine {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }

  // Enough for comparing lengths, and it spares the square root.
  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return a * s; }
  // Divides without a check: a zero s gives infinities or NaN, not an error.
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  friend constexpr bool operator==(Vector2 a, Vector2 b) = default;

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  // Between (0, 0) and (3, 4) the squared length is 25 and the distance 5.
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
};

}  // namespace brio::engine
