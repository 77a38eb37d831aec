#pragma once
// The engine's one uniform random generator, shared by everything that draws
// random numbers. Seeded from the system's entropy source at start-up;
// Seed() makes the sequence repeatable (tests, replays). Safe from any thread.
#include <cstdint>

namespace brio::engine {

class UniformRandom {
 public:
  static void Seed(uint64_t seed);
  // An integer from `low` up to but excluding `high`; requires low < high.
  static int64_t NextInt(int64_t low, int64_t high);
  // A float from `low` to `high`, both ends included.
  static float NextFloat(float low, float high);
};

}  // namespace brio::engine
