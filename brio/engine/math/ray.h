#pragma once
// Ray: a half line from `origin` along `direction`. Cameras make unit-length
// rays through screen points; the ray tests of the 2D colliders accept any
// length and answer points origin + direction * t for t >= 0.
#include <brio/engine/math/vector3.h>

namespace brio::engine {

struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::forward();

  Vector3 GetPoint(float t) const { return origin + direction * t; }
};

}  // namespace brio::engine
