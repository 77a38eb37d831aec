#pragma once
// Meshes of simple shapes, for tools, tests and placeholders. Front faces
// are wound clockwise as seen from outside, as the device expects.
#include <memory>

#include <brio/engine/render/mesh.h>

namespace brio::engine {

class MeshShapes {
 public:
  // A cube of side `size` centred on the origin, with normals, tangents and
  // per-face UVs.
  static std::shared_ptr<Mesh> Cube(float size = 1.0f);
  // A square of side `size` in the XY plane facing -Z (towards a camera
  // looking along +Z).
  static std::shared_ptr<Mesh> Quad(float size = 1.0f);
};

}  // namespace brio::engine
