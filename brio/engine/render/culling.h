#pragma once
// Culling: what a camera can see. CullingParameters come from the camera
// (Camera::TryGetCullingParameters) and may be adjusted (the shadow distance)
// before RenderContext::Cull turns them into CullingResults: the renderers
// inside the view frustum on the camera's layers, and the visible lights.
#include <array>
#include <cstdint>
#include <vector>

#include <brio/engine/math/color.h>
#include <brio/engine/math/matrix4.h>
#include <brio/engine/math/vector4.h>
#include <brio/engine/render/light.h>

namespace brio::engine {

class MeshRenderer;
class Camera;

struct CullingParameters {
  Matrix4 worldToCamera;
  Matrix4 projection;
  // Planes (x, y, z, w) with x·p + w >= 0 inside: left, right, bottom, top, near, far.
  std::array<Vector4, 6> planes{};
  Vector3 cameraPosition;
  Vector3 cameraForward;
  int32_t cullingMask = -1;
  float nearDistance = 0.0f;
  float shadowDistance = 0.0f;
};

struct VisibleLight {
  Light* light = nullptr;
  LightType lightType = LightType::Directional;
  Color finalColor;
  Matrix4 localToWorldMatrix;
  float range = 0.0f;
  float spotAngle = 0.0f;
};

struct VisibleRenderer {
  MeshRenderer* renderer = nullptr;
  Matrix4 localToWorld;
  int32_t layer = 0;
  float depth = 0.0f;  // distance of the bounds' centre along the view axis
};

namespace detail {
struct CullingStore {
  std::vector<VisibleRenderer> renderers;
  std::vector<VisibleLight> lights;
  CullingParameters parameters;
};
// Fills the store from the live renderers and lights.
void CullInto(const CullingParameters& parameters, CullingStore& store);
// The planes of a view-projection matrix.
std::array<Vector4, 6> FrustumPlanes(const Matrix4& viewProjection);
}  // namespace detail

// A view of the culling made for one camera; valid until the render context
// that made it starts its next frame.
class CullingResults {
 public:
  CullingResults() = default;
  explicit CullingResults(const detail::CullingStore* store) : store_(store) {}

  bool valid() const { return store_ != nullptr; }
  const std::vector<VisibleLight>& visibleLights() const;
  const std::vector<VisibleRenderer>& visibleRenderers() const;
  const CullingParameters& parameters() const;

 private:
  const detail::CullingStore* store_ = nullptr;
};

}  // namespace brio::engine
