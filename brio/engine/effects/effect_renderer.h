#pragma once
// EffectRenderer: the base of the components that draw an effect's
// simulated state (particles, trails). It carries what every such draw
// needs besides that state: the texture, the sorting order among the
// renderers of its layer (higher draws later, on top) and the per-renderer
// property block. Drawing itself belongs to the render layer, which reads
// these and the simulated state.
#include <cstdint>

#include <brio/engine/asset_ref.h>
#include <brio/engine/component.h>
#include <brio/engine/effects/property_block.h>

namespace brio::engine {

class EffectRenderer : public Behaviour {
 public:
  AssetRef texture;
  int32_t sortingOrder = 0;

  const PropertyBlock& propertyBlock() const { return block_; }
  // Copies `block` in (reusing the storage of the last one).
  void SetPropertyBlock(const PropertyBlock& block) { block_ = block; }

 private:
  PropertyBlock block_;
};

// Draws the particles of the ParticleSystem on its object as camera-facing
// quads of each particle's size and colour.
class ParticleRenderer : public EffectRenderer {};

}  // namespace brio::engine
