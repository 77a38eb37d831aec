#pragma once
// RandomKit: random ranges over the engine's uniform generator
// (engine::UniformRandom::Seed makes them repeatable).
#include <cstdint>

#include <brio/engine/math/vector3.h>

namespace brio {

class RandomKit {
 public:
  // An integer from minInclusive up to but excluding maxExclusive;
  // maxExclusive when both are equal. With the bounds reversed the result
  // lies above maxExclusive up to and including minInclusive.
  static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
  // `min` when max - min is 0; otherwise a float from min to max, both
  // included (in either order).
  static float Range(float min, float max);
  // The float rule per component.
  static engine::Vector3 Range(engine::Vector3 min, engine::Vector3 max);
};

}  // namespace brio
