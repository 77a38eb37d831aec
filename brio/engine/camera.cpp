/*
 * Converts between screen pixels and world space for orthographic and perspective views, and lists
 * the camera's fields for reflection. Both directions pass through view coordinates in [-1, 1],
 * scaled by the half height and the aspect ratio, so a change to the scaling in one must be
 * mirrored in the other. Screen size and pose are read anew on each call.
 */
#include <brio/engine/camera.h>

#include <cmath>
#include <numbers>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/screen.h>

namespace brio::engine {
namespace {

const auto reflectCamera = Reflect<Camera>("Camera")
                               .Base<Behaviour>()
                               .Field("orthographic", &Camera::orthographic)
                               .Field("orthographicSize", &Camera::orthographicSize)
                               .Field("fieldOfView", &Camera::fieldOfView)
                               .Field("nearClipPlane", &Camera::nearClipPlane)
                               .Field("farClipPlane", &Camera::farClipPlane)
                               .Field("depth", &Camera::depth)
                               .Field("backgroundColor", &Camera::backgroundColor);

// Halves the angle and converts it to radians in one step: 60 degrees gives tan(30 degrees), about
// 0.577, which is half the view's height at distance 1.
float TanHalfFov(float degrees) { return std::tan(degrees * std::numbers::pi_v<float> / 360.0f); }

}  // namespace

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
  const Transform& pose = transform();
  // From pixels to [-1, 1] across the view.
  float nx = screenPoint.x / static_cast<float>(Screen::width()) * 2.0f - 1.0f;
  float ny = screenPoint.y / static_cast<float>(Screen::height()) * 2.0f - 1.0f;
  Vector3 forward = pose.forward();
  if (orthographic) {
    Vector3 origin = pose.position() + pose.right() * (nx * orthographicSize * aspect()) +
                     pose.up() * (ny * orthographicSize) + forward * nearClipPlane;
    return {origin, forward};
  }
  float tanHalf = TanHalfFov(fieldOfView);
  // The offsets are those at distance 1 along forward, so away from the centre the sum is longer
  // than forward and has to be normalized.
  Vector3 direction = forward + pose.right() * (nx * tanHalf * aspect()) + pose.up() * (ny * tanHalf);
  return {pose.position(), direction.normalized()};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 local = transform().DirectionToLocal(world - transform().position());
  // Both stay 0 when a perspective point lies within 1e-6 of the camera's plane; the division is
  // skipped and the result is the screen centre.
  float nx = 0.0f;
  float ny = 0.0f;
  if (orthographic) {
    nx = local.x / (orthographicSize * aspect());
    ny = local.y / orthographicSize;
  } else if (std::abs(local.z) > 1e-6f) {
    float tanHalf = TanHalfFov(fieldOfView);
    nx = local.x / (local.z * tanHalf * aspect());
    ny = local.y / (local.z * tanHalf);
  }
  // Undoes the pixel mapping of ScreenPointToRay: on a screen 800 pixels wide, nx = 0 gives 400
  // and nx = 1 gives 800.
  return {(nx + 1.0f) * 0.5f * static_cast<float>(Screen::width()),
          (ny + 1.0f) * 0.5f * static_cast<float>(Screen::height()), local.z};
}

}  // namespace brio::engine
