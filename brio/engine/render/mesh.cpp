/*
 * Turns a mesh's separate vertex arrays and sub-mesh index lists into one interleaved vertex
 * buffer, one index buffer and a vertex array. Edits only set a dirty flag; VertexArray does the
 * upload when a draw asks for it, and fills the index ranges at the same time, so it has to run
 * before range is read. GL names count only for the device generation that made them.
 */
#include <brio/engine/render/mesh.h>

#include <algorithm>
#include <cstring>

#include <brio/engine/error.h>
#include <brio/engine/render/detail/gl.h>
#include <brio/engine/render/detail/gpu_state.h>
#include <brio/engine/render/render_device.h>

namespace brio::engine {
namespace {

// Interleaved layout: every stream of the mesh in this order, unset ones left out.
struct Stream {
  GLuint location;
  GLint components;
  GLenum type;
  size_t bytes;
  const void* data;
  size_t stride;  // bytes per element in the source array
};

}  // namespace

Mesh::~Mesh() { ReleaseGpu(); }

// Positions must be filled in first, since indices are checked against them. Both checks come
// before any change, so a throw leaves the mesh as it was.
void Mesh::SetTriangles(std::vector<uint32_t> indices, size_t subMesh) {
  if (indices.size() % 3 != 0) throw Error("Mesh " + name() + ": " + std::to_string(indices.size()) + " indices are no whole triangles");
  for (uint32_t index : indices) {
    if (index >= positions.size()) {
      throw Error("Mesh " + name() + ": index " + std::to_string(index) + " beyond " + std::to_string(positions.size()) +
                  " positions");
    }
  }
  // Setting sub-mesh 2 on an empty mesh also creates 0 and 1, with no triangles.
  if (subMeshes_.size() <= subMesh) subMeshes_.resize(subMesh + 1);
  subMeshes_[subMesh] = std::move(indices);
  RecalculateBounds();
  dirty_ = true;
}

// Marking the mesh as changed does not come here, so code that edits positions directly has to
// call this itself to keep the bounds right.
void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 low = positions[0];
  Vector3 high = positions[0];
  for (const Vector3& p : positions) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  bounds_ = Bounds::MinMax(low, high);
}

uint32_t Mesh::VertexArray() {
  if (!RenderDevice::isOpen() || positions.empty()) return 0;
  // Names from an earlier device mean nothing to the present one. Clearing the vertex array forces
  // an upload and keeps ReleaseGpu from deleting names that now belong to something else.
  if (generation_ != RenderDevice::generation()) vertexArray_ = 0;
  if (vertexArray_ == 0 || dirty_) Upload();
  return vertexArray_;
}

void Mesh::Upload() {
  const size_t n = positions.size();
  // A stream takes part only if it has exactly one entry per position; an empty or differently
  // sized one is left out.
  auto fits = [n](size_t size) { return size == n; };
  std::vector<Stream> streams;
  streams.push_back({0, 3, GL_FLOAT, sizeof(Vector3), positions.data(), sizeof(Vector3)});
  if (fits(normals.size())) streams.push_back({1, 3, GL_FLOAT, sizeof(Vector3), normals.data(), sizeof(Vector3)});
  if (fits(tangents.size())) streams.push_back({2, 4, GL_FLOAT, sizeof(Vector4), tangents.data(), sizeof(Vector4)});
  if (fits(uv.size())) streams.push_back({3, 2, GL_FLOAT, sizeof(Vector2), uv.data(), sizeof(Vector2)});
  if (fits(colors.size())) streams.push_back({4, 4, GL_FLOAT, sizeof(Color), colors.data(), sizeof(Color)});
  if (fits(uv2.size())) streams.push_back({5, 2, GL_FLOAT, sizeof(Vector2), uv2.data(), sizeof(Vector2)});
  if (fits(boneWeights.size())) {
    // Weights and bone indices come from the same BoneWeight array, so both step by the whole
    // struct but copy only their own part.
    streams.push_back({6, 4, GL_FLOAT, sizeof(float) * 4, boneWeights.data(), sizeof(BoneWeight)});
    streams.push_back({7, 4, GL_UNSIGNED_SHORT, sizeof(uint16_t) * 4,
                       reinterpret_cast<const uint8_t*>(boneWeights.data()) + offsetof(BoneWeight, bones),
                       sizeof(BoneWeight)});
  }
  size_t vertexBytes = 0;
  for (const Stream& s : streams) vertexBytes += s.bytes;
  std::vector<uint8_t> interleaved(vertexBytes * n);
  size_t offset = 0;
  for (const Stream& s : streams) {
    const auto* source = static_cast<const uint8_t*>(s.data);
    // With positions, normals and uv of 12, 12 and 8 bytes, a vertex takes 32 bytes, and the uv of
    // vertex 2 lands at 2 * 32 + 24 = 88.
    for (size_t v = 0; v < n; ++v) std::memcpy(&interleaved[v * vertexBytes + offset], source + v * s.stride, s.bytes);
    offset += s.bytes;
  }
  std::vector<uint32_t> indices;
  ranges_.clear();
  for (const auto& triangles : subMeshes_) {
    // Sub-meshes of 6 and 3 indices get the ranges {0, 6} and {6, 3} in the shared index buffer.
    ranges_.push_back({static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(triangles.size())});
    indices.insert(indices.end(), triangles.begin(), triangles.end());
  }
  // The old objects go before their names are overwritten, or they would leak.
  ReleaseGpu();
  glCreateVertexArrays(1, &vertexArray_);
  glCreateBuffers(1, &vertexBuffer_);
  glCreateBuffers(1, &indexBuffer_);
  generation_ = RenderDevice::generation();
  glNamedBufferData(vertexBuffer_, static_cast<GLsizeiptr>(interleaved.size()), interleaved.data(), GL_STATIC_DRAW);
  glNamedBufferData(indexBuffer_, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                    GL_STATIC_DRAW);
  glVertexArrayVertexBuffer(vertexArray_, 0, vertexBuffer_, 0, static_cast<GLsizei>(vertexBytes));
  glVertexArrayElementBuffer(vertexArray_, indexBuffer_);
  offset = 0;
  for (const Stream& s : streams) {
    glEnableVertexArrayAttrib(vertexArray_, s.location);
    if (s.type == GL_FLOAT) {
      glVertexArrayAttribFormat(vertexArray_, s.location, s.components, s.type, GL_FALSE, static_cast<GLuint>(offset));
    } else {
      // Bone indices need the integer variant; the float one would convert them before the shader
      // sees them.
      glVertexArrayAttribIFormat(vertexArray_, s.location, s.components, s.type, static_cast<GLuint>(offset));
    }
    glVertexArrayAttribBinding(vertexArray_, s.location, 0);
    offset += s.bytes;
  }
  dirty_ = false;
}

void Mesh::ReleaseGpu() {
  // Deletion needs the device that made the objects; otherwise the names are just dropped.
  if (vertexArray_ != 0 && RenderDevice::isOpen() && generation_ == RenderDevice::generation()) {
    detail::GpuState::ForgetVertexArray(vertexArray_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
  }
  vertexArray_ = vertexBuffer_ = indexBuffer_ = 0;
}

}  // namespace brio::engine
