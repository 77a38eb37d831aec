#pragma once
// Clippable: an element that a RectMask clips by telling it the rectangle,
// for elements drawn outside the UI's own graphics (effects with renderers
// of their own). Graphics ask for their clipping instead (Graphic::ClipRect).
//
// An element registers with the mask that encloses it (RectMask::Enclosing)
// and unregisters before it goes. While both live, the mask calls
// SetClipRect in every late update with the part of the canvas's plane it
// leaves visible, in the canvas's local space; when the mask stops clipping
// (disabled, destroyed) it calls SetClipRect once with validRect false,
// forgets the element and asks it to RecalculateClipping, so that it can
// register with a mask further out.
#include <brio/engine/math/vector2.h>
#include <brio/engine/math/rect.h>

namespace brio::engine {

class RectTransform;
class SceneObject;

class Clippable {
 public:
  virtual ~Clippable() = default;
  virtual void RecalculateClipping() = 0;
  virtual void Cull(const Rect& clipRect, bool validRect) = 0;
  virtual void SetClipRect(const Rect& clipRect, bool validRect) = 0;
  virtual void SetClipSoftness(Vector2 softness) = 0;
  // The element's scene object, and its rect transform (null without one).
  virtual SceneObject& clippedObject() = 0;
  virtual RectTransform* rectTransform() = 0;
};

}  // namespace brio::engine
