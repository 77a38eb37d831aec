/*
 * Maps the three Range forms onto the engine's uniform generator; equal bounds return at once
 * without drawing a number.
 */
#include <brio/core/random_kit.h>

#include <brio/engine/random.h>

namespace brio {

int32_t RandomKit::Range(int32_t minInclusive, int32_t maxExclusive) {
  if (minInclusive == maxExclusive) return maxExclusive;
  int64_t low = minInclusive, high = maxExclusive;
  // Adding one to both bounds keeps minInclusive reachable and maxExclusive out: Range(5, 2) draws
  // from 3 up to but excluding 6. The 64-bit bounds keep the addition from overflowing.
  if (low > high) return static_cast<int32_t>(engine::UniformRandom::NextInt(high + 1, low + 1));
  return static_cast<int32_t>(engine::UniformRandom::NextInt(low, high));
}

float RandomKit::Range(float min, float max) {
  if (max - min == 0.0f) return min;
  return engine::UniformRandom::NextFloat(min, max);
}

engine::Vector3 RandomKit::Range(engine::Vector3 min, engine::Vector3 max) {
  return {Range(min.x, max.x), Range(min.y, max.y), Range(min.z, max.z)};
}

}  // namespace brio
