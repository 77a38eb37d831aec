/*
 * Collects the renderers and lights that a camera can see into a CullingStore, which
 * CullingResults then reads through a pointer. Objects are filtered by layer first, then by volume
 * against the frustum planes. A volume is dropped only when it lies wholly behind a single plane,
 * so one just outside a corner of the frustum may be kept. Refilling a store changes what existing
 * results on it show.
 */
#include <brio/engine/render/culling.h>

#include <cmath>

#include <brio/engine/error.h>
#include <brio/engine/render/mesh.h>
#include <brio/engine/render/mesh_renderer.h>
#include <brio/engine/scene_object.h>

namespace brio::engine {
namespace detail {
namespace {

Vector4 Row(const Matrix4& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]}; }

bool OutsideBox(const std::array<Vector4, 6>& planes, const Bounds& box) {
  for (const Vector4& p : planes) {
    float centre = p.x * box.center.x + p.y * box.center.y + p.z * box.center.z + p.w;
    // The half size projected onto the plane's normal. For the plane (1, 0, 0, 1), a box centred
    // at x = -2 has centre -1: with a half width of 0.5 the sum is -0.5 and it is outside, with
    // 1.5 it is 0.5 and the box is kept.
    float reach = std::abs(p.x) * box.extents.x + std::abs(p.y) * box.extents.y + std::abs(p.z) * box.extents.z;
    if (centre + reach < 0.0f) return true;
  }
  return false;
}

bool OutsideSphere(const std::array<Vector4, 6>& planes, Vector3 centre, float radius) {
  for (const Vector4& p : planes) {
    // Comparing with the radius needs unit normals, which FrustumPlanes provides.
    if (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w < -radius) return true;
  }
  return false;
}

// The unsigned cast makes the shift bring in zeros. A mask of 5 has bits 0 and 2 set, so layer 2
// passes and layer 1 does not. `layer` must be within 0..31.
bool OnLayers(int32_t mask, int32_t layer) { return (static_cast<uint32_t>(mask) >> layer) & 1u; }

}  // namespace

std::array<Vector4, 6> FrustumPlanes(const Matrix4& vp) {
  Vector4 r0 = Row(vp, 0), r1 = Row(vp, 1), r2 = Row(vp, 2), r3 = Row(vp, 3);
  // A point is inside when its clip coordinates lie between -w and w. Each coordinate is a row
  // times the point, so x >= -w becomes (r3 + r0) · p >= 0, the left plane.
  std::array<Vector4, 6> planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (Vector4& p : planes) {
    float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // A plane with a zero normal is left unscaled to avoid dividing by zero.
    if (length > 0.0f) p = p * (1.0f / length);
  }
  return planes;
}

void CullInto(const CullingParameters& parameters, CullingStore& store) {
  store.parameters = parameters;
  store.renderers.clear();
  store.lights.clear();
  for (MeshRenderer* renderer : MeshRenderer::all()) {
    if (!renderer->mesh || renderer->materials.empty()) continue;
    const int32_t layer = renderer->sceneObject().layer();
    if (!OnLayers(parameters.cullingMask, layer)) continue;
    Matrix4 localToWorld = renderer->transform().localToWorld();
    Bounds world = renderer->mesh->bounds().Transformed(localToWorld);
    if (OutsideBox(parameters.planes, world)) continue;
    // Can be negative when the box reaches into view but its centre is behind the camera.
    float depth = Vector3::Dot(world.center - parameters.cameraPosition, parameters.cameraForward);
    store.renderers.push_back({renderer, localToWorld, layer, depth});
  }
  for (Light* light : Light::all()) {
    if (!OnLayers(parameters.cullingMask, light->sceneObject().layer())) continue;
    // Unit scale keeps the scale of the light's object out of its matrix.
    Matrix4 localToWorld = Matrix4::Compose(light->transform().position(), light->transform().rotation(), Vector3::one());
    // Directional lights skip the volume test, as they reach everywhere. Other lights, spots
    // included, are tested as a full sphere of their range.
    if (light->type != LightType::Directional &&
        OutsideSphere(parameters.planes, light->transform().position(), light->range)) {
      continue;
    }
    store.lights.push_back({light, light->type, light->finalColor(), localToWorld, light->range, light->spotAngle});
  }
}

}  // namespace detail

namespace {
const detail::CullingStore& Checked(const detail::CullingStore* store) {
  // A default-constructed CullingResults has no store, so reading it throws instead of
  // dereferencing null; valid() tells beforehand.
  if (store == nullptr) throw Error("CullingResults: no culling was made");
  return *store;
}
}  // namespace

const std::vector<VisibleLight>& CullingResults::visibleLights() const { return Checked(store_).lights; }
const std::vector<VisibleRenderer>& CullingResults::visibleRenderers() const { return Checked(store_).renderers; }
const CullingParameters& CullingResults::parameters() const { return Checked(store_).parameters; }

}  // namespace brio::engine
