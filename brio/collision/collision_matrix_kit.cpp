/*
 * Folds the pairwise layer matrix into one mask per layer, so that a lookup costs a range check
 * and an array read.
 */
#include <brio/collision/collision_matrix_kit.h>

#include <array>

#include <brio/engine/physics/layer_matrix.h>

namespace brio {
namespace {

using engine::LayerCollisionMatrix;

std::array<int32_t, LayerCollisionMatrix::kLayers>& layer2mask() {
  static std::array<int32_t, LayerCollisionMatrix::kLayers> masks{};
  return masks;
}

}  // namespace

void CollisionMatrixKit::Initialize() {
  for (int32_t a = 0; a < LayerCollisionMatrix::kLayers; ++a) {
    uint32_t mask = 0;
    for (int32_t b = 0; b < LayerCollisionMatrix::kLayers; ++b) {
      // A layer that collides with just layers 0 and 3 gets 1 + 8 = 9; the unsigned mask lets bit
      // 31 be set too.
      if (!LayerCollisionMatrix::IgnoresCollision(a, b)) mask |= 1u << b;
    }
    layer2mask()[a] = static_cast<int32_t>(mask);
  }
}

int32_t CollisionMatrixKit::LayerToMask(int32_t layer) {
  if (layer < 0 || layer >= LayerCollisionMatrix::kLayers) return 0;
  return layer2mask()[layer];
}

}  // namespace brio
