// The render components' registries and derived values.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <brio/engine/reflect.h>
#include <brio/engine/screen.h>
#include <brio/engine/render/camera.h>
#include <brio/engine/render/culling.h>
#include <brio/engine/render/light.h>
#include <brio/engine/render/mesh.h>
#include <brio/engine/render/mesh_renderer.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/render/render_settings.h>
#include <brio/engine/render/render_texture.h>
#include <brio/engine/scene_object.h>

namespace brio::engine {
namespace {

// Live components register when enabled and leave when disabled, so that
// culling walks only what can draw.
template <class T>
std::vector<T*>& Registry() {
  // One list exists per component type. It holds raw pointers, so a component must be disabled
  // before it is destroyed.
  static std::vector<T*> live;
  return live;
}

template <class T>
void Leave(T* component) {
  auto& live = Registry<T>();
  // Keeps the order of the remaining components, and does nothing if the component is not listed.
  live.erase(std::remove(live.begin(), live.end(), component), live.end());
}

struct Settings {
  std::shared_ptr<Material> skybox;
  Weak<Light> sun;
};

Settings& TheSettings() {
  static Settings settings;
  return settings;
}

// Registered during static initialisation. A member not listed, such as targetTexture, stays
// unknown to this reflection entry.
const auto reflectCamera = Reflect<Camera>("Camera")
                               .Base<Behaviour>()
                               .Field("orthographic", &Camera::orthographic)
                               .Field("orthographicSize", &Camera::orthographicSize)
                               .Field("fieldOfView", &Camera::fieldOfView)
                               .Field("nearClipPlane", &Camera::nearClipPlane)
                               .Field("farClipPlane", &Camera::farClipPlane)
                               .Field("depth", &Camera::depth)
                               .Field("clearFlags", &Camera::clearFlags)
                               .Field("rect", &Camera::rect)
                               .Field("backgroundColor", &Camera::backgroundColor)
                               .Field("cullingMask", &Camera::cullingMask)
                               .Field("allowHDR", &Camera::allowHDR);
const auto reflectLight = Reflect<Light>("Light")
                              .Base<Behaviour>()
                              .Field("type", &Light::type)
                              .Field("color", &Light::color)
                              .Field("intensity", &Light::intensity)
                              .Field("range", &Light::range)
                              .Field("spotAngle", &Light::spotAngle)
                              .Field("innerSpotAngle", &Light::innerSpotAngle)
                              .Field("shadows", &Light::shadows)
                              .Field("shadowStrength", &Light::shadowStrength)
                              .Field("shadowBias", &Light::shadowBias)
                              .Field("shadowNormalBias", &Light::shadowNormalBias)
                              .Field("shadowNearPlane", &Light::shadowNearPlane)
                              .Field("renderingLayerMask", &Light::renderingLayerMask);
const auto reflectMeshRenderer =
    Reflect<MeshRenderer>("MeshRenderer").Base<Behaviour>().Field("renderingLayerMask", &MeshRenderer::renderingLayerMask);

}  // namespace

// Camera

RenderTexture* Camera::target() const { return targetTexture ? targetTexture.get() : RenderDevice::screen(); }

// Rounds the edges and derives the size from them, so that adjoining views neither overlap nor
// leave a gap. On a target 101 pixels wide, two half-width views meet at 50.5, rounded to 51: the
// first covers 0 to 51 and the second 51 to 101. Parts of the rect outside 0 to 1 are cut off, and
// a negative extent becomes zero.
Rect Camera::pixelRect() const {
  const float w = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
  const float h = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
  float x0 = std::clamp(rect.x, 0.0f, 1.0f) * w;
  float y0 = std::clamp(rect.y, 0.0f, 1.0f) * h;
  float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f) * w;
  float y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f) * h;
  x0 = std::round(x0);
  y0 = std::round(y0);
  return {x0, y0, std::max(0.0f, std::round(x1) - x0), std::max(0.0f, std::round(y1) - y0)};
}

// Scales the camera's axes by the point's place in the view. With a view 800 pixels wide starting
// at 0, x = 600 gives nx = 0.5, halfway from the centre to the right edge. An empty view uses the
// centre.
Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
  const Transform& pose = transform();
  const Rect pixels = pixelRect();
  // From pixels to [-1, 1] across the view.
  const float nx = pixels.width > 0.0f ? (screenPoint.x - pixels.x) / pixels.width * 2.0f - 1.0f : 0.0f;
  const float ny = pixels.height > 0.0f ? (screenPoint.y - pixels.y) / pixels.height * 2.0f - 1.0f : 0.0f;
  const Vector3 forward = pose.forward();
  if (orthographic) {
    // Orthographic rays are parallel, so the point shifts the origin, which lies on the near
    // plane. Perspective rays all start at the camera position and differ in direction.
    Vector3 origin = pose.position() + pose.right() * (nx * orthographicSize * aspect()) +
                     pose.up() * (ny * orthographicSize) + forward * nearClipPlane;
    return {origin, forward};
  }
  // The field of view is the full vertical angle in degrees; dividing by 360 halves it and
  // converts to radians at once. 90 degrees gives a tangent of 1.
  const float tanHalf = std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
  Vector3 direction = forward + pose.right() * (nx * tanHalf * aspect()) + pose.up() * (ny * tanHalf);
  return {pose.position(), direction.normalized()};
}

