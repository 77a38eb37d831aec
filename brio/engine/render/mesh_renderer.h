#pragma once
// MeshRenderer: draws its object's mesh with one material per sub-mesh
// (extra materials are ignored, missing ones skip their sub-mesh).
// Rendering layers (bit i: layer i) let renderer lists and cameras select
// objects apart from the object's layer.
#include <cstdint>
#include <memory>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/render/bounds.h>

namespace brio::engine {

class Mesh;
class Material;

class MeshRenderer : public Behaviour {
 public:
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;
  uint32_t renderingLayerMask = 1;

  // The mesh's bounds in world space.
  Bounds worldBounds() const;

  // The live renderers, in the order they were enabled.
  static const std::vector<MeshRenderer*>& all();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace brio::engine
