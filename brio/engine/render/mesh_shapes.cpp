#include <brio/engine/render/mesh_shapes.h>

namespace brio::engine {
namespace {

// Adds one face: a square around `normal` spanned by `right` and `up`
// (right × up points away from the normal for a clockwise front).
void AddFace(Mesh& mesh, std::vector<uint32_t>& indices, Vector3 normal, Vector3 right, Vector3 up, float half) {
  const auto base = static_cast<uint32_t>(mesh.positions.size());
  const Vector3 centre = normal * half;
  const Vector3 corners[4] = {centre - right * half - up * half, centre - right * half + up * half,
                              centre + right * half + up * half, centre + right * half - up * half};
  const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    mesh.positions.push_back(corners[i]);
    mesh.normals.push_back(normal);
    mesh.tangents.push_back(Vector4::From(right, 1.0f));
    mesh.uv.push_back(uvs[i]);
  }
  // Bottom-left, top-left, top-right: clockwise as seen from the front.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

}  // namespace

std::shared_ptr<Mesh> MeshShapes::Cube(float size) {
  auto mesh = std::make_shared<Mesh>();
  mesh->set_name("Cube");
  std::vector<uint32_t> indices;
  const float h = size * 0.5f;
  // Each face seen from outside: right and up as a viewer facing it sees them.
  AddFace(*mesh, indices, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, h);
  AddFace(*mesh, indices, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, h);
  AddFace(*mesh, indices, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, h);
  AddFace(*mesh, indices, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, h);
  AddFace(*mesh, indices, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, h);
  AddFace(*mesh, indices, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}, h);
  mesh->SetTriangles(std::move(indices));
  return mesh;
}

std::shared_ptr<Mesh> MeshShapes::Quad(float size) {
  auto mesh = std::make_shared<Mesh>();
  mesh->set_name("Quad");
  std::vector<uint32_t> indices;
  const float h = size * 0.5f;
  AddFace(*mesh, indices, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, h);
  for (Vector3& p : mesh->positions) p.z = 0.0f;  // in the plane of the object
  mesh->SetTriangles(std::move(indices));
  return mesh;
}

}  // namespace brio::engine
