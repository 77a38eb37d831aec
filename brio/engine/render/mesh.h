#pragma once
// Mesh: vertex streams and the sub-meshes that index them. A mesh renderer
// draws sub-mesh i with its material i. Streams other than positions are
// optional; a stream that is set has one entry per position. Shaders read
// them at fixed locations (see doc/shader-format.md): position 0, normal 1,
// tangent 2, uv 3, colour 4, uv2 5, bone weights 6, bone indices 7.
//
// Edits take effect at the next draw, which uploads the streams again.
#include <array>
#include <cstdint>
#include <vector>

#include <brio/engine/math/color.h>
#include <brio/engine/math/vector2.h>
#include <brio/engine/math/vector3.h>
#include <brio/engine/math/vector4.h>
#include <brio/engine/object.h>
#include <brio/engine/render/bounds.h>

namespace brio::engine {

struct BoneWeight {
  std::array<float, 4> weights{};
  std::array<uint16_t, 4> bones{};
};

class Mesh final : public Object {
 public:
  Mesh() = default;
  ~Mesh() override;

  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector4> tangents;  // w: handedness of the bitangent
  std::vector<Vector2> uv;
  std::vector<Vector2> uv2;
  std::vector<Color> colors;
  std::vector<BoneWeight> boneWeights;

  // Triangles (three indices each) per sub-mesh.
  size_t subMeshCount() const { return subMeshes_.size(); }
  const std::vector<uint32_t>& triangles(size_t subMesh) const { return subMeshes_.at(subMesh); }
  // Sets the triangles of sub-mesh `subMesh`, adding sub-meshes as needed.
  // brio::Error for a count that is not a multiple of three or an index
  // beyond the positions.
  void SetTriangles(std::vector<uint32_t> indices, size_t subMesh = 0);

  // Recomputes the bounds from the positions (SetTriangles does it too).
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  // Marks the streams as changed, so that the next draw uploads them.
  void MarkChanged() { dirty_ = true; }

  // For the engine's draw code: the vertex array (uploaded first when
  // changed; 0 without a device or positions) and a sub-mesh's index range.
  struct Range {
    uint32_t first = 0;
    uint32_t count = 0;
  };
  uint32_t VertexArray();
  Range range(size_t subMesh) const { return ranges_.at(subMesh); }

 private:
  void Upload();
  void ReleaseGpu();

  std::vector<std::vector<uint32_t>> subMeshes_;
  std::vector<Range> ranges_;
  Bounds bounds_{};
  bool dirty_ = true;
  uint32_t vertexArray_ = 0;
  uint32_t vertexBuffer_ = 0;
  uint32_t indexBuffer_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace brio::engine
