#pragma once
// Ray: a half line from `origin` along `direction` (any length; the ray
// tests answer points on origin + t * direction for t >= 0).
#include <brio/engine/math/vector3.h>

namespace brio {

struct Ray {
  engine::Vector3 origin;
  engine::Vector3 direction = engine::Vector3::forward();

  engine::Vector3 GetPoint(float t) const { return origin + direction * t; }
};

}  // namespace brio
