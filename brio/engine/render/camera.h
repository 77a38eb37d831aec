#pragma once
// Camera: a point of view that the render pipeline draws each frame, into
// its target texture or, without one, into the screen. The pose is the
// object's transform: the camera looks along its forward axis (+Z) with +Y
// up. Cameras draw in the order of `depth` (lower first; equal depths in the
// order they were enabled). A camera without a target texture sees the
// screen (engine/screen.h): its pixel rectangle, aspect and screen-point
// conversions follow the screen's size, whether or not a device is open.
#include <cstdint>
#include <memory>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/math.h>
#include <brio/engine/math/rect.h>

namespace brio::engine {

class RenderTexture;
struct CullingParameters;

// What a camera does to its target before drawing (the numbers are part of
// the shader contract).
enum class CameraClearFlags : int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
 public:
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  float fieldOfView = 60.0f;      // vertical, in degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  // sRGB, as a colour picker shows it.
  Color backgroundColor = {0.19f, 0.3f, 0.47f, 1.0f};
  // The part of the target drawn, in fractions of its size.
  Rect rect = {0.0f, 0.0f, 1.0f, 1.0f};
  // Object layers this camera sees (bit i: layer i).
  int32_t cullingMask = -1;
  bool allowHDR = true;
  // Null: the screen.
  std::shared_ptr<RenderTexture> targetTexture;

  // The texture this camera draws into (the screen when the device is
  // open and no target is set; else null).
  RenderTexture* target() const;
  // The viewport in pixels of the target (the screen without one), clipped
  // to it.
  Rect pixelRect() const;
  int32_t pixelWidth() const;
  int32_t pixelHeight() const;
  float aspect() const;

  // World to camera space (+Z forward) and camera to clip space (depth
  // -1..1 from near to far).
  Matrix4 worldToCameraMatrix() const;
  Matrix4 projectionMatrix() const;

  // The ray through a screen pixel, (0, 0) at the lower-left corner (origin
  // on the near plane for an orthographic camera, at the camera for a
  // perspective one; unit direction).
  Ray ScreenPointToRay(Vector2 screenPoint) const;
  // The screen pixel of a world point, with its distance along the view
  // axis in z (negative behind the camera).
  Vector3 WorldToScreenPoint(Vector3 world) const;

  // Fills `out` and returns true when the camera can draw: it has a target,
  // a viewport of at least one pixel and near < far (and a positive field of
  // view or size).
  bool TryGetCullingParameters(CullingParameters& out) const;

  // The live cameras in drawing order.
  static void GetAllCameras(std::vector<Camera*>& out);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace brio::engine
