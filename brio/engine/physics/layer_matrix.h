#pragma once
// LayerCollisionMatrix: which pairs of the 32 layers collide in the 3D
// physics. The matrix is symmetric: ignoring (a, b) ignores (b, a). Every
// pair collides until told otherwise. Colliders take the layer of their
// scene object; two colliders whose layers ignore each other never meet,
// so they raise no trigger or collision callbacks.
//
// Set it from code, or from the package's physics settings (physics.h).
// Main thread only.
#include <cstdint>

namespace brio::engine {

class LayerCollisionMatrix {
 public:
  static constexpr int32_t kLayers = 32;

  // brio::Error for a layer outside 0..31.
  static bool IgnoresCollision(int32_t a, int32_t b);
  static void IgnoreCollision(int32_t a, int32_t b, bool ignore = true);
  // Bit n set: `layer` collides with layer n.
  static uint32_t CollisionMask(int32_t layer);
  // Every pair collides again.
  static void CollideAll();
  // Counts every change, so that the physics world knows to filter its
  // pairs again.
  static uint64_t version();
};

}  // namespace brio::engine
