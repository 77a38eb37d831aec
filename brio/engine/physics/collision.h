#pragma once
// What a collision callback receives (collider.h).
#include <vector>

#include <brio/engine/math/vector3.h>
#include <brio/engine/weak.h>

namespace brio::engine {

class Collider;

struct ContactPoint {
  // Halfway between the two surfaces, in world space.
  Vector3 point;
  // Unit normal pointing from the other collider towards the receiving one.
  Vector3 normal;
  // Distance between the surfaces; 0 when touching, negative when they overlap.
  float separation = 0.0f;
};

struct Collision {
  // The collider that was met (absent once it has been destroyed).
  Weak<Collider> collider;
  // The receiving collider's velocity minus the other's, in world units per
  // second, from the motion of both over the last fixed step.
  Vector3 relativeVelocity;
  // The contacts of this step; empty on exit.
  std::vector<ContactPoint> contacts;
};

}  // namespace brio::engine
