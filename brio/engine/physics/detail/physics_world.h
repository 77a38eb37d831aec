#pragma once
// The 3D physics world behind the colliders: a collision world of the
// physics library, fed from the colliders' transforms at every fixed step.
// Not for use outside engine/.
#include <cstdint>

namespace brio::engine {
class Collider;
}

namespace brio::engine::detail {

class PhysicsWorld {
 public:
  // Colliders join while enabled (Collider's enable hooks).
  static void Add(Collider& collider);
  static void Remove(Collider& collider);
  // The frame loop's physics step: the fixed steps that `deltaTime` game
  // seconds buy, bounded by Physics::maxStepsPerFrame (physics.h).
  static void FrameStep(float deltaTime);
  // Forgets the accumulated time, the step count and the pairs of the last
  // step (Engine::Reset; colliders leave on their own when destroyed).
  static void Reset();
  static int64_t stepCount();
};

}  // namespace brio::engine::detail
