/*
 * Keeps the process-wide table of layer pairs as one 32-bit mask per layer. Each pair is stored in
 * both layers' masks, so a single row answers which layers one layer meets. Layer arguments are
 * range-checked before they index or shift, and edits raise a counter that readers can compare.
 */
#include <brio/engine/physics/layer_matrix.h>

#include <array>
#include <string>

#include <brio/engine/error.h>

namespace brio::engine {
namespace {

struct Matrix {
  // collides[a] bit b: layers a and b collide.
  std::array<uint32_t, LayerCollisionMatrix::kLayers> collides;
  uint64_t version = 0;
  Matrix() { collides.fill(~0u); }
};

Matrix& TheMatrix() {
  static Matrix matrix;
  return matrix;
}

void Check(int32_t layer) {
  if (layer < 0 || layer >= LayerCollisionMatrix::kLayers) {
    throw Error("layer " + std::to_string(layer) + " is outside 0..31");
  }
}

}  // namespace

bool LayerCollisionMatrix::IgnoresCollision(int32_t a, int32_t b) {
  Check(a);
  Check(b);
  return (TheMatrix().collides[a] & (1u << b)) == 0;
}

void LayerCollisionMatrix::IgnoreCollision(int32_t a, int32_t b, bool ignore) {
  Check(a);
  Check(b);
  Matrix& matrix = TheMatrix();
  // An unchanged pair returns early, so the version stays put. Otherwise, ignoring (0, 9) clears
  // bit 9 in row 0 and bit 0 in row 9.
  if (IgnoresCollision(a, b) == ignore) return;
  if (ignore) {
    matrix.collides[a] &= ~(1u << b);
    matrix.collides[b] &= ~(1u << a);
  } else {
    matrix.collides[a] |= 1u << b;
    matrix.collides[b] |= 1u << a;
  }
  ++matrix.version;
}

uint32_t LayerCollisionMatrix::CollisionMask(int32_t layer) {
  Check(layer);
  return TheMatrix().collides[layer];
}

void LayerCollisionMatrix::CollideAll() {
  Matrix& matrix = TheMatrix();
  matrix.collides.fill(~0u);
  ++matrix.version;
}

uint64_t LayerCollisionMatrix::version() { return TheMatrix().version; }

}  // namespace brio::engine
