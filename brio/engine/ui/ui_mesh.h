#pragma once
// The vertices a graphic draws, and the hook through which components on
// its object change them before they are drawn (shader data, gradients,
// outlines).
//
// BuildMesh makes the mesh of an image or a raw image: its rectangle as one
// quad in its object's local space (vertices lower-left, upper-left,
// upper-right, lower-right; triangles 0-1-2 and 2-3-0), every vertex in the
// graphic's drawColor() with uv0 on the part of the texture it shows (an
// Image's sprite rectangle divided by the texture's size, a RawImage's
// uvRect; the whole texture when the size is unknown) and uv1 to uv3 zero.
// Then every live MeshModifier on the object changes it, in attach order.
// The renderer, which holds the texture, passes its size in pixels (zero
// when it is not known); modifiers read it from the mesh.
#include <cstdint>
#include <vector>

#include <brio/engine/math.h>
#include <brio/engine/math/vector4.h>

namespace brio::engine {

class Graphic;

struct UIVertex {
  Vector3 position;
  Color color;
  Vector4 uv0;
  Vector4 uv1;
  Vector4 uv2;
  Vector4 uv3;
};

struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;
  // The drawn texture's size in pixels; zero when not known.
  Vector2 textureSize;
};

class MeshModifier {
 public:
  virtual ~MeshModifier() = default;
  virtual void ModifyMesh(UIMesh& mesh) = 0;
};

// Fills `mesh` afresh (keeping its storage).
void BuildMesh(const Graphic& graphic, Vector2 textureSize, UIMesh& mesh);

}  // namespace brio::engine
