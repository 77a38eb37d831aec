#pragma once
// RectMask: clips its object's graphics and every graphic below it to its
// RectTransform's rectangle, for drawing and for pointer hits. Masks nest:
// what shows is the overlap of every enclosing mask.
#include <brio/engine/camera.h>
#include <brio/engine/component.h>
#include <brio/engine/math/vector2.h>

namespace brio::engine {

class RectMask : public Behaviour {
 public:
  // Whether a screen point lies inside the mask's rectangle (true when its
  // object has no RectTransform, which leaves nothing to clip by).
  bool ContainsScreenPoint(Vector2 screenPoint, const Camera* camera) const;
};

}  // namespace brio::engine
