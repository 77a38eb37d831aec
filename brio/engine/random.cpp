#include <brio/engine/random.h>

#include <cmath>
#include <mutex>
#include <random>

namespace brio::engine {
namespace {

struct Generator {
  std::mutex mutex;
  std::mt19937_64 engine{std::random_device{}()};
};

Generator& State() {
  static Generator generator;
  return generator;
}

}  // namespace

void UniformRandom::Seed(uint64_t seed) {
  Generator& g = State();
  std::lock_guard lock(g.mutex);
  g.engine.seed(seed);
}

int64_t UniformRandom::NextInt(int64_t low, int64_t high) {
  Generator& g = State();
  std::lock_guard lock(g.mutex);
  return std::uniform_int_distribution<int64_t>(low, high - 1)(g.engine);
}

float UniformRandom::NextFloat(float low, float high) {
  // 24 random bits spread over [0, 1] with both ends reachable; lerp returns
  // `high` exactly at 1, which low + (high - low) * 1 need not.
  constexpr float kSteps = static_cast<float>((1 << 24) - 1);
  uint64_t bits;
  {
    Generator& g = State();
    std::lock_guard lock(g.mutex);
    bits = g.engine() >> 40;
  }
  return std::lerp(low, high, static_cast<float>(bits) / kSteps);
}

}  // namespace brio::engine