// Reverses the mapping of ScreenPointToRay and returns the depth along the camera's forward axis
// as z. Behind a perspective camera z is negative and x and y come out mirrored, so callers must
// check z before they use the position.
Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 local = transform().DirectionToLocal(world - transform().position());
  float nx = 0.0f;
  float ny = 0.0f;
  if (orthographic) {
    nx = local.x / (orthographicSize * aspect());
    ny = local.y / orthographicSize;
  } else if (std::abs(local.z) > 1e-6f) {
    // Points almost level with the camera skip this division and keep zero offsets, which puts
    // them at the centre of the view.
    const float tanHalf = std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
    nx = local.x / (local.z * tanHalf * aspect());
    ny = local.y / (local.z * tanHalf);
  }
  const Rect pixels = pixelRect();
  // An nx of 0.5 in a view 800 pixels wide gives 1.5 * 0.5 * 800 = 600 pixels from its left edge.
  return {pixels.x + (nx + 1.0f) * 0.5f * pixels.width, pixels.y + (ny + 1.0f) * 0.5f * pixels.height, local.z};
}

int32_t Camera::pixelWidth() const { return static_cast<int32_t>(pixelRect().width); }
int32_t Camera::pixelHeight() const { return static_cast<int32_t>(pixelRect().height); }

float Camera::aspect() const {
  Rect pixels = pixelRect();
  // An empty view counts as square, which avoids a division by zero here and in the projection.
  return pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f;
}

Matrix4 Camera::worldToCameraMatrix() const {
  // Uses unit scale, so that a scaled object does not stretch the view.
  Matrix4 pose = Matrix4::Compose(transform().position(), transform().rotation(), Vector3::one());
  return Matrix4::Inverse(pose).value_or(Matrix4::identity());
}

// Maps the near plane to depth -1 and the far plane to 1, the OpenGL clip range, for column
// vectors. With n = 1 and f = 3 the perspective depth terms are 2 and -3: z = 1 gives (2 - 3) / 1
// = -1, and z = 3 gives (6 - 3) / 3 = 1. The orthographic terms are 1 and -2, with the same ends
// and no divide by z.
Matrix4 Camera::projectionMatrix() const {
  Matrix4 p;  // all zero
  const float n = nearClipPlane;
  const float f = farClipPlane;
  const float a = aspect();
  if (orthographic) {
    p.m[0][0] = 1.0f / (orthographicSize * a);
    p.m[1][1] = 1.0f / orthographicSize;
    p.m[2][2] = 2.0f / (f - n);
    p.m[2][3] = -(f + n) / (f - n);
    p.m[3][3] = 1.0f;
  } else {
    const float t = 1.0f / std::tan(fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    p.m[0][0] = t / a;
    p.m[1][1] = t;
    p.m[2][2] = (f + n) / (f - n);
    p.m[2][3] = -2.0f * f * n / (f - n);
    p.m[3][2] = 1.0f;  // camera space looks along +Z
  }
  return p;
}

// Returns false, leaving the output untouched, when the camera has no target, its view is smaller
// than a pixel or its lens values cannot form a projection. Without a target texture, a closed
// device means no target.
bool Camera::TryGetCullingParameters(CullingParameters& out) const {
  Rect pixels = pixelRect();
  if (target() == nullptr || pixels.width < 1.0f || pixels.height < 1.0f) return false;
  // The negated comparison also rejects NaN. An orthographic camera may have its near plane at or
  // behind its position; a perspective one may not, since its projection divides by z.
  if (!(nearClipPlane < farClipPlane) || (!orthographic && nearClipPlane <= 0.0f)) return false;
  if (orthographic ? !(orthographicSize > 0.0f) : !(fieldOfView > 0.0f && fieldOfView < 180.0f)) return false;
  out.worldToCamera = worldToCameraMatrix();
  out.projection = projectionMatrix();
  // The view matrix applies first, so the planes come out in world space and can be tested against
  // world bounds.
  out.planes = detail::FrustumPlanes(out.projection * out.worldToCamera);
  out.cameraPosition = transform().position();
  out.cameraForward = transform().forward();
  out.cullingMask = cullingMask;
  out.nearDistance = nearClipPlane;
  out.shadowDistance = farClipPlane;
  return true;
}

void Camera::GetAllCameras(std::vector<Camera*>& out) {
  // Sorts a copy and leaves the registry in the order of enabling. The stable sort keeps that
  // order among equal depths: cameras A, B and C with depths 1, 0 and 0 draw as B, C, A.
  out = Registry<Camera>();
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

void Camera::OnEnabled() { Registry<Camera>().push_back(this); }
void Camera::OnDisabled() { Leave(this); }

// Light

const std::vector<Light*>& Light::all() { return Registry<Light>(); }
void Light::OnEnabled() { Registry<Light>().push_back(this); }
void Light::OnDisabled() {
  Leave(this);
}

// MeshRenderer

Bounds MeshRenderer::worldBounds() const {
  // Without a mesh the bounds shrink to a point at the object's position.
  if (!mesh) return {transform().position(), Vector3::zero()};
  return mesh->bounds().Transformed(transform().localToWorld());
}

// Hands out the live list itself, so enabling or disabling a renderer while walking it invalidates
// the iteration.
const std::vector<MeshRenderer*>& MeshRenderer::all() { return Registry<MeshRenderer>(); }
void MeshRenderer::OnEnabled() { Registry<MeshRenderer>().push_back(this); }
void MeshRenderer::OnDisabled() { Leave(this); }

// RenderSettings

std::shared_ptr<Material> RenderSettings::skybox() { return TheSettings().skybox; }
void RenderSettings::set_skybox(std::shared_ptr<Material> material) { TheSettings().skybox = std::move(material); }
Light* RenderSettings::sun() { return TheSettings().sun.get(); }
void RenderSettings::set_sun(Light* light) { TheSettings().sun = light; }
// Assigning a fresh value clears the sun and gives up this holder's share of the sky material.
void RenderSettings::Reset() { TheSettings() = {}; }

}  // namespace brio::engine
