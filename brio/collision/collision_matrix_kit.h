#pragma once
// CollisionMatrixKit: the 3D physics layer matrix (engine/physics/
// layer_matrix.h) cached as one bit mask per layer, for code that asks
// "which layers does layer n collide with" often (the obstacle grid).
// The cache is taken by Initialize; until then every mask is 0. Call it
// again after the matrix changes. Main thread only.
#include <cstdint>

namespace brio {

class CollisionMatrixKit {
 public:
  static void Initialize();
  // Bit b set: layer `layer` collides with layer b. 0 for a layer outside
  // 0..31.
  static int32_t LayerToMask(int32_t layer);
};

}  // namespace brio
