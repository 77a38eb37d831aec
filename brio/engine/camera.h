#pragma once
// Camera: a point of view onto the scene. For now it holds what turning
// screen points into rays (and back) needs: the projection (orthographic by
// default, or perspective), the clip planes and the drawing order among
// cameras (`depth`, lower first). The pose is the object's transform; the
// camera looks along its forward axis (+Z) with +Y up. The aspect ratio is
// the screen's (engine/screen.h).
#include <brio/engine/component.h>
#include <brio/engine/math.h>

namespace brio::engine {

class Camera : public Behaviour {
 public:
  bool orthographic = true;
  // Half the view's height in world units (orthographic).
  float orthographicSize = 5.0f;
  // The vertical field of view in degrees (perspective).
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  Color backgroundColor = {0.19f, 0.3f, 0.47f, 1.0f};

  float aspect() const;
  // The ray through a screen pixel (origin on the near plane for an
  // orthographic camera, at the camera for a perspective one).
  Ray ScreenPointToRay(Vector2 screenPoint) const;
  // The screen pixel of a world point, with its distance along the view
  // axis in z (negative behind the camera).
  Vector3 WorldToScreenPoint(Vector3 world) const;
};

}  // namespace brio::engine
